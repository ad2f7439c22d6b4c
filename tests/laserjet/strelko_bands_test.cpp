// Strelko with its memory held down: the stored vectors walked band by band,
// vectors removed in the band their square ends in, the last band sent only
// down to the lowest row reached, the percentages, a page that does not
// depend on the band's height, and the two memory failures. Every run is
// the whole program in a forked copy of the test, in a scratch folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "laserjet/strelko.h"
#include "print/vector_store.h"
#include "tests/laserjet/laser_script.h"
#include "tests/support/child_runner.h"
#include "tests/support/pcl_decoder.h"
#include "tests/support/scratch_folder.h"

namespace {

// One chunk of the vector store's records.
constexpr std::size_t StoreChunkBytes = VectorChunkBytes;

std::size_t StoreBytes(std::size_t vectors) {
  return (vectors + VectorChunkRecords - 1) / VectorChunkRecords * StoreChunkBytes;
}

class StrelkoBands : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(folder_.path().empty()); }
  ChildResult Run(const std::string& answers, std::size_t memory) {
    return RunLaserInProcess(RunStrelko, LaserProgram::Strelko, folder_, answers, memory);
  }
  // The page of the same job from the real Strelkos, without a ceiling.
  std::string StrelkosPage(const LaserJobScript& job) {
    LaserJobScript reference = job;
    reference.pclName = "strelkos.pcl";
    const ChildResult run = RunProgramIn(folder_, STRELKOS_PATH, RunAnswers(LaserProgram::Strelkos, {reference}));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return folder_.Read("strelkos.pcl");
  }
  ScratchFolder folder_;
};

// The console lines of the band loop, from "Sorting" to " vectors deleted.".
std::string BandLines(const std::string& output) {
  const std::size_t from = output.find("Sorting ");
  const std::size_t to = output.find(" vectors deleted.\n");
  if (from == std::string::npos || to == std::string::npos) return output;
  return output.substr(from, to + 18 - from);
}

// Bands of 5 blocks (1000 rows) from row 112: 112-1111, 1112-2111, ... A
// vector is finished in the band that holds its last row, x2 + thickness - 1.
struct StoreCase {
  const char* label;
  std::string plot;
  int thickness;
  int blocks;
  std::string bandLines;
};

const StoreCase StoreCases[] = {
    // Memory for 20 blocks: the band takes 15, rows 112-3111.
    {"fifteen_blocks_at_most", "SP1;PU0,0;PD10000,0;", 3, 20,
     "Sorting 1 vectors...\nRasterizing...Printing...100% Done\n1 vectors deleted.\n"},
    // Rows 112..3064: drawn in three bands, removed in the third.
    {"line_over_three_bands", "SP1;PU0,0;PD10000,0;", 3, 5,
     "Sorting 1 vectors...\n"
     "Rasterizing...Printing...  0% Done\n"
     "Rasterizing...Printing...  0% Done\n"
     "Rasterizing...Printing...100% Done\n"
     "1 vectors deleted.\n"},
    // Last row 1111, the band's end: removed in the first band.
    {"square_to_the_band_end", "SP1;PU0,0;PD3386,0;", 1, 5,
     "Sorting 1 vectors...\nRasterizing...Printing...100% Done\n1 vectors deleted.\n"},
    // Last row 1112: drawn again in the second band.
    {"square_one_row_further", "SP1;PU0,0;PD3389,0;", 1, 5,
     "Sorting 1 vectors...\nRasterizing...Printing...  0% Done\nRasterizing...Printing...100% Done\n"
     "1 vectors deleted.\n"},
    {"thicker_square_one_row_further", "SP1;PU0,0;PD3386,0;", 2, 5,
     "Sorting 1 vectors...\nRasterizing...Printing...  0% Done\nRasterizing...Printing...100% Done\n"
     "1 vectors deleted.\n"},
    {"one_of_two_finished", "SP1;PU0,0;PD3386,0;PU0,200;PD3389,200;", 1, 5,
     "Sorting 2 vectors...\nRasterizing...Printing... 50% Done\nRasterizing...Printing...100% Done\n"
     "2 vectors deleted.\n"},
    // The second vector begins below the first band (row 1587) and ends it.
    {"vector_below_the_band", "SP1;PU0,0;PD200,0;PU5000,0;PD5200,0;", 1, 5,
     "Sorting 2 vectors...\nRasterizing...Printing... 50% Done\nRasterizing...Printing...100% Done\n"
     "2 vectors deleted.\n"},
};

