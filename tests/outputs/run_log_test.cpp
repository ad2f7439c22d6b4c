// The run log is written under a temporary name and put in place when the
// run ends, however it ends: two runs in one folder never mix their logs,
// and a run ended by a signal leaves its log with the lines written so far.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/outputs/output_runs.h"

namespace {

struct LogCase {
  const char* name;
  std::string program;
  std::string log;
  std::string held;        // the first run's answers up to the prompt it waits at
  std::string prompt;      // that prompt
  std::string rest;        // the first run's answers from there on
  std::string other;       // the second run, whole
};
void PrintTo(const LogCase& c, std::ostream* out) { *out << c.name; }

// The log of a run made alone in a folder of its own.
std::string LogAlone(const LogCase& c, const std::string& answers) {
  ScratchFolder folder;
  folder.Write("A.PLT", "IN;SP1;PU0,0;PD400,0;");
  const SplitRun split = RunSplit(folder, c.program, answers);
  EXPECT_EQ(split.run.exitCode, 0) << split.run.output;
  return folder.Read(c.log);
}

class TwoRunsInOneFolder : public testing::TestWithParam<LogCase> {};

TEST_P(TwoRunsInOneFolder, LeaveOneRunsWholeLog) {
  const LogCase& c = GetParam();
  const std::string firstAlone = LogAlone(c, c.held + c.rest);
  const std::string secondAlone = LogAlone(c, c.other);
  ASSERT_NE(firstAlone, secondAlone);
  ASSERT_GT(secondAlone.size(), firstAlone.size());

  ScratchFolder folder;
  folder.Write("A.PLT", "IN;SP1;PU0,0;PD400,0;");
  RunningChild first = StartSplit(folder, c.program);
  SendChildInput(first, c.held);
  ASSERT_TRUE(WaitForOutput(first, c.prompt)) << ChildOutputSoFar(first);
  // The second run starts and ends while the first waits.
  const SplitRun second = RunSplit(folder, c.program, c.other);
  EXPECT_EQ(second.run.exitCode, 0) << second.run.output;
  EXPECT_EQ(folder.Read(c.log), secondAlone);
  SendChildInput(first, c.rest);
  const ChildResult result = WaitChild(first, 60);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(folder.Read(c.log), firstAlone);
  for (const std::string& name : FolderEntries(folder)) EXPECT_NE(name[0], '.') << name;
}

const std::string kPens = "0.5\n0.5\n0.5\n0.5\n0.5\n0.5\n0.5\n0.5\n";

INSTANTIATE_TEST_SUITE_P(
    Programs, TwoRunsInOneFolder,
    testing::Values(LogCase{"Trindlex", TRINDLEX_PATH, "Trindle.LOG", "1\nA\nn\nn\n", "Do you want PCL output? (Y/N) ",
                            "n\nn\n0\n", "2\nA\nA\nn\nn\nn\nn\nn\n0\n"},
                    LogCase{"Strelkos", STRELKOS_PATH, "STRELKOS.LOG", "1\nA\nn\n", "Do you want PCL output? (Y/N) ",
                            "n\nn\n0\n", "2\nA\nA\nn\nn\nn\nn\n0\n"},
                    LogCase{"Strelko", STRELKO_PATH, "STRELKO.LOG", "1\nA\nn\n", "Do you want PCL output? (Y/N) ",
                            "n\nn\n0\n", "2\nA\nA\nn\nn\nn\nn\n0\n"},
                    // The converter logs a page once its pen widths are typed.
                    LogCase{"Zenkett", ZENKETT_PATH, "pic.LOG", "pic\n1\nA\nn\nn\ny\n",
                            "Line thickness (pts) for pen #1? ", kPens + "0\n",
                            "pic\n2\nA\nA\nn\nn\nn\ny\n" + kPens + "0\n"}),
    [](const testing::TestParamInfo<LogCase>& test) { return std::string(test.param.name); });

TEST(InterruptedRun, LeavesItsLogWithTheLinesWrittenSoFar) {
  ScratchFolder folder;
  folder.Write("A.PLT", "IN;SP1;PU0,0;PD400,0;");
  RunningChild child = StartSplit(folder, TRINDLEX_PATH);
  SendChildInput(child, "1\nA\nn\nn\ny\nn\n");
  // The placements are logged once an output is chosen.
  ASSERT_TRUE(WaitForOutput(child, "Output filespec or device for PCL? ")) << ChildOutputSoFar(child);
  ::kill(child.pid, SIGTERM);
  const ChildResult result = WaitChild(child, 30);
  EXPECT_EQ(result.signal, SIGTERM) << result.output;
  EXPECT_EQ(folder.Read("Trindle.LOG"),
            CrLfLines({"   1 files on one page.", "A.PLT", "For FileSpec #1:", "Scaling factor =  100.0%",
                       "Angle of rotation =  0.000 degrees", "Position of origin = ( 0.00, 0.00) cm"}));
  EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"A.PLT", "Trindle.LOG"}));
}

TEST(FailedRun, LeavesItsLogWithTheLinesWrittenSoFar) {
  ScratchFolder folder;
  folder.Write("A.PLT", "IN;SP1;PU0,0;PD400,0;");
  // The answers end at the PCL question: run-time error 100.
  const SplitRun split = RunSplit(folder, STRELKO_PATH, "1\nA\nn\ny\nn\n");
  EXPECT_EQ(split.run.exitCode, 100) << split.run.output;
  EXPECT_EQ(folder.Read("STRELKO.LOG"),
            CrLfLines({"   1 files on one page.", "A.PLT", "For FileSpec #1:", "Scaling factor =  100.0%",
                       "Angle of rotation =  0.000 degrees", "Position of origin = ( 0.00, 0.00) cm"}));
  EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"A.PLT", "STRELKO.LOG"}));
}

}  // namespace
