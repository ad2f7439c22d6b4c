#include "process_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Fills a result from a waitpid status.
void Decode(int status, ChildResult& result) {
  if (WIFEXITED(status)) {
    result.exited = true;
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
}

}  // namespace

RunningChild StartChild(const ChildOptions& options) {
  RunningChild child;
  char outputTemplate[] = "/tmp/e2e-output-XXXXXX";
  int outputFd = mkstemp(outputTemplate);
  if (outputFd < 0) throw std::runtime_error("mkstemp failed");
  child.outputPath = outputTemplate;

  int inputRead = -1;
  if (options.input != ChildInput::AtEnd) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    inputRead = ends[0];
    child.inputWriteEnd = ends[1];
    if (options.input == ChildInput::Given) {
      const std::string& text = options.inputText;
      if (write(ends[1], text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("cannot write the child's input");
      close(ends[1]);
      child.inputWriteEnd = -1;
    }
  } else {
    inputRead = open("/dev/null", O_RDONLY | O_CLOEXEC);
  }

  // Everything the child needs is prepared before fork.
  std::vector<char*> argv;
  for (const auto& a : options.arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(inputRead, STDIN_FILENO);
    dup2(outputFd, STDOUT_FILENO);
    dup2(outputFd, STDERR_FILENO);
    if (!options.workDir.empty() && chdir(options.workDir.c_str()) != 0) _exit(126);
    for (const auto& name : options.unsetEnv) unsetenv(name.c_str());
    for (const auto& [name, value] : options.setEnv) setenv(name.c_str(), value.c_str(), 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  child.started = Clock::now();
  close(inputRead);
  close(outputFd);
  child.pid = pid;
  return child;
}

bool ChildRunning(const RunningChild& child) {
  if (child.pid <= 0) return false;
  siginfo_t info{};
  // WNOWAIT keeps the child for WaitChild to reap.
  if (waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
  return info.si_pid == 0;
}

std::string ChildOutputSoFar(const RunningChild& child) { return ReadWholeFile(child.outputPath); }

bool SendChildInput(const RunningChild& child, const std::string& text) {
  if (child.inputWriteEnd < 0) return false;
  return write(child.inputWriteEnd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void CloseChildInput(RunningChild& child) {
  if (child.inputWriteEnd >= 0) close(child.inputWriteEnd);
  child.inputWriteEnd = -1;
}

ChildResult WaitChild(RunningChild& child, double timeoutSeconds) {
  ChildResult result;
  const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
  int status = 0;
  for (;;) {
    pid_t done = waitpid(child.pid, &status, WNOHANG);
    if (done == child.pid) break;
    if (Clock::now() >= deadline) {
      result.timedOut = true;
      kill(child.pid, SIGKILL);
      waitpid(child.pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  result.seconds = std::chrono::duration<double>(Clock::now() - child.started).count();
  if (!result.timedOut) Decode(status, result);
  CloseChildInput(child);
  result.output = ReadWholeFile(child.outputPath);
  unlink(child.outputPath.c_str());
  child.pid = -1;
  return result;
}

ChildResult RunChild(const ChildOptions& options, double timeoutSeconds) {
  RunningChild child = StartChild(options);
  return WaitChild(child, timeoutSeconds);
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