class StrelkoStore : public StrelkoBands, public testing::WithParamInterface<StoreCase> {};

TEST_P(StrelkoStore, BandsAndRemovedVectors) {
  const StoreCase& c = GetParam();
  folder_.Write("A.PLT", c.plot);
  LaserJobScript job;
  job.files = {{"A"}};
  job.thickness = {c.thickness, 1, 1, 1, 1, 1, 1, 1};
  const ChildResult run = Run(RunAnswers(LaserProgram::Strelko, {job}), MemoryForBlocks(c.blocks, StoreChunkBytes));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(BandLines(run.output), c.bandLines);
  // Whatever the bands, the page of the one-pass reference.
  EXPECT_TRUE(folder_.Read("out.pcl") == StrelkosPage(job)) << "the pages differ";
}

std::string StoreLabel(const testing::TestParamInfo<StoreCase>& info) { return info.param.label; }
INSTANTIATE_TEST_SUITE_P(Store, StrelkoStore, testing::ValuesIn(StoreCases), StoreLabel);

// A thickness of -1 is a 255-dot square. From row 997 (page x 3000), where
// the band of one block begins, it reaches over the band's end at 1196 down
// to row 1251 in the next band, which goes out only down to there.
TEST_F(StrelkoBands, WideSquareIsCutAtTheBandsAndKept) {
  folder_.Write("A.PLT", "SP1;PU3000,1000;PD;");
  LaserJobScript job;
  job.files = {{"A"}};
  job.thickness = {-1, 1, 1, 1, 1, 1, 1, 1};
  const ChildResult run = Run(RunAnswers(LaserProgram::Strelko, {job}), MemoryForBlocks(1, StoreChunkBytes));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(BandLines(run.output),
            "Sorting 1 vectors...\nRasterizing...Printing...  0% Done\nRasterizing...Printing...100% Done\n"
            "1 vectors deleted.\n");
  const PclPage page = DecodePcl(folder_.Read("out.pcl"));
  ASSERT_TRUE(page.errors.empty()) << DescribePclErrors(page);
  std::vector<PclDot> expected;
  for (int r = 997; r <= 1251; ++r)
    for (int c = 295; c <= 549; ++c) expected.push_back({r, c});
  EXPECT_EQ(ListPclDots(page, PclInk::Black), expected);
}

// Room for one chunk of the store: of 280000 vectors the first beyond the
// chunk finds none.
TEST_F(StrelkoBands, NoMemoryForAVector) {
  static_assert(VectorChunkRecords < 280000);
  folder_.Write("MANY.PLT", SeventyThousandSegments() + SeventyThousandSegments() + SeventyThousandSegments() +
                                SeventyThousandSegments());
  LaserJobScript job;
  job.files = {{"MANY"}};
  const ChildResult run = Run(RunAnswers(LaserProgram::Strelko, {job}), StoreChunkBytes + 1000);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output.substr(run.output.rfind("Reading")),
            "Reading HP-GL file #1...\nNot enough memory for storing plot vectors.\n");
  const std::string log = folder_.Read("STRELKO.LOG");
  const std::string line = "Pen # 8 ==>  1\r\nNot enough memory for storing plot vectors.\r\n";
  ASSERT_GE(log.size(), line.size());
  EXPECT_EQ(log.substr(log.size() - line.size()), line);
  EXPECT_FALSE(folder_.Exists("out.pcl"));
}

TEST_F(StrelkoBands, NoMemoryForTheBand) {
  folder_.Write("A.PLT", "SP1;PU0,0;PD1000,0;");
  LaserJobScript job;
  job.files = {{"A"}};
  const ChildResult run = Run(RunAnswers(LaserProgram::Strelko, {job}), MemoryForBlocks(0, StoreChunkBytes));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output.substr(run.output.rfind("Sorting")),
            "Sorting 1 vectors...\nNot enough memory for storing bitmap.\n");
  const std::string log = folder_.Read("STRELKO.LOG");
  const std::string line = "cm.\r\nNot enough memory for storing bitmap.\r\n";
  ASSERT_GE(log.size(), line.size());
  EXPECT_EQ(log.substr(log.size() - line.size()), line);
  EXPECT_FALSE(folder_.Exists("out.pcl"));
}

