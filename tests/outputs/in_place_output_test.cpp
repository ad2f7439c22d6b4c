// An output whose folder takes no temporary file (no free inode here) is
// written in place over the old file: a failure or an interrupt then leaves
// it empty, never a partial page that looks complete, and standard error
// says that the old content is gone and why.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#include "tests/outputs/output_runs.h"

namespace {

const std::string kOld = "the old page, which a failed run cannot keep when it must write in place\r\n";

// The line that says what became of the output.
std::string LeftEmptyLine(const std::string& program, const std::string& name) {
  return program + ": '" + name + "' is left empty: its old content is gone, as it was written in place (its folder " +
         "took no temporary file: " + std::strerror(ENOSPC) + ")\n";
}

// The folder "small" holds the old file and has no inode left for a
// temporary beside it; `size` limits the room for the new content.
class InPlaceOutput : public testing::Test {
 protected:
  void Mount(const std::string& size, const std::string& name) {
    disk_ = std::make_unique<SmallFileSystem>(folder_, "small", "size=" + size + ",nr_inodes=2");
    if (!disk_->failure().empty()) GTEST_SKIP() << "no small file system: " << disk_->failure();
    folder_.Write("small/" + name, kOld);
  }
  ScratchFolder folder_;
  std::unique_ptr<SmallFileSystem> disk_;
};

TEST_F(InPlaceOutput, AFullDiskLeavesTheHpglFileEmpty) {
  Mount("16k", "out.PLT");
  folder_.Write("A.PLT", StrokesPlot(6000));  // some 60 KB of HP-GL
  const SplitRun split = RunSplit(folder_, TRINDLEX_PATH, TrindlexHpglJob("A", "small/out.PLT") + "0\n");
  EXPECT_EQ(split.run.exitCode, ENOSPC) << split.run.output;
  EXPECT_TRUE(Contains(split.run.output, "Runtime error 28: ")) << split.run.output;
  EXPECT_EQ(folder_.Read("small/out.PLT").size(), 0u) << "a partial page is left";
  EXPECT_TRUE(Contains(split.standardError, LeftEmptyLine("trindlex", "small/out.PLT"))) << split.standardError;
  EXPECT_EQ(FolderEntries(folder_, "small"), std::vector<std::string>{"out.PLT"});
}

TEST_F(InPlaceOutput, AFullDiskLeavesThePclPageEmpty) {
  Mount("16k", "page.pcl");
  folder_.Write("A.PLT", ReadWholeFile(std::string(TEST_DATA_DIR) + "/gp-lines.hpgl"));
  const std::string answers = "1\nA\nn\nn\ny\nn\nsmall/page.pcl\na\n" + std::string(40, '\n') + "0\n";
  const SplitRun split = RunSplit(folder_, TRINDLEX_PATH, answers);
  EXPECT_EQ(split.run.exitCode, 1) << split.run.output;  // the page could not be written
  EXPECT_TRUE(Contains(split.run.output, "Disk write error\n")) << split.run.output;
  EXPECT_EQ(folder_.Read("small/page.pcl").size(), 0u) << "a partial page is left";
  EXPECT_TRUE(Contains(split.standardError, LeftEmptyLine("trindlex", "small/page.pcl"))) << split.standardError;
}

TEST_F(InPlaceOutput, AnInterruptLeavesTheHpglFileEmpty) {
  Mount("1m", "out.PLT");
  folder_.Write("A.PLT", StrokesPlot(2000));
  const std::string errors = StandardErrorPath("interrupt");
  RunningChild child = StartSplit(folder_, TRINDLEX_PATH, {}, errors);
  // The HP-GL output is open while the PCL questions wait.
  SendChildInput(child, "1\nA\nn\nn\ny\ny\nsmall/out.PLT\n");
  ASSERT_TRUE(WaitForOutput(child, "Output filespec or device for PCL? ")) << ChildOutputSoFar(child);
  ::kill(child.pid, SIGTERM);
  const ChildResult result = WaitChild(child, 30);
  EXPECT_EQ(result.signal, SIGTERM) << result.output;
  EXPECT_EQ(folder_.Read("small/out.PLT").size(), 0u) << "a partial page is left";
  EXPECT_EQ(ReadWholeFile(errors), LeftEmptyLine("trindlex", "small/out.PLT"));
  std::remove(errors.c_str());
}

// A complete page written in place is the page, with nothing said.
TEST_F(InPlaceOutput, ACompletePageIsWrittenInPlace) {
  Mount("1m", "out.PLT");
  folder_.Write("A.PLT", "IN;SP1;PU0,0;PD100,0;");
  const SplitRun split = RunSplit(folder_, TRINDLEX_PATH, TrindlexHpglJob("A", "small/out.PLT") + "0\n");
  EXPECT_EQ(split.run.exitCode, 0) << split.run.output;
  EXPECT_EQ(folder_.Read("small/out.PLT"), "IN;SP1;PU0,0;PD100,0;SP0;");
  EXPECT_EQ(split.standardError, "");
}

}  // namespace
