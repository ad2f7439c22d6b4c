#include "tests/support/child_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Fills a result from a waitpid status.
void Decode(int status, ChildResult& result) {
  if (WIFEXITED(status)) {
    result.exited = true;
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
}

std::string OutputFileTemplate() {
  std::error_code failed;
  const std::filesystem::path base = std::filesystem::temp_directory_path(failed);
  return ((failed ? std::filesystem::path("/tmp") : base) / "plot-child-XXXXXX").string();
}

// Writes all of text, however the pipe takes it.
void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    done += static_cast<std::size_t>(wrote);
  }
}

// Everything the child needs is prepared before fork; in the child only
// descriptor, directory and environment calls run before `run`.
RunningChild Start(const ChildOptions& options, const std::function<void()>& run) {
  RunningChild child;
  std::string outputPath = OutputFileTemplate();
  const int outputFd = ::mkostemp(outputPath.data(), O_CLOEXEC);
  if (outputFd < 0) throw std::runtime_error("cannot create the child's output file");
  child.outputPath = outputPath;

  int inputRead = -1;
  bool inputAhead = true;  // a Given input waits in the pipe before the child starts
  if (options.input == ChildInput::AtEnd) {
    inputRead = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  } else {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    inputRead = ends[0];
    child.inputWriteEnd = ends[1];
    if (options.input == ChildInput::Given) {
      const std::string& text = options.inputText;
      int room = ::fcntl(ends[1], F_GETPIPE_SZ);
      if (room >= 0 && text.size() > static_cast<std::size_t>(room) && text.size() < (1u << 24))
        room = ::fcntl(ends[1], F_SETPIPE_SZ, static_cast<int>(text.size()));
      inputAhead = room >= 0 && text.size() <= static_cast<std::size_t>(room);
      if (inputAhead) {
        WriteAll(ends[1], text);
        ::close(ends[1]);
        child.inputWriteEnd = -1;
      }
    }
  }

  std::fflush(nullptr);  // nothing buffered is written twice
  child.started = Clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(inputRead, STDIN_FILENO);
    ::dup2(outputFd, STDOUT_FILENO);
    ::dup2(outputFd, STDERR_FILENO);
    // Forked code keeps every descriptor: the write end must go, or the
    // child would never see the end of its input.
    if (child.inputWriteEnd >= 0) ::close(child.inputWriteEnd);
    if (!options.workDir.empty() && ::chdir(options.workDir.c_str()) != 0) ::_exit(126);
    for (const auto& name : options.unsetEnv) ::unsetenv(name.c_str());
    for (const auto& [name, value] : options.setEnv) ::setenv(name.c_str(), value.c_str(), 1);
    run();
    ::_exit(127);
  }
  ::close(inputRead);
  ::close(outputFd);
  child.pid = pid;
  if (!inputAhead) {
    // A writer of its own feeds the rest while the child reads.
    const pid_t writer = ::fork();
    if (writer == 0) {
      WriteAll(child.inputWriteEnd, options.inputText);
      ::_exit(0);
    }
    child.inputWriter = writer;
    ::close(child.inputWriteEnd);
    child.inputWriteEnd = -1;
  }
  return child;
}

}  // namespace

RunningChild StartChild(const ChildOptions& options) {
  if (options.arguments.empty()) throw std::invalid_argument("no program to run");
  std::vector<char*> argv;
  for (const auto& a : options.arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return Start(options, [&argv] { ::execv(argv[0], argv.data()); });
}

RunningChild StartChildCode(const ChildOptions& options, const std::function<void()>& body) {
  return Start(options, [&body] {
    // An exception must not carry the copy back into the test run.
    try {
      body();
    } catch (...) {
      std::fflush(nullptr);
      ::_exit(125);
    }
    std::fflush(nullptr);
    ::_exit(0);
  });
}

bool ChildRunning(const RunningChild& child) {
  if (child.pid <= 0) return false;
  siginfo_t info{};
  // WNOWAIT keeps the child for WaitChild to reap.
  if (::waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
  return info.si_pid == 0;
}

std::string ChildOutputSoFar(const RunningChild& child) { return ReadWholeFile(child.outputPath); }

bool SendChildInput(const RunningChild& child, const std::string& text) {
  if (child.inputWriteEnd < 0) return false;
  return ::write(child.inputWriteEnd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void CloseChildInput(RunningChild& child) {
  if (child.inputWriteEnd >= 0) ::close(child.inputWriteEnd);
  child.inputWriteEnd = -1;
}

ChildResult WaitChild(RunningChild& child, double deadlineSeconds) {
  ChildResult result;
  const auto deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(deadlineSeconds));
  int status = 0;
  bool reaped = false;
  // Short children are common: look often at first, then less often.
  auto pause = std::chrono::microseconds(200);
  while (child.pid > 0) {
    const pid_t done = ::waitpid(child.pid, &status, WNOHANG);
    if (done == child.pid) {
      reaped = true;
      break;
    }
    if (done < 0 && errno != EINTR) break;
    if (Clock::now() >= deadline) {
      result.timedOut = true;
      ::kill(child.pid, SIGKILL);
      while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(10000));
  }
  result.seconds = std::chrono::duration<double>(Clock::now() - child.started).count();
  if (reaped) Decode(status, result);
  if (child.inputWriter > 0) {
    ::kill(child.inputWriter, SIGKILL);
    while (::waitpid(child.inputWriter, nullptr, 0) < 0 && errno == EINTR) {
    }
    child.inputWriter = -1;
  }
  CloseChildInput(child);
  result.output = ReadWholeFile(child.outputPath);
  ::unlink(child.outputPath.c_str());
  child.pid = -1;
  return result;
}

ChildResult RunChild(const ChildOptions& options, double deadlineSeconds) {
  RunningChild child = StartChild(options);
  return WaitChild(child, deadlineSeconds);
}

ChildResult RunInChild(const std::string& input, const std::function<void()>& body) {
  ChildOptions options;
  options.input = ChildInput::Given;
  options.inputText = input;
  return RunInChild(options, body);
}

ChildResult RunInChild(const ChildOptions& options, const std::function<void()>& body, double deadlineSeconds) {
  ChildOptions headless = options;
  headless.unsetEnv.insert(headless.unsetEnv.end(), {"DISPLAY", "WAYLAND_DISPLAY"});
  RunningChild child = StartChildCode(headless, body);
  return WaitChild(child, deadlineSeconds);
}

ChildResult RunProgramIn(const ScratchFolder& folder, const std::string& program, const std::string& answers,
                         const std::vector<std::string>& arguments, const std::string& display) {
  ChildOptions options;
  options.arguments = {program};
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  options.workDir = folder.path();
  options.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
  if (!display.empty()) options.setEnv = {{"DISPLAY", display}};
  options.input = ChildInput::Given;
  options.inputText = answers;
  return RunChild(options);
}

std::vector<std::string> OutputLines(const std::string& output) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : output) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string OutputWithoutTimes(const std::string& output) {
  std::string kept;
  for (const std::string& line : OutputLines(output))
    if (line.rfind("Elapsed time", 0) != 0) kept += line + "\n";
  return kept;
}
