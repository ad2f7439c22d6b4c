#include "tests/e2e/pty_tools.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {
using Clock = std::chrono::steady_clock;
}  // namespace

PtyChild StartCodeOnTerminal(const std::string& dir, const std::vector<std::pair<std::string, std::string>>& env,
                             bool outputToPipe, const std::function<void()>& body) {
  PtyChild child;
  winsize size{};
  size.ws_col = 100;
  size.ws_row = 40;
  if (::openpty(&child.master, &child.slave, nullptr, nullptr, &size) != 0) return child;
  int pipeEnds[2] = {-1, -1};
  if (outputToPipe && ::pipe(pipeEnds) != 0) return child;
  child.pid = ::fork();
  if (child.pid == 0) {
    ::setsid();
    ::ioctl(child.slave, TIOCSCTTY, 0);
    ::dup2(child.slave, 0);
    ::dup2(outputToPipe ? pipeEnds[1] : child.slave, 1);
    ::dup2(outputToPipe ? pipeEnds[1] : child.slave, 2);
    for (int fd = 3; fd < 256; ++fd) ::close(fd);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("PLOT_TERMINAL_SCREEN");
    ::setenv("TERM", "xterm-256color", 1);
    for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
    body();
    std::fflush(stdout);
    ::_exit(0);
  }
  if (outputToPipe) {
    ::close(pipeEnds[1]);
    child.outputPipe = pipeEnds[0];
  }
  return child;
}

PtyChild StartOnTerminal(const std::vector<std::string>& arguments, const std::string& dir,
                         const std::vector<std::pair<std::string, std::string>>& env, bool outputToPipe) {
  return StartCodeOnTerminal(dir, env, outputToPipe, [&arguments] {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  });
}

bool ReadUntil(PtyChild& child, const std::function<bool(const std::string&)>& done, double seconds) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  const int source = child.outputPipe >= 0 ? child.outputPipe : child.master;
  while (!done(child.output)) {
    if (Clock::now() > deadline) return false;
    pollfd request{source, POLLIN, 0};
    if (::poll(&request, 1, 50) <= 0) {
      if (!child.ended && ::waitpid(child.pid, &child.status, WNOHANG) == child.pid) child.ended = true;
      if (child.ended && ::poll(&request, 1, 0) <= 0) return done(child.output);
      continue;
    }
    char chunk[65536];
    const ssize_t got = ::read(source, chunk, sizeof chunk);
    if (got <= 0) {
      if (!child.ended && ::waitpid(child.pid, &child.status, 0) == child.pid) child.ended = true;
      return done(child.output);
    }
    child.output.append(chunk, static_cast<std::size_t>(got));
  }
  return true;
}

bool WaitForEnd(PtyChild& child, double seconds) {
  ReadUntil(child, [&](const std::string&) { return child.ended; }, seconds);
  if (!child.ended) {
    ::kill(child.pid, SIGKILL);
    ::waitpid(child.pid, &child.status, 0);
    child.ended = true;
    return false;
  }
  return true;
}

void Close(PtyChild& child) {
  if (child.pid > 0 && !child.ended) {
    ::kill(child.pid, SIGKILL);
    ::waitpid(child.pid, &child.status, 0);
    child.ended = true;
  }
  for (int* fd : {&child.master, &child.slave, &child.outputPipe}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool TerminalIsCooked(int slave) {
  termios modes{};
  if (::tcgetattr(slave, &modes) != 0) return false;
  return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0 && (modes.c_iflag & ICRNL) != 0;
}
