#include "child_process.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

ChildResult RunInChild(const std::string& input, const std::function<void()>& body) {
  ChildResult result;
  int toChild[2];
  int fromChild[2];
  if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return result;
  // Input that fits into the pipe is there before the child starts, so that
  // a key test finds it at once.
  const bool inputAhead = input.size() <= 32768;
  if (inputAhead) {
    if (::write(toChild[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) return result;
    ::close(toChild[1]);
  }
  std::fflush(stdout);
  const pid_t pid = ::fork();
  if (pid < 0) return result;
  if (pid == 0) {
    ::dup2(toChild[0], 0);
    ::dup2(fromChild[1], 1);
    ::close(toChild[0]);
    if (!inputAhead) ::close(toChild[1]);
    ::close(fromChild[0]);
    ::close(fromChild[1]);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    body();
    std::fflush(stdout);
    ::_exit(0);
  }
  ::close(toChild[0]);
  ::close(fromChild[1]);
  // A writer of its own keeps a large input from blocking against the reader.
  const pid_t writer = inputAhead ? 0 : ::fork();
  if (!inputAhead && writer == 0) {
    ::close(fromChild[0]);
    std::size_t done = 0;
    while (done < input.size()) {
      ssize_t wrote = ::write(toChild[1], input.data() + done, input.size() - done);
      if (wrote <= 0) break;
      done += static_cast<std::size_t>(wrote);
    }
    ::_exit(0);
  }
  if (!inputAhead) ::close(toChild[1]);
  char chunk[4096];
  for (;;) {
    ssize_t got = ::read(fromChild[0], chunk, sizeof chunk);
    if (got <= 0) break;
    result.output.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fromChild[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!inputAhead && writer > 0) ::waitpid(writer, nullptr, 0);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

std::string MakeScratchDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/platform-test-XXXXXX";
  char* made = ::mkdtemp(pattern.data());
  return made != nullptr ? std::string(made) : std::string();
}
