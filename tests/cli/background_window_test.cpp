// `mirtan plot &` from a job-control shell with a display: the background
// job shows its window and waits there for its key without ever stopping
// for the terminal, and a key typed in the window ends it. Needs the X
// server named in PLOT_TEST_DISPLAY; skipped without one.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "tests/e2e/pty_tools.h"
#include "tests/e2e/x11_tools.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr double Deadline = 30.0;

// The state letter of /proc/<pid>/stat: 'T' while stopped.
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t end = text.rfind(')');
  return end != std::string::npos && end + 2 < text.size() ? text[end + 2] : '?';
}

TEST(BackgroundViewer, ShowsItsWindowWithoutStoppingAndEndsOnAKeyThere) {
  const char* display = std::getenv("PLOT_TEST_DISPLAY");
  if (display == nullptr || *display == '\0') GTEST_SKIP() << "PLOT_TEST_DISPLAY names no X server";
  ScratchFolder dir;
  dir.Write("A.PLT", "IN;SP1;PU0,0;PD10300,7650;");
  // The job in a process group of its own, as `mirtan A &` makes it; the
  // code on the terminal writes its pid and how it ended.
  PtyChild child = StartCodeOnTerminal(dir.path(), {{"DISPLAY", display}}, false, [] {
    const pid_t job = ::fork();
    if (job == 0) {
      ::setpgid(0, 0);
      ::execl(MIRTAN_PATH, MIRTAN_PATH, "A", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::setpgid(job, job);
    std::printf("job %d\n", static_cast<int>(job));
    std::fflush(stdout);
    int status = 0;
    if (::waitpid(job, &status, WUNTRACED) != job) return;
    if (WIFSTOPPED(status)) {
      std::printf("stopped %d\n", WSTOPSIG(status));
      std::fflush(stdout);
      ::kill(job, SIGKILL);
      ::waitpid(job, &status, 0);
    } else if (WIFEXITED(status)) {
      std::printf("exit %d\n", WEXITSTATUS(status));
    }
  });
  ASSERT_GT(child.pid, 0);
  ASSERT_TRUE(ReadUntil(child, [](const std::string& out) { return Has(out, "\n"); }, Deadline)) << child.output;
  int job = 0;
  ASSERT_EQ(std::sscanf(child.output.c_str(), "job %d", &job), 1) << child.output;
  std::string windowId;
  ASSERT_TRUE(FindWindowOfProcess(display, job, Deadline, windowId)) << "no window appeared: " << child.output;
  // The plot is drawn; the job waits for its key in the window.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_NE(ProcessState(job), 'T') << child.output;
  EXPECT_FALSE(Has(child.output, "stopped")) << child.output;
  ASSERT_TRUE(PressKey(display, windowId, "space"));
  ASSERT_TRUE(ReadUntil(child, [](const std::string& out) { return Has(out, "exit ") || Has(out, "stopped "); },
                        Deadline))
      << child.output;
  EXPECT_TRUE(Has(child.output, "exit 0")) << child.output;
  WaitForEnd(child, Deadline);
  EXPECT_TRUE(TerminalIsCooked(child.slave));
  Close(child);
}

}  // namespace
