// A run ended by SIGKILL, which no handler sees: what it said on the
// console up to then is kept, and the hidden temporaries it leaves are
// removed by the next run that writes the same output, unless the run that
// made them still lives.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/outputs/output_runs.h"

namespace {

// A Trindlex job whose PCL page goes to a command that never reads it: the
// command notes its process id in cmd.pid and then waits.
const std::string kStalledPage =
    "1\nA\nn\nn\ny\nn\n|echo $$ >cmd.pid; exec sleep 60\na\n" + std::string(40, '\n') + "0\n";

void EndCommand(const ScratchFolder& folder) {
  const std::string pid = folder.Read("cmd.pid");
  if (!pid.empty()) ::kill(std::stoi(pid), SIGKILL);
}

TEST(KilledRun, TheConsoleLinesBeforeTheKillAreKept) {
  ScratchFolder folder;
  folder.Write("A.PLT", StrokesPlot(50));
  RunningChild child = StartSplit(folder, TRINDLEX_PATH);
  SendChildInput(child, kStalledPage);
  // The command starts after the sort has been announced.
  ASSERT_TRUE(WaitForFile(folder, "cmd.pid", child)) << ChildOutputSoFar(child);
  ::kill(child.pid, SIGKILL);
  const ChildResult result = WaitChild(child, 30);
  EndCommand(folder);
  EXPECT_EQ(result.signal, SIGKILL);
  EXPECT_TRUE(Contains(result.output, "Plot (Width,Height) = (")) << result.output;
  EXPECT_TRUE(Contains(result.output, " vectors...\n")) << result.output;
}

// Trindlex with the HP-GL output open while the PCL questions wait.
RunningChild StartWithHpglOpen(const ScratchFolder& folder) {
  RunningChild child = StartSplit(folder, TRINDLEX_PATH);
  SendChildInput(child, "1\nA\nn\nn\ny\ny\nout\n");
  EXPECT_TRUE(WaitForOutput(child, "Output filespec or device for PCL? ")) << ChildOutputSoFar(child);
  return child;
}

std::vector<std::string> HiddenEntries(const ScratchFolder& folder) {
  std::vector<std::string> hidden;
  for (const std::string& name : FolderEntries(folder))
    if (name[0] == '.') hidden.push_back(name);
  return hidden;
}

TEST(KilledRun, TheNextRunRemovesTheTemporariesItLeft) {
  ScratchFolder folder;
  folder.Write("A.PLT", StrokesPlot(2000));
  RunningChild killed = StartWithHpglOpen(folder);
  ::kill(killed.pid, SIGKILL);
  EXPECT_EQ(WaitChild(killed, 30).signal, SIGKILL);
  // No handler saw the kill: the temporaries of the HP-GL file and the log stay.
  ASSERT_EQ(HiddenEntries(folder).size(), 2u);
  const SplitRun next = RunSplit(folder, TRINDLEX_PATH, TrindlexHpglJob("A", "out") + "0\n");
  ASSERT_EQ(next.run.exitCode, 0) << next.run.output;
  EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"A.PLT", "Trindle.LOG", "out.PLT"}));
}

TEST(KilledRun, TheTemporariesOfARunThatStillLivesStay) {
  ScratchFolder folder;
  folder.Write("A.PLT", StrokesPlot(2000));
  RunningChild waiting = StartWithHpglOpen(folder);
  const std::vector<std::string> before = HiddenEntries(folder);
  ASSERT_EQ(before.size(), 2u);
  const SplitRun next = RunSplit(folder, TRINDLEX_PATH, TrindlexHpglJob("A", "out") + "0\n");
  ASSERT_EQ(next.run.exitCode, 0) << next.run.output;
  EXPECT_EQ(HiddenEntries(folder), before);
  // The waiting run ends at the end of its answers and takes its temporaries with it.
  CloseChildInput(waiting);
  EXPECT_EQ(WaitChild(waiting, 30).exitCode, 100);
  EXPECT_TRUE(HiddenEntries(folder).empty());
}

}  // namespace
