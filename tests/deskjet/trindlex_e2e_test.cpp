// End-to-end tests of the real trindlex binary: scripted answers in a
// scratch folder, its console, run log, HP-GL file and PCL page read back;
// the page decoded by a PCL decoder that knows nothing of our encoder.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_runner.h"
#include "tests/support/page_segments.h"
#include "tests/support/pcl_decoder.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/vector_coverage.h"

namespace {

const std::string Esc = "\x1b";

// One job of files at their default placements, no preview, the given
// output answers; pen keys as typed in the pen dialog.
std::string PlainJob(const std::vector<std::string>& files, bool pcl, bool hpgl, const std::string& pclName = "page.pcl",
                     const std::string& penKeys = "") {
  std::string answers = std::to_string(files.size()) + "\n";
  for (const std::string& f : files) answers += f + "\n";
  for (std::size_t i = 0; i < files.size(); ++i) answers += "n\n";
  answers += "n\n";
  answers += pcl ? "y\n" : "n\n";
  answers += hpgl ? "y\n" : "n\n";
  if (hpgl) answers += "page\n";
  if (pcl) answers += pclName + "\na\n" + penKeys;
  return answers;
}

// Enter for thickness and colour of up to 20 pens; the dialog takes what it
// asks and the job count reads past the empty lines that are left.
const std::string EnterForEveryPen = std::string(40, '\n');

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class TrindlexRun : public ::testing::Test {
 protected:
  ChildResult Run(const std::string& answers) { return RunProgramIn(folder, TRINDLEX_PATH, answers); }
  ScratchFolder folder;
};

TEST_F(TrindlexRun, TwoFilesWithBothOutputs) {
  folder.Write("A.PLT", "IN;SP1;PU0,0;PD400,0;");
  folder.Write("B.PLT", "SP2;PU0,400;PD0,800;");
  // File 2 moves to (1, 2) cm; pen 1 gets thickness 2 and cyan, pen 2 the
  // defaults 4 and K.
  const std::string answers = "2\nA\nB\nn\ny\n100\n0\n1 2\nn\ny\ny\npage\npage.pcl\na\n2c\n\n0\n";
  const ChildResult run = Run(answers);
  ASSERT_TRUE(run.exited) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;

  // The page as HP-GL: file 2's moves land 400 and 800 units further on.
  EXPECT_EQ(folder.Read("page.PLT"), "IN;SP1;PU0,0;PD400,0;SP2;PU400,1200;PD400,1600;SP0;");

  EXPECT_EQ(folder.Read("Trindle.LOG"),
            CrLfLines({"   2 files on one page.", "A.PLT", "B.PLT", "For FileSpec #1:", "Scaling factor =  100.0%",
                       "Angle of rotation =  0.000 degrees", "Position of origin = ( 0.00, 0.00) cm",
                       "For FileSpec #2:", "Scaling factor =  100.0%", "Angle of rotation =  0.000 degrees",
                       "Position of origin = ( 1.00, 2.00) cm", "HP-GL output in page.PLT", "Bitmap Output in page.pcl",
                       "Mode = a", "Pen # 1 ==>  2C", "Pen # 2 ==>  4K", "Plot (Width,Height) = ( 4.00, 1.00) cm."}));

  for (const char* line : {"Reading HP-GL file #1...\nReading HP-GL file #2...\n", "2 pens used.",
                           "Plot (Width,Height) = ( 4.00, 1.00) cm.\nSorting 2 vectors...\n",
                           "Rasterizing...Printing...100% Done\nBitmap Output in page.pcl\nHP-GL output in page.PLT\n",
                           "Log in Trindle.LOG\nElapsed time: 0 min, "})
    EXPECT_TRUE(Contains(run.output, line)) << line << "\n---\n" << run.output;

  const std::string pcl = folder.Read("page.pcl");
  // The job start in absolute mode: both origins' minimum is (0, 0) and so
  // are the plot's minima.
  const std::string start = Esc + "E" + Esc + "&l0O" + Esc + "&l1X" + Esc + "&l1H" + Esc + "*t300R" + Esc + "*r3U" +
                            Esc + "*r2280S" + Esc + "*b1M" + Esc + "*p0x0Y" + Esc + "*p-0x-0Y" + Esc + "&l0E" + Esc +
                            "&a1L" + Esc + "*r1A";
  ASSERT_EQ(pcl.substr(0, start.size()), start);
  // Row 0: cyan columns 0 and 1 (complemented 0x3F, then 284 x 0xFF as 256
  // and 28), blank magenta and yellow.
  const std::string blank = std::string("\xff\xff\x1c\xff", 4);
  const std::string row0 = Esc + "*b6V" + std::string("\x00\x3f\xff\xff\x1b\xff", 6) + Esc + "*b4V" + blank + Esc +
                           "*b4W" + blank;
  EXPECT_EQ(pcl.substr(start.size(), row0.size()), row0);
  const std::string end = Esc + "*rB" + Esc + "*b0M" + "\x0c" + Esc + "E";
  ASSERT_GE(pcl.size(), end.size());
  EXPECT_EQ(pcl.substr(pcl.size() - end.size()), end);

  // Every dot: pen 1 stamps 2 x 2 squares every 2 rows from row 0 to 118
  // (rows 0..119, columns 0..1, cyan only); pen 2 stamps 4 x 4 black squares
  // every 4 columns from 354 to 470 on row 118 (rows 118..121, columns
  // 354..473, all planes). Rows 0..121 are sent.
  const PclPage page = DecodePcl(pcl, {.strict = true});
  ASSERT_TRUE(page.errors.empty()) << DescribePclErrors(page);
  EXPECT_EQ(page.log.rasterRows.size(), 122u);
  EXPECT_EQ(CountPclDots(page, PclInk::Cyan), 240u + 4 * 120);
  EXPECT_EQ(CountPclDots(page, PclInk::Magenta), 4u * 120);
  EXPECT_EQ(CountPclDots(page, PclInk::Yellow), 4u * 120);
  for (int r = 0; r < 120; ++r) EXPECT_TRUE(PclDotAt(page, PclInk::Cyan, r, 0) && PclDotAt(page, PclInk::Cyan, r, 1));
  for (PclInk ink : {PclInk::Cyan, PclInk::Magenta, PclInk::Yellow})
    for (int r = 118; r < 122; ++r)
      for (int c : {354, 400, 473}) EXPECT_TRUE(PclDotAt(page, ink, r, c)) << r << "," << c;
}

TEST_F(TrindlexRun, PageCoordinatesAreRoundedToUnitsAndThenToDots) {
  // At half size the draw ends at page x 200.5: 201 units, and 201 x 0.295
  // = 59.295 dots, row 59. A pen of one dot in black.
  folder.Write("A.PLT", "SP1;PU0,0;PD401,0;");
  const ChildResult run = Run("1\nA\ny\n50\n0\n0 0\nn\ny\ny\npage\npage.pcl\na\n1\n\n0\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(folder.Read("page.PLT"), "SP1;PU0,0;PD201,0;SP0;");
  const PclPage page = DecodePcl(folder.Read("page.pcl"), {.strict = true});
  ASSERT_TRUE(page.errors.empty()) << DescribePclErrors(page);
  EXPECT_EQ(page.log.rasterRows.size(), 60u);
  EXPECT_EQ(CountPclDots(page, PclInk::Yellow), 60u);
  for (int r = 0; r < 60; ++r) EXPECT_TRUE(PclDotAt(page, PclInk::Yellow, r, 0)) << "row " << r;
}

TEST_F(TrindlexRun, ZeroFilesEndsTheRunWithAnEmptyLog) {
  const ChildResult run = Run("0\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(folder.Read("Trindle.LOG"), "");
  EXPECT_TRUE(Contains(run.output, "Trindlex -- Version 1.0a\nProgram to print HP-GL images on HP DeskJet.\n"));
  EXPECT_TRUE(Contains(run.output, "(Enter <0> to stop): Log in Trindle.LOG\nElapsed time: 0 min, 0 sec.\n"))
      << run.output;
}

TEST_F(TrindlexRun, NoOutputSkipsTheJobAndHpglAloneReadsEachFileTwice) {
  folder.Write("A.PLT", "SP1;PD100,0;");
  ChildResult run = Run(PlainJob({"A"}, false, false) + PlainJob({"A"}, false, true) + "0\n");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // The skipped job logs only the dialog's lines; the second job's settings follow.
  EXPECT_EQ(folder.Read("Trindle.LOG"),
            CrLfLines({"   1 files on one page.", "A.PLT", "   1 files on one page.", "A.PLT", "For FileSpec #1:",
                       "Scaling factor =  100.0%", "Angle of rotation =  0.000 degrees",
                       "Position of origin = ( 0.00, 0.00) cm", "HP-GL output in page.PLT"}));
  EXPECT_TRUE(Contains(run.output, "Reading HP-GL file #1...\nReading HP-GL file #1...\nHP-GL output in page.PLT\n"));
  EXPECT_FALSE(Contains(run.output, "Output filespec or device for PCL?"));
  EXPECT_EQ(folder.Read("page.PLT"), "SP1;PD100,0;SP0;");
}

TEST_F(TrindlexRun, TransformedHpglOfTheExamples) {
  struct Case {
    const char* plot;
    const char* placement;  // answers after "Do you want to change...": empty for none
    std::string expected;
  };
  const Case cases[] = {
      {"IN;SP1;PU0,0;PD100,0;", "", "IN;SP1;PU0,0;PD100,0;SP0;"},
      {"SP0;PU100,100;SP1;PD200,200;", "", "SP0;SP1;PD200,200;SP0;"},
      // A quarter turn: plot x becomes page y.
      {"SP1;PU0,0;PD100,0;", "y\n100\n90\n0 0\n", "SP1;PU0,0;PD0,100;SP0;"},
      // Pen 25 is echoed as the file gives it.
      {"SP25;PD10,0;", "", "SP25;PD10,0;SP0;"},
      {"VS5;VS;", "", "VS 5.0;VS38.1;SP0;"},
      {"\x1b.I81;;17:\x1b.YIP;DF;", "", "\x1b.I81;;17:\x1b.YIP250,279,10250,7479;DF;SP0;"},
      {"PU100,100;PD200,200;", "", "SP0;"},
  };
  for (const Case& c : cases) {
    folder.Write("A.PLT", c.plot);
    std::string placement = *c.placement ? c.placement : "n\n";
    const ChildResult run = Run("1\nA\n" + placement + "n\nn\ny\npage\n0\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(folder.Read("page.PLT"), c.expected) << "plot " << c.plot;
  }
}

TEST_F(TrindlexRun, AFileWithoutPensListsTheColoursAndAsksNoPen) {
  folder.Write("A.PLT", "PD100,100;");
  const ChildResult run = Run(PlainJob({"A"}, true, false) + "0\n");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(Contains(run.output, "0 pens used.")) << run.output;
  EXPECT_FALSE(Contains(run.output, "For pen "));
  EXPECT_TRUE(Contains(run.output, "Sorting 0 vectors...\nRasterizing...Printing...100% Done\n")) << run.output;
  // One blank row between the job start and end.
  const PclPage page = DecodePcl(folder.Read("page.pcl"), {.strict = true});
  EXPECT_TRUE(page.errors.empty()) << DescribePclErrors(page);
  EXPECT_EQ(page.log.rasterRows.size(), 1u);
}

// A plot of `segments` short draws in one pen, row after row.
std::string ManySegments(int segments) {
  std::string plot = "SP1;PU5,5;";
  for (int i = 0; i < segments; ++i)
    plot += "PD" + std::to_string((i / 100) * 10) + "," + std::to_string((i % 100) * 70 + (i % 2) * 35) + ";";
  return plot;
}

TEST_F(TrindlexRun, MoreVectorsThanSixteenBitsCount) {
  folder.Write("A.PLT", ManySegments(70000));
  const ChildResult run = Run(PlainJob({"A"}, true, false, "page.pcl", EnterForEveryPen) + "0\n");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(Contains(run.output, "Sorting 70000 vectors...")) << run.output;
  EXPECT_TRUE(Contains(run.output, "100% Done\nBitmap Output in page.pcl")) << run.output;
  const PclPage page = DecodePcl(folder.Read("page.pcl"), {.strict = true});
  EXPECT_TRUE(page.errors.empty()) << DescribePclErrors(page);
  // The last row plotted is x = 6990 units: row round(2062.05) plus the pen.
  EXPECT_EQ(page.log.rasterRows.size(), 2062u + 4);
}

// Segments of the job's HP-GL output in page dots as an absolute page
// places them: the raster's row 0 is page dot 0, moved back by the plot's
// minima (trunc(minimum x 0.295) dots) so that its top left corner stands at
// the origin.
std::vector<CoverageSegment> DotSegments(const std::string& hpgl, int width) {
  const std::vector<PageSegmentRecord> records = ReadPageSegments(hpgl);
  int minX = 65535, minY = 65535;
  for (const PageSegmentRecord& s : records) {
    if (s.pen <= 0) continue;
    minX = std::min({minX, s.x0, s.x1});
    minY = std::min({minY, s.y0, s.y1});
  }
  const int rowShift = static_cast<int>(std::trunc(minX * 0.295));
  const int columnShift = static_cast<int>(std::trunc(minY * 0.295));
  auto dots = [](int units) { return static_cast<int>(std::lround(units * 0.295)); };
  std::vector<CoverageSegment> segments;
  for (const PageSegmentRecord& s : records) {
    if (s.pen <= 0) continue;
    segments.push_back({dots(s.x0) - rowShift, dots(s.y0) - columnShift, dots(s.x1) - rowShift,
                        dots(s.y1) - columnShift, width});
  }
  return segments;
}

TEST_F(TrindlexRun, RealPlotsArePrintedDotForDotWhereTheirVectorsGo) {
  for (const char* name : {"gp-lines.hpgl", "gp-dashed.hpgl", "pu-pic-v1.hpgl", "pu-graph-v1.hpgl"}) {
    folder.Write("plot.hpgl", ReadWholeFile(std::string(TEST_DATA_DIR) + "/" + name));
    const ChildResult run = Run(PlainJob({"plot.hpgl"}, true, true, "page.pcl", EnterForEveryPen) + "0\n");
    ASSERT_EQ(run.exitCode, 0) << name << "\n" << run.output;
    const PclPage page = DecodePcl(folder.Read("page.pcl"), {.strict = true});
    ASSERT_TRUE(page.errors.empty()) << name << ": " << DescribePclErrors(page);
    // Every pen is black (thickness 4): all three planes carry the page.
    const std::vector<CoverageSegment> segments = DotSegments(folder.Read("page.PLT"), 4);
    ASSERT_GT(segments.size(), 100u) << name;
    // The walk stamps every 4 dots: a step between stamps is within the
    // square of the stamp before it, so one pen width of tolerance.
    const CoverageReport report = CheckVectorCoverage(PclPlaneOf(page, PclInk::Cyan), segments, {.tolerance = 4});
    EXPECT_TRUE(CoverageClean(report)) << name << ": " << DescribeCoverage(report);
    EXPECT_EQ(CountPclDots(page, PclInk::Cyan), CountPclDots(page, PclInk::Magenta)) << name;
    EXPECT_EQ(CountPclDots(page, PclInk::Cyan), CountPclDots(page, PclInk::Yellow)) << name;
  }
}

// The page's bands are drawn on every processor the run has; held to one,
// trindlex prints the very same page and console.
TEST_F(TrindlexRun, OneProcessorPrintsWhatAllPrint) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "a single processor";
  for (const char* name : {"gp-lines.hpgl", "pu-waves-v1.hpgl", "pu-tek-usmap-v1.hpgl"})
    folder.Write(name, ReadWholeFile(std::string(TEST_DATA_DIR) + "/" + name));
  const std::string answers =
      PlainJob({"gp-lines.hpgl", "pu-waves-v1.hpgl", "pu-tek-usmap-v1.hpgl"}, true, false, "page.pcl",
               EnterForEveryPen) +
      "0\n";
  const ChildResult all = Run(answers);
  ASSERT_EQ(all.exitCode, 0) << all.output;
  const std::string page = folder.Read("page.pcl");
  ASSERT_GT(page.size(), 10000u);
  const ChildResult one = RunProgramIn(folder, "/usr/bin/taskset", answers, {"-c", "0", TRINDLEX_PATH});
  ASSERT_EQ(one.exitCode, 0) << one.output;
  EXPECT_TRUE(folder.Read("page.pcl") == page) << "the pages differ";
  EXPECT_EQ(OutputWithoutTimes(one.output), OutputWithoutTimes(all.output));
}

TEST_F(TrindlexRun, APipeCommandReceivesTheSameBytesAsAFile) {
  folder.Write("A.PLT", ReadWholeFile(std::string(TEST_DATA_DIR) + "/gp-polar.hpgl"));
  ASSERT_EQ(Run(PlainJob({"A"}, true, false, "page.pcl", EnterForEveryPen) + "0\n").exitCode, 0);
  const ChildResult piped = Run(PlainJob({"A"}, true, false, "|cat > piped.pcl", EnterForEveryPen) + "0\n");
  EXPECT_EQ(piped.exitCode, 0) << piped.output;
  EXPECT_TRUE(Contains(piped.output, "Bitmap Output in |cat > piped.pcl"));
  const std::string file = folder.Read("page.pcl");
  EXPECT_GT(file.size(), 10000u);
  EXPECT_TRUE(folder.Read("piped.pcl") == file);
}

TEST_F(TrindlexRun, AFailingPipeCommandIsReportedNotSuccess) {
  folder.Write("A.PLT", "SP1;PD100,100;");
  const ChildResult run = Run(PlainJob({"A"}, true, false, "|cat >/dev/null; exit 3", EnterForEveryPen) + "0\n");
  EXPECT_NE(run.exitCode, 0) << run.output;
  EXPECT_TRUE(Contains(run.output, "Runtime error 5: ")) << run.output;
  EXPECT_FALSE(Contains(run.output, "Bitmap Output in")) << run.output;
  // What was logged before stays.
  EXPECT_TRUE(Contains(folder.Read("Trindle.LOG"), "Bitmap Output in |cat >/dev/null; exit 3\r\n"));
}

TEST_F(TrindlexRun, AFullDiskStopsWithDiskWriteErrorAndKeepsTheLog) {
  folder.Write("A.PLT", "SP1;PD100,100;");
  const ChildResult run = Run(PlainJob({"A"}, true, true, "/dev/full", EnterForEveryPen) + "0\n");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_TRUE(Contains(run.output, "Disk write error\n")) << run.output;
  EXPECT_FALSE(Contains(run.output, "Bitmap Output in"));
  EXPECT_TRUE(Contains(folder.Read("Trindle.LOG"), "Mode = a\r\nPen # 1 ==>  4K\r\nPlot (Width,Height)"));
}

// A tiny file system that fills while the page is written.
class TinyFileSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    mountPoint = folder.PathOf("tiny");
    folder.Write("tiny/.keep", "");
    unlink(folder.PathOf("tiny/.keep").c_str());
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
    mounted = true;
  }
  void TearDown() override {
    if (mounted) umount(mountPoint.c_str());
  }
  ScratchFolder folder;
  std::string mountPoint;
  bool mounted = false;
};

TEST_F(TinyFileSystem, NoPartialPageIsLeft) {
  folder.Write("A.PLT", ReadWholeFile(std::string(TEST_DATA_DIR) + "/gp-lines.hpgl"));
  const ChildResult run =
      RunProgramIn(folder, TRINDLEX_PATH, PlainJob({"A"}, true, false, "tiny/page.pcl", EnterForEveryPen) + "0\n");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_TRUE(Contains(run.output, "Disk write error\n")) << run.output;
  EXPECT_FALSE(folder.Exists("tiny/page.pcl"));
}

TEST_F(TinyFileSystem, AnHpglFileThatCannotBeWrittenIsReportedAndRemoved) {
  folder.Write("A.PLT", ReadWholeFile(std::string(TEST_DATA_DIR) + "/gp-lines.hpgl") +
                            ReadWholeFile(std::string(TEST_DATA_DIR) + "/gp-dashed.hpgl") +
                            ReadWholeFile(std::string(TEST_DATA_DIR) + "/pu-tek-usmap-v1.hpgl"));
  const ChildResult run = RunProgramIn(folder, TRINDLEX_PATH, "1\nA\nn\nn\nn\ny\ntiny/page\n0\n");
  EXPECT_EQ(run.exitCode, 28) << run.output;  // ENOSPC
  EXPECT_TRUE(Contains(run.output, "Runtime error 28: ")) << run.output;
  EXPECT_FALSE(folder.Exists("tiny/page.PLT"));
  // The log keeps what it had.
  EXPECT_TRUE(Contains(folder.Read("Trindle.LOG"), "HP-GL output in tiny/page.PLT\r\n"));
}

TEST_F(TrindlexRun, PrintsThroughThePrintSpooler) {
  const char* queue = std::getenv("PLOT_TEST_CUPS_QUEUE");
  const char* device = std::getenv("PLOT_TEST_CUPS_OUTPUT");
  if (queue == nullptr || device == nullptr) GTEST_SKIP() << "no CUPS test queue (tools/test.sh starts one)";
  folder.Write("A.PLT", ReadWholeFile(std::string(TEST_DATA_DIR) + "/gp-dashed.hpgl"));
  ASSERT_EQ(Run(PlainJob({"A"}, true, false, "page.pcl", EnterForEveryPen) + "0\n").exitCode, 0);
  const std::string expected = folder.Read("page.pcl");
  unlink(device);
  const ChildResult run =
      Run(PlainJob({"A"}, true, false, std::string("|lp -d ") + queue + " -o raw", EnterForEveryPen) + "0\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The spooler delivers in its own time, the whole job at once.
  std::string arrived;
  for (int i = 0; i < 300 && arrived.size() < expected.size(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    arrived = ReadWholeFile(device);
  }
  EXPECT_EQ(arrived.size(), expected.size());
  EXPECT_TRUE(arrived == expected);
}

}  // namespace
