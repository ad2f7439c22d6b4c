// The run log's file and console lines, and the elapsed-time report.
#include <gtest/gtest.h>

#include <fstream>

#include "frontend/run_log.h"
#include "tests/support/child_runner.h"

namespace {

// Seconds since midnight, the form in which the cases give their times: Clock(18, 10, 0) is 65400.
std::int32_t Clock(int hours, int minutes, int seconds) { return hours * 3600 + minutes * 60 + seconds; }

struct ElapsedCase {
  std::int32_t start, end;
  const char* text;
};

class ElapsedTime : public testing::TestWithParam<ElapsedCase> {};

TEST_P(ElapsedTime, IsReportedInMinutesAndSeconds) {
  const ElapsedCase& c = GetParam();
  EXPECT_EQ(ElapsedTimeText(c.start, c.end, "Elapsed time: "), std::string("Elapsed time: ") + c.text);
}

// From 18:10:00 to 18:15:30 is 330 seconds, so 5 min, 30 sec. Minutes are not carried into hours:
// 7200 seconds read as 120 min.
INSTANTIATE_TEST_SUITE_P(Runs, ElapsedTime,
                         testing::Values(ElapsedCase{Clock(18, 10, 0), Clock(18, 15, 30), "5 min, 30 sec."},
                                         ElapsedCase{Clock(9, 0, 1), Clock(9, 1, 0), "0 min, 59 sec."},
                                         ElapsedCase{Clock(23, 59, 59), Clock(23, 59, 59), "0 min, 0 sec."},
                                         ElapsedCase{0, Clock(2, 0, 0), "120 min, 0 sec."}));

TEST(ElapsedTimeLabel, IsWrittenAsGiven) {
  // 161 - 100 is 61 seconds, with the label put in front unchanged.
  EXPECT_EQ(ElapsedTimeText(100, 161, "Elapsed time for bitmap: "), "Elapsed time for bitmap: 1 min, 1 sec.");
}

TEST(RunLogFile, ReplacesAnOldFileWritesCrLfLinesAndIsNamedWhenClosed) {
  const ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string path = folder.PathOf("RUN.LOG");
  {
    // At 39 bytes against the new log's 32, the old text would leave a tail in the final
    // comparison if the file were overwritten without being cut.
    std::ofstream old(path, std::ios::binary);
    old << "an older run, longer than the new one\r\n";
  }
  const ChildResult child = RunInChild("", [&] {
    RunLog log;
    OpenRunLog(log, path);
    StartClock(log);
    WriteLogLine(log, "   2 files on one page.");
    WriteLogLine(log, "A.PLT");
    CloseRunLog(log);
  });
  EXPECT_EQ(child.exitCode, 0);
  // The whole console output is the one line naming the file; neither the log lines nor the clock
  // start add to it.
  EXPECT_EQ(child.output, "Log in " + path + "\n");
  EXPECT_EQ(ReadWholeFile(path), "   2 files on one page.\r\nA.PLT\r\n");
}

}  // namespace
