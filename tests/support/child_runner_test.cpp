// The child runner the end-to-end tests stand on: deadlines, the three kinds
// of standard input, the collected output, environment and working
// directory, forked code, and scratch folders that go away.
#include "tests/support/child_runner.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "tests/support/scratch_folder.h"

namespace {

// Sets a variable of the test's own environment for one test.
struct EnvironmentScope {
  std::string name;
  bool had;
  std::string old;
  EnvironmentScope(const std::string& n, const char* value) : name(n), had(std::getenv(n.c_str()) != nullptr) {
    if (had) old = std::getenv(n.c_str());
    ::setenv(n.c_str(), value, 1);
  }
  ~EnvironmentScope() {
    if (had)
      ::setenv(name.c_str(), old.c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
};

ChildOptions Shell(const std::string& script) {
  ChildOptions options;
  options.arguments = {"/bin/sh", "-c", script};
  return options;
}

TEST(ChildRunner, AChildPastItsDeadlineIsKilled) {
  const ChildResult run = RunChild(Shell("echo started; exec sleep 30"), 0.3);
  EXPECT_TRUE(run.timedOut);
  EXPECT_FALSE(run.exited);
  EXPECT_EQ(run.exitCode, -1);
  EXPECT_LT(run.seconds, 10);
  EXPECT_EQ(run.output, "started\n");
}

TEST(ChildRunner, ExitCodeSignalAndBothOutputStreamsInOrder) {
  const ChildResult exited = RunChild(Shell("echo out; echo err >&2; echo out2; exit 3"));
  EXPECT_TRUE(exited.exited);
  EXPECT_EQ(exited.exitCode, 3);
  EXPECT_EQ(exited.output, "out\nerr\nout2\n");
  const ChildResult killed = RunChild(Shell("kill -TERM $$"));
  EXPECT_FALSE(killed.exited);
  EXPECT_EQ(killed.signal, SIGTERM);
  EXPECT_EQ(killed.exitCode, -1);
}

TEST(ChildRunner, GivenInputOfAnyLengthArrivesWholeAndThenEnds) {
  // Far more than a pipe holds, so that part of it is fed while the child reads.
  std::string text;
  for (int i = 0; i < 200000; ++i) text += std::to_string(i % 10);
  text += "\nlast line\n";
  ChildOptions options = Shell("wc -c; echo end");
  options.input = ChildInput::Given;
  options.inputText = text;
  const ChildResult run = RunChild(options);
  ASSERT_TRUE(run.exited) << run.output;
  EXPECT_EQ(OutputLines(run.output), (std::vector<std::string>{std::to_string(text.size()), "end"}));
}

TEST(ChildRunner, InputAtEndAndAnOpenPipeThatTheTestFeeds) {
  ChildOptions atEnd = Shell("cat; echo done");
  EXPECT_EQ(RunChild(atEnd).output, "done\n");

  ChildOptions open = Shell("read line; echo got $line");
  open.input = ChildInput::OpenEmpty;
  RunningChild child = StartChild(open);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(ChildRunning(child)) << "the child did not wait for its input";
  EXPECT_TRUE(SendChildInput(child, "key\n"));
  const ChildResult run = WaitChild(child, DefaultChildDeadline);
  EXPECT_EQ(run.output, "got key\n");
}

TEST(ChildRunner, EnvironmentAndWorkingDirectory) {
  ScratchFolder folder;
  const EnvironmentScope gone("CHILD_RUNNER_GONE", "here");
  ChildOptions options = Shell("pwd; echo \"[$CHILD_RUNNER_SET][${CHILD_RUNNER_GONE-unset}]\"");
  options.workDir = folder.path();
  options.setEnv = {{"CHILD_RUNNER_SET", "a b"}};
  options.unsetEnv = {"CHILD_RUNNER_GONE"};
  const ChildResult run = RunChild(options);
  const std::string real = std::filesystem::canonical(folder.path()).string();
  EXPECT_EQ(OutputLines(run.output), (std::vector<std::string>{real, "[a b][unset]"}));
}

TEST(ChildRunner, ForkedCodeHasNoDisplayAndItsOwnInput) {
  const EnvironmentScope display("DISPLAY", ":12345");
  const ChildResult run = RunInChild("typed\n", [] {
    char line[16] = {};
    const bool read = std::fgets(line, sizeof line, stdin) != nullptr;
    std::printf("%s|%s|%d", line, std::getenv("DISPLAY") == nullptr ? "none" : "display", read);
  });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "typed\n|none|1");
}

TEST(ChildRunner, ForkedCodeThatThrowsDoesNotRunOnInTheTest) {
  const ChildResult run = RunInChild("", [] {
    std::printf("before");
    throw std::runtime_error("thrown");
  });
  EXPECT_EQ(run.exitCode, 125);
  EXPECT_EQ(run.output, "before");
}

TEST(ChildRunner, AProgramRunInAFolderReadsItsAnswersAndLeavesItsFiles) {
  ScratchFolder folder;
  folder.Write("in/A.PLT", "SP1;");
  const ChildResult run =
      RunProgramIn(folder, "/bin/sh", "first\nsecond\n",
                   {"-c", "read a; read b; cat in/A.PLT > out.txt; echo \"$a $b $1 ${DISPLAY-none}\"", "sh", "x"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "first second x none\n");
  EXPECT_EQ(folder.Read("out.txt"), "SP1;");
  EXPECT_TRUE(folder.Exists("in/A.PLT"));
  EXPECT_FALSE(folder.Exists("missing"));
  EXPECT_EQ(folder.Read("missing"), "");
  EXPECT_EQ(RunProgramIn(folder, "/bin/sh", "", {"-c", "echo $DISPLAY"}, ":7").output, ":7\n");
}

TEST(ScratchFolder, IsRemovedWithItsContentsUnlessKept) {
  std::string removed, kept;
  {
    ScratchFolder folder;
    ASSERT_FALSE(folder.path().empty());
    folder.Write("a/b/c.txt", "x");
    removed = folder.path();
    ScratchFolder other;
    other.Keep();
    kept = other.path();
    EXPECT_NE(kept, removed);
  }
  EXPECT_FALSE(std::filesystem::exists(removed));
  EXPECT_TRUE(std::filesystem::exists(kept));
  std::filesystem::remove_all(kept);
}

TEST(OutputLines, SplitsAtLineEndsWithOrWithoutCarriageReturns) {
  EXPECT_EQ(OutputLines("a\r\nb\n\nc"), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(OutputLines(""), std::vector<std::string>{});
  EXPECT_EQ(CrLfLines({"a", ""}), "a\r\n\r\n");
}

}  // namespace
