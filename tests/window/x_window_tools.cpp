#include "tests/window/x_window_tools.h"

#include "tests/support/child_runner.h"

namespace {

ChildResult RunXdotool(const std::string& display, std::vector<std::string> arguments) {
  ChildOptions options;
  arguments.insert(arguments.begin(), "/usr/bin/xdotool");
  options.arguments = std::move(arguments);
  options.setEnv = {{"DISPLAY", display}};
  options.unsetEnv = {"WAYLAND_DISPLAY"};
  return RunChild(options, 20.0);
}

bool Succeeded(const ChildResult& r) { return !r.timedOut && r.exited && r.exitCode == 0; }

}  // namespace

std::vector<std::string> WindowsOfProcess(const std::string& display, pid_t pid, bool onlyVisible) {
  std::vector<std::string> arguments = {"search"};
  if (onlyVisible) arguments.push_back("--onlyvisible");
  arguments.insert(arguments.end(), {"--pid", std::to_string(pid)});
  std::vector<std::string> windows;
  const ChildResult r = RunXdotool(display, arguments);
  if (!Succeeded(r)) return windows;  // xdotool ends with 1 when it finds none
  for (const std::string& line : OutputLines(r.output))
    if (!line.empty()) windows.push_back(line);
  return windows;
}

bool WindowTitle(const std::string& display, const std::string& windowId, std::string& title) {
  const ChildResult r = RunXdotool(display, {"getwindowname", windowId});
  if (!Succeeded(r)) return false;
  const auto lines = OutputLines(r.output);
  title = lines.empty() ? "" : lines.front();
  return true;
}

bool ResizeWindow(const std::string& display, const std::string& windowId, int width, int height) {
  return Succeeded(
      RunXdotool(display, {"windowsize", "--sync", windowId, std::to_string(width), std::to_string(height)}));
}
