// Pages to a print command ("|command") and outputs that do not drain: a
// run that ends before the page is complete stops the command before its
// input closes, a command that ends before it has read the whole page is
// one report, and an output that takes nothing for a second is named on
// standard error as what the run waits for, until Ctrl-C ends the run.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <thread>

#include "tests/outputs/output_runs.h"

namespace {

// A Trindlex job of one file whose PCL page goes to `destination`, the pen
// dialog taking its defaults.
std::string PageTo(const std::string& destination) {
  return "1\nA\nn\nn\ny\nn\n" + destination + "\na\n" + std::string(40, '\n') + "0\n";
}

// A page of some hundreds of kilobytes: more than a pipe holds.
std::string LargePlot() { return ReadWholeFile(std::string(TEST_DATA_DIR) + "/pu-tek-usmap-v1.hpgl"); }

// True once the process is gone (or a zombie nobody has reaped yet).
bool ProcessEnded(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  return text.empty() || (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z');
}

bool AwaitProcessEnd(int pid, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (ProcessEnded(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

int CommandPid(const ScratchFolder& folder) {
  const std::string text = folder.Read("cmd.pid");
  return text.empty() ? -1 : std::stoi(text);
}

// ---- a run that ends before the page is complete ----------------------------

struct EndingCase {
  const char* name;
  int signalNumber;
};
void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }

class EndedWhilePrinting : public testing::TestWithParam<EndingCase> {};

// The command counts what it reads once its input ends: a count means it
// took what it got for a whole page.
TEST_P(EndedWhilePrinting, StopsTheCommandBeforeItsInputEnds) {
  ScratchFolder folder;
  folder.Write("A.PLT", LargePlot());
  RunningChild child = StartSplit(folder, TRINDLEX_PATH);
  SendChildInput(child, PageTo("|echo $$ >cmd.pid; sleep 1; wc -c >count"));
  ASSERT_TRUE(WaitForFile(folder, "cmd.pid", child)) << ChildOutputSoFar(child);
  // Signalled alone, as a kill of its process id does; the page waits in
  // the full pipe.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ::kill(child.pid, GetParam().signalNumber);
  const ChildResult result = WaitChild(child, 30);
  EXPECT_EQ(result.signal, GetParam().signalNumber) << result.output;
  const int command = CommandPid(folder);
  ASSERT_GT(command, 0);
  EXPECT_TRUE(AwaitProcessEnd(command, 10));
  EXPECT_FALSE(folder.Exists("count")) << "the command printed " << folder.Read("count") << " bytes of a cut page";
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedWhilePrinting,
                         testing::Values(EndingCase{"SIGTERM", SIGTERM}, EndingCase{"SIGINT", SIGINT},
                                         EndingCase{"SIGHUP", SIGHUP}),
                         [](const testing::TestParamInfo<EndingCase>& test) { return std::string(test.param.name); });

// ---- a command that ends before it has read the whole page ------------------

struct EarlyEndCase {
  const char* name;
  std::string command;
  bool large;
};
void PrintTo(const EarlyEndCase& c, std::ostream* out) { *out << c.name; }

class CommandEndsEarly : public testing::TestWithParam<EarlyEndCase> {};

TEST_P(CommandEndsEarly, IsOneReportWhateverTheTiming) {
  const EarlyEndCase& c = GetParam();
  ScratchFolder folder;
  folder.Write("A.PLT", c.large ? LargePlot() : "IN;SP1;PU0,0;PD400,0;");
  const SplitRun split = RunSplit(folder, TRINDLEX_PATH, PageTo("|" + c.command));
  EXPECT_EQ(split.run.exitCode, EIO) << split.run.output;
  const std::string report =
      "Runtime error 5: Input/output error: the command \"" + c.command + "\" ended before it read the whole page\n";
  EXPECT_TRUE(Contains(split.run.output, report)) << split.run.output;
  EXPECT_FALSE(Contains(split.run.output, "Bitmap Output in")) << split.run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandEndsEarly,
    testing::Values(EarlyEndCase{"TrueSmallPage", "true", false}, EarlyEndCase{"TrueLargePage", "true", true},
                    EarlyEndCase{"PartOfASmallPage", "head -c 10 >/dev/null", false},
                    EarlyEndCase{"PartOfALargePage", "head -c 10 >/dev/null", true},
                    EarlyEndCase{"FailingWithoutReading", "exit 3", false},
                    EarlyEndCase{"LateEnd", "sleep 0.3", true}),
    [](const testing::TestParamInfo<EarlyEndCase>& test) { return std::string(test.param.name); });

TEST(CommandReadsTheWholePage, AndFailsItIsReportedAsFailed) {
  ScratchFolder folder;
  folder.Write("A.PLT", LargePlot());
  const SplitRun split = RunSplit(folder, TRINDLEX_PATH, PageTo("|cat >/dev/null; exit 3"));
  EXPECT_EQ(split.run.exitCode, EIO) << split.run.output;
  EXPECT_TRUE(Contains(split.run.output,
                       "Runtime error 5: Input/output error: the command \"cat >/dev/null; exit 3\" failed (status 3)\n"))
      << split.run.output;
}

TEST(CommandReadsTheWholePage, AndSucceedsTheRunGoesOn) {
  ScratchFolder folder;
  folder.Write("A.PLT", LargePlot());
  const SplitRun toFile = RunSplit(folder, TRINDLEX_PATH, PageTo("page.pcl"));
  ASSERT_EQ(toFile.run.exitCode, 0) << toFile.run.output;
  const SplitRun toCommand = RunSplit(folder, TRINDLEX_PATH, PageTo("|cat >got.pcl"));
  ASSERT_EQ(toCommand.run.exitCode, 0) << toCommand.run.output;
  EXPECT_TRUE(Contains(toCommand.run.output, "Bitmap Output in |cat >got.pcl\n")) << toCommand.run.output;
  const std::string page = folder.Read("page.pcl");
  EXPECT_GT(page.size(), 65536u);
  EXPECT_TRUE(folder.Read("got.pcl") == page) << "the command got another page";
  EXPECT_EQ(toCommand.standardError, "");
}

// ---- outputs that never drain -----------------------------------------------

struct StallCase {
  const char* name;
  std::string destination;
  bool large;
  std::string waiting;  // the line on standard error, after "trindlex: "
};
void PrintTo(const StallCase& c, std::ostream* out) { *out << c.name; }

class StalledOutput : public testing::TestWithParam<StallCase> {};

TEST_P(StalledOutput, SaysWhatTheRunWaitsForAndEndsOnCtrlC) {
  const StallCase& c = GetParam();
  ScratchFolder folder;
  folder.Write("A.PLT", c.large ? LargePlot() : "IN;SP1;PU0,0;PD400,0;");
  ASSERT_EQ(::mkfifo(folder.PathOf("fifo.pcl").c_str(), 0600), 0);
  const std::string errors = StandardErrorPath(c.name);
  RunningChild child = StartSplit(folder, TRINDLEX_PATH, {}, errors);
  SendChildInput(child, PageTo(c.destination));
  // After a second without progress the line comes; a few seconds at most.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Contains(ReadWholeFile(errors), c.waiting) && std::chrono::steady_clock::now() < deadline &&
         ChildRunning(child))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(ReadWholeFile(errors), "trindlex: " + c.waiting + "\n");
  EXPECT_TRUE(ChildRunning(child));
  ::kill(child.pid, SIGINT);
  const ChildResult result = WaitChild(child, 30);
  EXPECT_EQ(result.signal, SIGINT) << result.output;
  EXPECT_FALSE(result.timedOut);
  const int command = CommandPid(folder);
  if (command > 0) {
    EXPECT_TRUE(AwaitProcessEnd(command, 10)) << "the command outlived the run";
    ::kill(command, SIGKILL);
  }
  std::vector<std::string> entries = {"A.PLT", "Trindle.LOG", "fifo.pcl"};
  if (c.destination[0] == '|') entries.insert(entries.begin() + 2, "cmd.pid");
  EXPECT_EQ(FolderEntries(folder), entries);
  std::remove(errors.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, StalledOutput,
    testing::Values(
        StallCase{"FifoWithoutReader", "fifo.pcl", false,
                  "waiting for a program to read 'fifo.pcl', a FIFO that nothing reads yet"},
        StallCase{"CommandThatNeverReads", "|echo $$ >cmd.pid; exec sleep 60", true,
                  "waiting for the command \"echo $$ >cmd.pid; exec sleep 60\" to take more of the output"},
        StallCase{"CommandThatNeverEnds", "|echo $$ >cmd.pid; cat >/dev/null; exec sleep 60", false,
                  "waiting for the command \"echo $$ >cmd.pid; cat >/dev/null; exec sleep 60\" to end"}),
    [](const testing::TestParamInfo<StallCase>& test) { return std::string(test.param.name); });

}  // namespace
