#include "tests/e2e/x11_tools.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/child_runner.h"

namespace {

constexpr double ToolDeadline = 20.0;

ChildResult RunTool(const std::string& display, std::vector<std::string> arguments, const std::string& workDir = {},
                    double deadline = ToolDeadline) {
  ChildOptions options;
  // The tools are found on the usual system path, not through PATH
  // lookups of execv.
  for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
    if (access((dir + arguments[0]).c_str(), X_OK) == 0) {
      arguments[0] = dir + arguments[0];
      break;
    }
  }
  options.arguments = std::move(arguments);
  options.workDir = workDir;
  options.setEnv = {{"DISPLAY", display}};
  options.unsetEnv = {"WAYLAND_DISPLAY"};
  return RunChild(options, deadline);
}

bool Succeeded(const ChildResult& r) { return !r.timedOut && r.exited && r.exitCode == 0; }

// False once the process has ended, whether or not it has been reaped: a
// process that is gone shows no window however long one waits.
bool ProcessAlive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t end = text.rfind(')');
  return end != std::string::npos && end + 2 < text.size() && text[end + 2] != 'Z' && text[end + 2] != 'X';
}

// The number after "label" in xwininfo's report.
bool FieldAfter(const std::string& text, const std::string& label, int& value) {
  auto at = text.find(label);
  if (at == std::string::npos) return false;
  return std::sscanf(text.c_str() + at + label.size(), "%d", &value) == 1;
}

// Reads the next header number of a PPM file, skipping blanks and comments.
bool PpmNumber(std::istream& in, int& value) {
  for (;;) {
    int c = in.peek();
    if (c == '#') {
      std::string comment;
      std::getline(in, comment);
    } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      in.get();
    } else {
      break;
    }
  }
  return static_cast<bool>(in >> value);
}

}  // namespace

std::uint32_t Picture::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
  return (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
}

bool FindWindowOfProcess(const std::string& display, pid_t pid, double timeoutSeconds, std::string& windowId) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  while (std::chrono::steady_clock::now() < deadline) {
    // Each search gets a few seconds: on a loaded machine one that hangs is
    // killed and tried again instead of using up the whole wait.
    ChildResult r = RunTool(display, {"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)}, {}, 3.0);
    if (Succeeded(r)) {
      auto lines = OutputLines(r.output);
      if (!lines.empty() && !lines.front().empty()) {
        windowId = lines.front();
        return true;
      }
    }
    if (!ProcessAlive(pid)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

bool GetWindowGeometry(const std::string& display, const std::string& windowId, WindowGeometry& geometry) {
  ChildResult r = RunTool(display, {"xwininfo", "-id", windowId});
  if (!Succeeded(r)) return false;
  return FieldAfter(r.output, "Absolute upper-left X:", geometry.x) &&
         FieldAfter(r.output, "Absolute upper-left Y:", geometry.y) &&
         FieldAfter(r.output, "Width:", geometry.width) && FieldAfter(r.output, "Height:", geometry.height);
}

bool CaptureScreen(const std::string& display, const std::string& workDir, Picture& picture) {
  const std::string path = workDir + "/screen.ppm";
  ChildResult r = RunTool(display, {"import", "-window", "root", "-depth", "8", path}, workDir);
  if (!Succeeded(r)) return false;
  return ReadPpm(path, picture);
}

bool PressKey(const std::string& display, const std::string& windowId, const std::string& key) {
  // No window manager runs under Xvfb: give the window the focus and put the
  // pointer over it, then type through XTEST like a real keyboard.
  RunTool(display, {"xdotool", "windowfocus", "--sync", windowId});
  RunTool(display, {"xdotool", "mousemove", "--window", windowId, "20", "20"});
  return Succeeded(RunTool(display, {"xdotool", "key", key}));
}

bool ReadPpm(const std::string& path, Picture& picture) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  if (!(in >> magic) || magic != "P6") return false;
  int maxValue = 0;
  if (!PpmNumber(in, picture.width) || !PpmNumber(in, picture.height) || !PpmNumber(in, maxValue)) return false;
  if (picture.width <= 0 || picture.height <= 0 || maxValue <= 0 || maxValue > 65535) return false;
  in.get();  // the one blank after the header
  const int bytesPerSample = maxValue > 255 ? 2 : 1;
  const std::size_t samples = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3;
  std::vector<unsigned char> raw(samples * static_cast<std::size_t>(bytesPerSample));
  if (!in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()))) return false;
  picture.rgb.resize(samples);
  for (std::size_t i = 0; i < samples; ++i) {
    unsigned value = bytesPerSample == 2 ? (unsigned{raw[2 * i]} << 8 | raw[2 * i + 1]) : raw[i];
    picture.rgb[i] = static_cast<std::uint8_t>(value * 255u / static_cast<unsigned>(maxValue));
  }
  return true;
}
