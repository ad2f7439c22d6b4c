// Strelkos with its band memory held down: as many passes as the band
// needs to cover the plot from its topmost row down to its maximum row,
// each pass rereading every file, and a page that does not depend on the
// band's height. Every run is the whole program in a forked copy of the
// test, in a scratch folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "laserjet/strelkos.h"
#include "tests/laserjet/laser_script.h"
#include "tests/support/child_runner.h"
#include "tests/support/pcl_decoder.h"
#include "tests/support/scratch_folder.h"

namespace {

std::string Esc(const std::string& text) { return "\x1b" + text; }

const std::string AbsoluteStart =
    Esc("E") + Esc("&l0O") + Esc("&l1X") + Esc("&l1H") + Esc("*t300R") + Esc("&l0E") + Esc("&a1L");
const std::string AbsoluteEnd = Esc("*rB") + "\x0c" + Esc("E");

class StrelkosBands : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(folder_.path().empty()); }
  ChildResult Run(const std::string& answers, int blocks) {
    return RunLaserInProcess(RunStrelkos, LaserProgram::Strelkos, folder_, answers, MemoryForBlocks(blocks));
  }
  ScratchFolder folder_;
};

// One line down the page (along x, in column 0) from startX to endX with
// pen 1 of thickness t. The band begins at the plot's topmost row; a pass is
// made as long as the next band starts at or above the maximum row r1 + t.
struct LineCase {
  const char* label;
  int startX, endX, thickness, blocks;
  int passes;
  int firstRow, lastRow;  // of the dots
};

const LineCase LineCases[] = {
    // Rows 112..3064 in bands 112-1111, 1112-2111 and 2112-3111.
    {"down_the_page_in_five_blocks", 0, 10000, 3, 5, 3, 112, 3064},
    {"down_the_page_in_fourteen_blocks", 0, 10000, 3, 14, 2, 112, 3064},
    {"down_the_page_in_one_block", 0, 10000, 3, 1, 15, 112, 3064},
    // Memory for 20 blocks: the band takes 14, 2800 rows.
    {"fourteen_blocks_at_most", 0, 10000, 3, 20, 2, 112, 3064},
    // Row 1111 is the band's last: the maximum row 1112 is the next band's
    // first, so a second pass reads the file again and sends nothing.
    {"maximum_row_on_the_next_band", 0, 3386, 1, 5, 2, 112, 1111},
    {"square_to_the_band_end", 0, 3383, 2, 5, 2, 112, 1111},
    {"ends_above_the_band_end", 0, 3383, 1, 5, 1, 112, 1110},
    {"one_row_into_the_next_band", 0, 3389, 1, 5, 2, 112, 1112},
    // The band starts at row 702, where the plot begins: 702..1701.
    {"band_from_the_plot_top", 2000, 3720, 1, 5, 1, 702, 1209},
};

class StrelkosLines : public StrelkosBands, public testing::WithParamInterface<LineCase> {};

TEST_P(StrelkosLines, PassesCoverThePlot) {
  const LineCase& c = GetParam();
  folder_.Write("A.PLT", "SP1;PU" + std::to_string(c.startX) + ",0;PD" + std::to_string(c.endX) + ",0;");
  LaserJobScript job;
  job.files = {{"A"}};
  job.thickness = {c.thickness, 1, 1, 1, 1, 1, 1, 1};
  const ChildResult run = Run(RunAnswers(LaserProgram::Strelkos, {job}), c.blocks);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(CountOf(run.output, "Pass No. "), static_cast<std::size_t>(c.passes));
  // An empty line before each pass; the first ends the "Processing" line.
  for (int pass = 1; pass <= c.passes; ++pass)
    EXPECT_NE(run.output.find((pass == 1 ? "Processing 1 vectors...\n" : "Printing...\n\n") +
                              std::string("Pass No. ") + std::to_string(pass) +
                              "\nReading HP-GL file #1...\nPrinting...\n"),
              std::string::npos)
        << pass;
  EXPECT_NE(run.output.find("Printing...\nBitmap Output in out.pcl\n"), std::string::npos);
  // The survey pass and one pass per band.
  EXPECT_EQ(CountOf(run.output, "Reading HP-GL file #1..."), static_cast<std::size_t>(c.passes + 1));

  // One transfer of one byte per row; positioned once, at the first.
  std::string rows;
  const char dots = static_cast<char>(0xFF << (8 - c.thickness));
  for (int r = c.firstRow; r <= c.lastRow; ++r) rows += Esc("*b1W") + dots;
  EXPECT_TRUE(folder_.Read("out.pcl") ==
              AbsoluteStart + Esc("*p" + std::to_string(c.firstRow) + "y0X") + Esc("*r1A") + rows + AbsoluteEnd)
      << "the page is not rows " << c.firstRow << " to " << c.lastRow;
}

