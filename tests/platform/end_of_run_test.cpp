// The end of a run raised deep inside it: unwound to the program's main
// where one waits (RunProgram), an exit at once where none can.
#include "platform/end_of_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/child_processes.h"
#include "platform/diagnostics.h"
#include "platform/runtime_error.h"
#include "tests/support/child_runner.h"

namespace {

// What the scopes and programs below did, in order.
std::string Trace;

// Notes its scope's end, as a holder of threads, blocks or files would give
// them back.
struct ScopeNote {
  const char* name;
  ~ScopeNote() { Trace += std::string(name) + " ends;"; }
};

class EndOfRun : public ::testing::Test {
 protected:
  void SetUp() override { Trace.clear(); }
};

void EndsTwoCallsDown(int code) {
  const ScopeNote inner{"inner"};
  EndRun(code);
}

TEST_F(EndOfRun, AProgramThatReturnsGivesItsOwnCode) {
  EXPECT_EQ(RunProgram([](int, char**) { return 0; }, 0, nullptr), 0);
  EXPECT_EQ(RunProgram([](int argc, char**) { return argc + 6; }, 1, nullptr), 7);
}

TEST_F(EndOfRun, UnwindsEveryScopeToMainWithItsCode) {
  const int code = RunProgram(
      [](int, char**) {
        const ScopeNote outer{"outer"};
        EndsTwoCallsDown(3);
        Trace += "went on;";
        return 0;
      },
      0, nullptr);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(Trace, "inner ends;outer ends;");
}

TEST_F(EndOfRun, AnEndAfterAnEarlierRunIsCaughtAgain) {
  EXPECT_EQ(RunProgram([](int, char**) -> int { EndRun(4); }, 0, nullptr), 4);
  EXPECT_EQ(RunProgram([](int, char**) -> int { EndRun(5); }, 0, nullptr), 5);
}

// Where nothing waits for it, the run ends by exit: the exit handlers run,
// the scopes on the way are not unwound.
TEST_F(EndOfRun, WithoutAMainToUnwindToItExitsAtOnce) {
  const ChildResult child = RunInChild("", [] {
    std::atexit([] { std::printf("exit handler;"); });
    const ScopeNote scope{"scope"};
    EndsTwoCallsDown(6);
  });
  EXPECT_TRUE(child.exited);
  EXPECT_EQ(child.exitCode, 6);
  EXPECT_EQ(child.output, "exit handler;");
}

TEST_F(EndOfRun, EndRunByExitExitsInsideAProgramToo) {
  const ChildResult child = RunInChild("", [] {
    std::atexit([] { std::printf("exit handler;"); });
    RunProgram(
        [](int, char**) -> int {
          const ScopeNote scope{"scope"};
          const EndRunByExit byExit;
          EndRun(8);
        },
        0, nullptr);
    std::printf("returned;");
  });
  EXPECT_EQ(child.exitCode, 8);
  EXPECT_EQ(child.output, "exit handler;");
}

TEST_F(EndOfRun, EndRunByExitHoldsOnlyForItsScope) {
  const int code = RunProgram(
      [](int, char**) -> int {
        { const EndRunByExit byExit; }
        EndRun(9);
      },
      0, nullptr);
  EXPECT_EQ(code, 9);
}

// Another thread has no main above it: its end of run exits the process
// with its code, where an exception would end it by std::terminate.
TEST_F(EndOfRun, AnEndOnAnotherThreadExitsWithItsCode) {
  const ChildResult child = RunInChild("", [] {
    RunProgram(
        [](int, char**) {
          std::thread other([] { EndRun(11); });
          other.join();
          std::printf("joined;");
          return 0;
        },
        0, nullptr);
  });
  EXPECT_TRUE(child.exited) << "signal " << child.signal;
  EXPECT_EQ(child.exitCode, 11);
  EXPECT_EQ(child.output, "");
}

// A forked child's part that ends its run ends that child only: it must not
// unwind into the copy of the parent's program and go on as the parent.
TEST_F(EndOfRun, APartInAForkedChildEndsThatChildOnly) {
  const ChildResult child = RunInChild("", [] {
    const int code = RunProgram(
        [](int, char**) {
          const bool ok = RunPartsInChildren(
              2,
              [](int index, void*) -> bool {
                if (index == 1) EndRun(12);
                return true;
              },
              nullptr);
          std::printf(ok ? "parts done;" : "a part failed;");
          return 2;
        },
        0, nullptr);
    std::printf("main returns %d;", code);
  });
  EXPECT_EQ(child.exitCode, 0);
  EXPECT_EQ(child.output, "a part failed;main returns 2;");
}

// The run-time error report is such an end: its lines, then main returns
// its number, the scopes on the way given back before the exit handlers.
TEST_F(EndOfRun, ARunTimeErrorReturnsItsNumberFromMain) {
  const ChildResult child = RunInChild("", [] {
    std::atexit([] { std::printf("exit handler;"); });
    const int code = RunProgram(
        [](int, char**) -> int {
          const ScopeNote scope{"scope"};
          RunTimeError(106, "invalid numeric format");
        },
        0, nullptr);
    std::printf("%smain returns %d;", Trace.c_str(), code);
    std::exit(code);
  });
  EXPECT_EQ(child.exitCode, 106);
  EXPECT_EQ(child.output, "Runtime error 106: invalid numeric format\n" + ProgramName() +
                              ": runtime error 106: invalid numeric format\nscope ends;main returns 106;exit handler;");
}

}  // namespace
