#include "tests/window/private_x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "tests/support/child_runner.h"

namespace {

constexpr const char* XvfbPath = "/usr/bin/Xvfb";

// xdpyinfo answers once the server takes connections.
bool ServerAnswers(const std::string& display) {
  ChildOptions options;
  options.arguments = {"/usr/bin/xdpyinfo", "-display", display};
  ChildResult r = RunChild(options, 10.0);
  return !r.timedOut && r.exited && r.exitCode == 0;
}

}  // namespace

bool XvfbInstalled() { return ::access(XvfbPath, X_OK) == 0 && ::access("/usr/bin/xdpyinfo", X_OK) == 0; }

bool StartPrivateXServer(int width, int height, PrivateXServer& server) {
  int report[2];
  if (::pipe(report) != 0) return false;
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const std::string fd = std::to_string(report[1]);
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    ::close(report[0]);
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    ::setpgid(0, 0);  // Ctrl-C at the test's terminal is the test's
    // -displayfd: the server picks a free display and writes its number.
    // -noreset: by default the server starts afresh whenever its last
    // client leaves, and closes every connection still being set up at that
    // moment; the readiness probe and each xdotool search are such last
    // clients while the program under test is still connecting, and a busy
    // machine widens that moment until the program is refused.
    ::execl(XvfbPath, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
            "-noreset", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(report[1]);
  server.pid = pid;
  std::string number;
  // Generous: a loaded machine can take many seconds to start a server.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd request{report[0], POLLIN, 0};
    if (::poll(&request, 1, 200) <= 0) continue;
    char chunk[32];
    const ssize_t n = ::read(report[0], chunk, sizeof chunk);
    if (n <= 0) break;
    number.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(report[0]);
  if (number.empty() || number.find('\n') == std::string::npos) {
    StopPrivateXServer(server, SIGKILL);
    return false;
  }
  server.display = ":" + number.substr(0, number.find('\n'));
  while (std::chrono::steady_clock::now() < deadline) {
    if (ServerAnswers(server.display)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  StopPrivateXServer(server, SIGKILL);
  return false;
}

void StopPrivateXServer(PrivateXServer& server, int signal) {
  if (server.pid <= 0) return;
  ::kill(server.pid, signal);
  int status = 0;
  while (::waitpid(server.pid, &status, 0) < 0 && errno == EINTR) {
  }
  server.pid = -1;
}