// The percentages of 70000 vectors over bands of 400 rows: rows 171..3036
// take eight bands; each percentage is at most 100, none falls, the last
// is 100, and every vector is removed.
TEST_F(StrelkoBands, SeventyThousandVectorsInEightBands) {
  folder_.Write("MANY.PLT", SeventyThousandSegments());
  LaserJobScript job;
  job.files = {{"MANY"}};
  job.thickness = {2, 1, 1, 1, 1, 1, 1, 1};
  const ChildResult run = Run(RunAnswers(LaserProgram::Strelko, {job}), MemoryForBlocks(2, StoreBytes(70000)));
  ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 3000);
  const std::string lines = BandLines(run.output);
  EXPECT_EQ(lines.substr(0, 21), "Sorting 70000 vectors");
  EXPECT_NE(lines.find("\n70000 vectors deleted.\n"), std::string::npos);
  // Each band's line: "Rasterizing...Printing...", 3 columns, "% Done".
  std::vector<int> percentages;
  const std::string band = "Rasterizing...Printing...";
  for (std::size_t at = lines.find(band); at != std::string::npos; at = lines.find(band, at + 1)) {
    EXPECT_EQ(lines.substr(at + band.size() + 3, 7), "% Done\n");
    percentages.push_back(std::stoi(lines.substr(at + band.size(), 3)));
  }
  ASSERT_EQ(percentages.size(), 8u) << lines;
  for (std::size_t i = 0; i < percentages.size(); ++i) {
    EXPECT_GE(percentages[i], i == 0 ? 0 : percentages[i - 1]) << lines;
    EXPECT_LE(percentages[i], 100) << lines;
  }
  EXPECT_EQ(percentages.back(), 100);
  EXPECT_LT(percentages.front(), 100);
  EXPECT_TRUE(folder_.Read("out.pcl") == StrelkosPage(job)) << "the pages differ";
}

// The page of a plot does not depend on the band's height: Strelko in
// bands of one, two and five blocks prints what the real Strelkos prints in
// its band passes.
class StrelkoPlots : public StrelkoBands, public testing::WithParamInterface<PlotJob> {};

TEST_P(StrelkoPlots, PageDoesNotDependOnTheBand) {
  for (const LaserFile& f : GetParam().files)
    folder_.Write(f.spec, ReadWholeFile(std::string(LASER_DATA_DIR) + "/" + f.spec));
  LaserJobScript job;
  job.files = GetParam().files;
  job.mode = GetParam().mode;
  job.thickness = GetParam().thickness;
  const std::string expected = StrelkosPage(job);
  const PclPage page = DecodePcl(expected);
  const std::vector<PclDot> dots = ListPclDots(page, PclInk::Black);
  ASSERT_FALSE(dots.empty());
  // Relative pages are decoded from row 0: only the span counts here.
  const int rows = dots.back().row - dots.front().row + 1;

  // How many vectors the store must hold.
  const ChildResult unlimited = Run(RunAnswers(LaserProgram::Strelko, {job}), 0);
  ASSERT_EQ(unlimited.exitCode, 0) << unlimited.output;
  const std::size_t sorting = unlimited.output.find("Sorting ");
  ASSERT_NE(sorting, std::string::npos);
  const std::size_t vectors = std::stoul(unlimited.output.substr(sorting + 8));
  for (int blocks : {1, 2, 5}) {
    SCOPED_TRACE(std::to_string(blocks) + " blocks");
    const ChildResult run = Run(RunAnswers(LaserProgram::Strelko, {job}), MemoryForBlocks(blocks, StoreBytes(vectors)));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(folder_.Read("out.pcl") == expected) << "the pages differ";
    const int bandRows = 200 * blocks;
    EXPECT_EQ(CountOf(run.output, "Rasterizing...Printing..."),
              static_cast<std::size_t>((rows + bandRows - 1) / bandRows));
  }
}

std::string PlotLabel(const testing::TestParamInfo<PlotJob>& info) { return info.param.label; }
INSTANTIATE_TEST_SUITE_P(Plots, StrelkoPlots, testing::ValuesIn(PlotJobs), PlotLabel);

}  // namespace