std::string LineLabel(const testing::TestParamInfo<LineCase>& info) { return info.param.label; }
INSTANTIATE_TEST_SUITE_P(Lines, StrelkosLines, testing::ValuesIn(LineCases), LineLabel);

TEST_F(StrelkosBands, NoBlockForTheBand) {
  folder_.Write("A.PLT", "SP1;PU0,0;PD1000,0;");
  LaserJobScript job;
  job.files = {{"A"}};
  const ChildResult run = Run(RunAnswers(LaserProgram::Strelkos, {job}), 0);
  EXPECT_EQ(run.exitCode, 1);
  // "Processing" has no line end of its own: the failure ends its line.
  EXPECT_EQ(run.output.substr(run.output.rfind("Reading")),
            "Reading HP-GL file #1...\nPlot (Width,Height) = ( 0.00, 2.50) cm.\n"
            "Processing 1 vectors...Not enough memory for storing bitmap.\n");
  const std::string line = "Not enough memory for storing bitmap.";
  const std::string log = folder_.Read("STRELKOS.LOG");
  ASSERT_GE(log.size(), line.size() + 2);
  EXPECT_EQ(log.substr(log.size() - line.size() - 2), line + "\r\n");
  EXPECT_EQ(run.output.find("Pass No."), std::string::npos);
  EXPECT_FALSE(folder_.Exists("out.pcl"));
}

// The page of a plot does not depend on the band's height: Strelkos in
// bands of one, two and five blocks prints what the real Strelko prints
// from its sorted store.
class StrelkosPlots : public StrelkosBands, public testing::WithParamInterface<PlotJob> {};

TEST_P(StrelkosPlots, PageDoesNotDependOnTheBand) {
  for (const LaserFile& f : GetParam().files)
    folder_.Write(f.spec, ReadWholeFile(std::string(LASER_DATA_DIR) + "/" + f.spec));
  LaserJobScript job;
  job.files = GetParam().files;
  job.mode = GetParam().mode;
  job.thickness = GetParam().thickness;
  job.pclName = "strelko.pcl";
  const ChildResult reference = RunProgramIn(folder_, STRELKO_PATH, RunAnswers(LaserProgram::Strelko, {job}));
  ASSERT_EQ(reference.exitCode, 0) << reference.output;
  const std::string expected = folder_.Read("strelko.pcl");
  const PclPage page = DecodePcl(expected);
  const std::vector<PclDot> dots = ListPclDots(page, PclInk::Black);
  ASSERT_FALSE(dots.empty());
  // Relative pages are decoded from row 0: only the span counts here.
  const int topRow = dots.front().row, maximumRow = dots.back().row + 1;

  job.pclName = "out.pcl";
  for (int blocks : {1, 2, 5}) {
    SCOPED_TRACE(std::to_string(blocks) + " blocks");
    const ChildResult run = Run(RunAnswers(LaserProgram::Strelkos, {job}), blocks);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(folder_.Read("out.pcl") == expected) << "the pages differ";
    const int bandRows = 200 * blocks;
    EXPECT_EQ(CountOf(run.output, "Pass No. "), static_cast<std::size_t>((maximumRow - topRow) / bandRows + 1));
  }
}

std::string PlotLabel(const testing::TestParamInfo<PlotJob>& info) { return info.param.label; }
INSTANTIATE_TEST_SUITE_P(Plots, StrelkosPlots, testing::ValuesIn(PlotJobs), PlotLabel);

}  // namespace
