// Whole plots through the real strelkos and strelko: both programs print the
// same page and write the same HP-GL file; the page, decoded, holds ink
// exactly along the segments of that HP-GL file; and a plot of more vectors
// than 16 bits count goes through whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "tests/laserjet/laser_script.h"
#include "tests/support/child_runner.h"
#include "tests/support/pcl_decoder.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/vector_coverage.h"

namespace {

class LaserPlots : public testing::TestWithParam<PlotJob> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    for (const LaserFile& f : GetParam().files)
      folder_.Write(f.spec, ReadWholeFile(std::string(LASER_DATA_DIR) + "/" + f.spec));
  }
  // The job with both outputs; the page and the HP-GL file are named after
  // the program.
  ChildResult Print(LaserProgram program, const std::string& path, const std::vector<std::string>& arguments = {}) {
    LaserJobScript job;
    job.files = GetParam().files;
    job.hpgl = true;
    job.mode = GetParam().mode;
    job.thickness = GetParam().thickness;
    job.pclName = std::string(ProgramName(program)) + ".pcl";
    job.hpglName = std::string(ProgramName(program)) + ".plt";
    return RunProgramIn(folder_, path, RunAnswers(program, {job}), arguments);
  }
  ScratchFolder folder_;
};

std::string JobLabel(const testing::TestParamInfo<PlotJob>& info) { return info.param.label; }

TEST_P(LaserPlots, BothProgramsPrintTheSamePage) {
  const ChildResult strelkos = Print(LaserProgram::Strelkos, STRELKOS_PATH);
  const ChildResult strelko = Print(LaserProgram::Strelko, STRELKO_PATH);
  ASSERT_EQ(strelkos.exitCode, 0) << strelkos.output;
  ASSERT_EQ(strelko.exitCode, 0) << strelko.output;
  const std::string hpgl = folder_.Read("strelkos.plt");
  ASSERT_FALSE(hpgl.empty());
  // The premise of the comparison: the page lies at non-negative
  // coordinates, where the two programs' extents agree.
  ASSERT_EQ(hpgl.find("PU-"), std::string::npos);
  ASSERT_EQ(hpgl.find("PD-"), std::string::npos);
  ASSERT_EQ(hpgl.find(",-"), std::string::npos);
  EXPECT_EQ(folder_.Read("strelko.plt"), hpgl);
  const std::string page = folder_.Read("strelkos.pcl");
  EXPECT_GT(page.size(), 1000u);
  EXPECT_TRUE(folder_.Read("strelko.pcl") == page) << "the pages differ";

  // The same count of vectors, and as many as the HP-GL file has segments.
  const std::size_t segments = SegmentsFromHpgl(hpgl, GetParam().thickness).size();
  EXPECT_NE(strelkos.output.find("Processing " + std::to_string(segments) + " vectors..."), std::string::npos);
  EXPECT_NE(strelko.output.find("Sorting " + std::to_string(segments) + " vectors..."), std::string::npos);
  EXPECT_NE(strelko.output.find("\n" + std::to_string(segments) + " vectors deleted."), std::string::npos);
}

// Both programs draw on every processor the run has; held to one, each
// prints the very same page and console.
TEST_P(LaserPlots, OneProcessorPrintsWhatAllPrint) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "a single processor";
  for (const LaserProgram program : {LaserProgram::Strelkos, LaserProgram::Strelko}) {
    const std::string path = program == LaserProgram::Strelkos ? STRELKOS_PATH : STRELKO_PATH;
    const std::string name = ProgramName(program);
    const ChildResult all = Print(program, path);
    ASSERT_EQ(all.exitCode, 0) << all.output;
    const std::string page = folder_.Read(name + ".pcl");
    ASSERT_GT(page.size(), 1000u);
    const ChildResult one = Print(program, "/usr/bin/taskset", {"-c", "0", path});
    ASSERT_EQ(one.exitCode, 0) << one.output;
    EXPECT_TRUE(folder_.Read(name + ".pcl") == page) << name << ": the pages differ";
    EXPECT_EQ(OutputWithoutTimes(one.output), OutputWithoutTimes(all.output)) << name;
  }
}

