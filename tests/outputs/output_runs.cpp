#include "tests/outputs/output_runs.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fs = std::filesystem;

namespace {

// Standard error goes to a file outside the folder, so that the folder
// holds only what the program made.
ChildOptions SplitOptions(const ScratchFolder& folder, const std::string& program,
                          const std::vector<std::string>& arguments, const std::string& shellSetup,
                          const std::string& errorPath) {
  ChildOptions options;
  options.arguments = {"/bin/sh", "-c", shellSetup + "\nexec \"$0\" \"$@\" 2>\"$PLOT_TEST_STDERR\"", program};
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  options.workDir = folder.path();
  options.setEnv = {{"PLOT_TEST_STDERR", errorPath}};
  options.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
  return options;
}

ScratchFolder& ErrorFolder() {
  static ScratchFolder folder;
  return folder;
}

}  // namespace

std::string StandardErrorPath(const std::string& tag) {
  return ErrorFolder().PathOf("stderr-" + std::to_string(::getpid()) + "-" + tag + ".txt");
}

SplitRun RunSplit(const ScratchFolder& folder, const std::string& program, const std::string& answers,
                  const std::vector<std::string>& arguments, const std::string& shellSetup) {
  const std::string errorPath = ErrorFolder().PathOf("stderr-" + std::to_string(::getpid()) + ".txt");
  ChildOptions options = SplitOptions(folder, program, arguments, shellSetup, errorPath);
  options.input = ChildInput::Given;
  options.inputText = answers;
  SplitRun split;
  split.run = RunChild(options);
  split.standardError = ReadWholeFile(errorPath);
  fs::remove(errorPath);
  return split;
}

RunningChild StartSplit(const ScratchFolder& folder, const std::string& program,
                        const std::vector<std::string>& arguments, const std::string& errorPath) {
  ChildOptions options = SplitOptions(folder, program, arguments, "ulimit -c 0", errorPath);
  options.input = ChildInput::OpenEmpty;
  return StartChild(options);
}

bool WaitForOutput(const RunningChild& child, const std::string& text, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (Contains(ChildOutputSoFar(child), text)) return true;
    if (!ChildRunning(child)) return Contains(ChildOutputSoFar(child), text);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

bool WaitForFile(const ScratchFolder& folder, const std::string& name, const RunningChild& child, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (!folder.Read(name).empty()) return true;
    if (!ChildRunning(child)) return !folder.Read(name).empty();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

namespace {

// The test process's own mount namespace, made once, whose mounts reach no
// other process but the test's children.
std::string PrivateMounts() {
  static const std::string failure = [] {
    if (::geteuid() != 0) return std::string("not root");
    if (::unshare(CLONE_NEWNS) != 0) return "unshare: " + std::string(std::strerror(errno));
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return "private mounts: " + std::string(std::strerror(errno));
    return std::string();
  }();
  return failure;
}

}  // namespace

SmallFileSystem::SmallFileSystem(const ScratchFolder& folder, const std::string& sub, const std::string& options)
    : path_(folder.PathOf(sub)) {
  failure_ = PrivateMounts();
  if (!failure_.empty()) return;
  std::error_code ignored;
  fs::create_directories(path_, ignored);
  if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    failure_ = "mount: " + std::string(std::strerror(errno));
    return;
  }
  mounted_ = true;
}

SmallFileSystem::~SmallFileSystem() {
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
}

std::vector<std::string> FolderEntries(const ScratchFolder& folder, const std::string& sub) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(sub.empty() ? folder.path() : folder.PathOf(sub), error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string StrokesPlot(int count) {
  std::string plot = "IN;SP1;PU0,0;";
  for (int i = 0; i < count; ++i)
    plot += "PD" + std::to_string((i * 37) % 9000) + "," + std::to_string((i * 53) % 7000) + ";";
  return plot;
}

std::string ZenkettPage(const std::vector<std::string>& files) {
  std::string answers = std::to_string(files.size()) + "\n";
  for (const std::string& file : files) answers += file + "\n";
  for (std::size_t i = 0; i < files.size(); ++i) answers += "n\n";  // placements kept
  answers += "n\ny\n";                                              // no preview, output
  for (int pen = 1; pen <= 8; ++pen) answers += "0.5\n";
  return answers;
}

std::string TrindlexHpglJob(const std::string& plot, const std::string& output) {
  return "1\n" + plot + "\nn\nn\nn\ny\n" + output + "\n";
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
