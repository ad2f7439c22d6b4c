// timed_run [--in FILE] [--out FILE] [--cwd DIR] [--timeout S] -- COMMAND...
// Runs one command for the comparison scripts and prints its wall time and
// the CPU time the kernel counted for it (wait4's resource usage, in
// microseconds, the command alone), one line:
//   WALL_S USER_S SYSTEM_S MAX_RSS_KB EXIT_CODE
// Standard input comes from --in (default /dev/null); standard output and
// error go to --out (default /dev/null). The exit code is 128 + the signal
// for a command ended by a signal, 124 when the timeout ended it and 127
// when it could not be started.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

volatile sig_atomic_t TimedOut = 0;
volatile pid_t Child = 0;

void StopChild(int) {
  TimedOut = 1;
  if (Child > 0) kill(Child, SIGKILL);
}

[[noreturn]] void Usage() {
  std::fputs("usage: timed_run [--in FILE] [--out FILE] [--cwd DIR] [--timeout S] -- COMMAND...\n", stderr);
  std::exit(2);
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  const char* input = "/dev/null";
  const char* output = "/dev/null";
  const char* folder = nullptr;
  double timeout = 0;
  int at = 1;
  for (; at < argc; ++at) {
    const std::string_view option = argv[at];
    if (option == "--") {
      ++at;
      break;
    }
    if (at + 1 >= argc) Usage();
    if (option == "--in")
      input = argv[++at];
    else if (option == "--out")
      output = argv[++at];
    else if (option == "--cwd")
      folder = argv[++at];
    else if (option == "--timeout")
      timeout = std::strtod(argv[++at], nullptr);
    else
      Usage();
  }
  if (at >= argc) Usage();
  const int in = open(input, O_RDONLY | O_CLOEXEC);
  const int out = open(output, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (in < 0 || out < 0) {
    std::fprintf(stderr, "timed_run: cannot open %s: %s\n", in < 0 ? input : output, std::strerror(errno));
    return 2;
  }
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("timed_run: fork");
    return 2;
  }
  if (pid == 0) {
    if ((folder == nullptr || chdir(folder) == 0) && dup2(in, 0) == 0 && dup2(out, 1) == 1 && dup2(out, 2) == 2)
      execvp(argv[at], argv + at);
    std::fprintf(stderr, "timed_run: %s: %s\n", argv[at], std::strerror(errno));
    _exit(127);
  }
  Child = pid;
  close(in);
  close(out);
  if (timeout > 0) {
    struct sigaction action {};
    action.sa_handler = StopChild;
    sigaction(SIGALRM, &action, nullptr);
    itimerval timer{};
    timer.it_value.tv_sec = static_cast<time_t>(timeout);
    timer.it_value.tv_usec = static_cast<suseconds_t>((timeout - static_cast<double>(timer.it_value.tv_sec)) * 1e6);
    setitimer(ITIMER_REAL, &timer, nullptr);
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("timed_run: wait4");
      return 2;
    }
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  int code = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  if (TimedOut) code = 124;
  std::printf("%.6f %.6f %.6f %ld %d\n", wall, Seconds(usage.ru_utime), Seconds(usage.ru_stime), usage.ru_maxrss, code);
  return 0;
}