// The decoder knows nothing of the programs: every dot of the page lies in
// the sweep of a segment's pen square, and every segment is inked all along.
TEST_P(LaserPlots, PrintedDotsFollowTheSegments) {
  const ChildResult run = Print(LaserProgram::Strelko, STRELKO_PATH);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const bool relative = std::string(GetParam().mode) == "R";
  const std::vector<CoverageSegment> segments =
      SegmentsFromHpgl(folder_.Read("strelko.plt"), GetParam().thickness);
  ASSERT_FALSE(segments.empty());
  PclDecodeOptions options;
  if (relative) {
    // The printer's cursor is taken to stand at the plot's top left corner.
    options.startRow = options.startColumn = 1 << 30;
    for (const CoverageSegment& s : segments) {
      options.startRow = std::min({options.startRow, s.row0, s.row1});
      options.startColumn = std::min({options.startColumn, s.col0, s.col1});
    }
  }
  const PclPage page = DecodePcl(folder_.Read("strelko.pcl"), options);
  ASSERT_TRUE(page.errors.empty()) << DescribePclErrors(page);
  EXPECT_EQ(page.log.implicitStarts, 0);
  EXPECT_EQ(page.log.implicitEnds, 0);
  EXPECT_EQ(page.log.ignoredSettings, 0);
  EXPECT_EQ(page.log.rowsAfterFormFeed, 0u);
  EXPECT_EQ(page.log.resets, relative ? 0 : 2);
  EXPECT_EQ(page.log.formFeeds, relative ? 0 : 1);
  const CoverageReport report = CheckVectorCoverage(PclPlaneOf(page, PclInk::Black), segments);
  EXPECT_TRUE(CoverageClean(report)) << DescribeCoverage(report);
  EXPECT_EQ(report.segmentsChecked, segments.size());
}

INSTANTIATE_TEST_SUITE_P(Plots, LaserPlots, testing::ValuesIn(PlotJobs), JobLabel);

TEST(LaserManyVectors, CountsAreWrittenInFull) {
  ScratchFolder folder;
  folder.Write("MANY.PLT", SeventyThousandSegments());
  LaserJobScript job;
  job.files = {{"MANY"}};
  job.thickness = {2, 1, 1, 1, 1, 1, 1, 1};
  const ChildResult strelkos =
      RunProgramIn(folder, STRELKOS_PATH, RunAnswers(LaserProgram::Strelkos, {job}));
  ASSERT_EQ(strelkos.exitCode, 0) << strelkos.output.substr(0, 2000);
  EXPECT_NE(strelkos.output.find("Processing 70000 vectors..."), std::string::npos);
  const std::string strelkosPage = folder.Read("out.pcl");

  const ChildResult strelko = RunProgramIn(folder, STRELKO_PATH, RunAnswers(LaserProgram::Strelko, {job}));
  ASSERT_EQ(strelko.exitCode, 0) << strelko.output.substr(0, 2000);
  EXPECT_NE(strelko.output.find("\nSorting 70000 vectors...\n"), std::string::npos);
  EXPECT_NE(strelko.output.find("\n70000 vectors deleted.\n"), std::string::npos);
  // Rows 171 to 3036 fit one band of 3000 rows.
  EXPECT_EQ(CountOf(strelko.output, "Rasterizing...Printing..."), 1u);
  EXPECT_NE(strelko.output.find("Rasterizing...Printing...100% Done\n"), std::string::npos);
  EXPECT_TRUE(folder.Read("out.pcl") == strelkosPage) << "the pages differ";
  const PclPage page = DecodePcl(strelkosPage);
  EXPECT_TRUE(page.errors.empty()) << DescribePclErrors(page);
  EXPECT_TRUE(PclDotAt(page, PclInk::Black, 171, 0));
}

}  // namespace
