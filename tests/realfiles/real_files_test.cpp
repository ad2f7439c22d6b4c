// Real plot files that today's programs write, HP-GL/2 and HP-GL/2 inside
// PCL, against the same plots written as HP-GL/1 or without PCL by the same
// program: the viewer's picture (hpgl-to-png) and a printed page of each
// file must show the same drawing, allowing a few pixels for where a line
// falls; and gnuplot's filled map must come out solid.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/child_runner.h"
#include "tests/support/pcl_decoder.h"
#include "tests/support/png_picture.h"
#include "tests/support/scratch_folder.h"

namespace {

struct FilePair {
  const char* name;
  const char* modern;   // HP-GL/2, maybe inside PCL
  const char* classic;  // the same plot in HP-GL/1, or without PCL
  // Share of each drawing's marks that the other has within a few pixels.
  double classicInModern;
  double modernInClassic;
};

void PrintTo(const FilePair& pair, std::ostream* out) { *out << pair.name; }

const FilePair Pairs[] = {
    // plotutils' graph at the same coordinates: v2 edges every stroke as an
    // open polygon (PM0 ... PU; PM2; EP) with pen widths and user patterns.
    {"PlotutilsGraph", "pu-graph-v2.hpgl", "pu-graph-v1.hpgl", 0.95, 0.95},
    // pstoedit: one HP-GL/2 text, plain and inside a portrait PCL job,
    // whose picture frame cuts the end of the widest label.
    {"PstoeditCircles", "ps-colorcir.pcl", "ps-colorcir.hpgl", 0.95, 0.95},
};
// On the screen both files of a pair must have one scale: a PCL page larger
// than the plotter's (pstoedit's portrait page) is shown shrunk, so only
// the plotutils pair is compared there.
const FilePair ScreenPairs[] = {Pairs[0]};

MarkGrid ScreenMarks(const ScratchFolder& folder, const std::string& plot) {
  ChildOptions options;
  options.arguments = {HPGL_TO_PNG_PATH, plot, plot + ".png"};
  options.workDir = folder.path();
  const ChildResult run = RunChild(options);
  EXPECT_TRUE(run.exited && run.exitCode == 0) << plot << ": " << run.output;
  return ReadPngMarks(folder.PathOf(plot + ".png"));
}

struct Printer {
  const char* name;  // as tools/print-answers.sh knows it
  const char* path;
};
const Printer Printers[] = {{"trindlex", TRINDLEX_PATH}, {"strelkos", STRELKOS_PATH}, {"strelko", STRELKO_PATH}};

// The printer prints the plot unchanged, absolutely placed, with pens of one
// dot (the answers of tools/print-answers.sh); a dot of any ink is a mark.
MarkGrid PrintedMarks(const ScratchFolder& folder, const Printer& printer, const std::string& plot) {
  ChildOptions script;
  script.arguments = {"/bin/bash", SOURCE_DIR "/tools/print-answers.sh", "--thickness", "1", printer.name, plot,
                      plot + ".pcl"};
  script.workDir = folder.path();
  const ChildResult answers = RunChild(script);
  EXPECT_TRUE(answers.exited && answers.exitCode == 0) << answers.output;
  const ChildResult run = RunProgramIn(folder, printer.path, answers.output);
  EXPECT_TRUE(run.exited && run.exitCode == 0) << plot << ": " << run.output;
  const PclPage page = DecodePcl(folder.Read(plot + ".pcl"));
  EXPECT_TRUE(page.errors.empty()) << plot;
  MarkGrid grid;
  for (const PclPlane& plane : page.planes)
    for (const auto& [row, bits] : plane.rows) {
      grid.width = std::max(grid.width, static_cast<int>(bits.size()) * 8);
      grid.height = std::max(grid.height, row + 1);
    }
  grid.marks.assign(static_cast<std::size_t>(grid.width) * grid.height, 0);
  for (const PclPlane& plane : page.planes)
    for (const auto& [row, bits] : plane.rows)
      for (int col = 0; col < static_cast<int>(bits.size()) * 8; ++col)
        if (PlaneDotAt(plane, row, col)) grid.marks[static_cast<std::size_t>(row) * grid.width + col] = 1;
  return grid;
}

class RealFilePair : public ::testing::TestWithParam<FilePair> {
 protected:
  void SetUp() override {
    for (const char* file : {GetParam().modern, GetParam().classic})
      folder_.Write(file, ReadWholeFile(std::string(TEST_DATA_DIR) + "/" + file));
  }
  void Compare(const MarkGrid& modern, const MarkGrid& classic, int distance) {
    const FilePair& pair = GetParam();
    ASSERT_GT(modern.Count(), 0) << pair.modern << " draws nothing";
    ASSERT_GT(classic.Count(), 0) << pair.classic << " draws nothing";
    EXPECT_GE(ShareNear(classic, modern, distance), pair.classicInModern) << pair.classic << " in " << pair.modern;
    EXPECT_GE(ShareNear(modern, classic, distance), pair.modernInClassic) << pair.modern << " in " << pair.classic;
  }
  ScratchFolder folder_;
};

class RealFilePairOnScreen : public RealFilePair {};

TEST_P(RealFilePairOnScreen, TheViewerDrawsTheSamePicture) {
  Compare(ScreenMarks(folder_, GetParam().modern), ScreenMarks(folder_, GetParam().classic), 2);
}

TEST_P(RealFilePair, EveryPrinterPrintsTheSamePage) {
  for (const Printer& printer : Printers) {
    SCOPED_TRACE(printer.name);
    // Compared at a third of the printer's resolution.
    Compare(ShrinkMarks(PrintedMarks(folder_, printer, GetParam().modern), 3),
            ShrinkMarks(PrintedMarks(folder_, printer, GetParam().classic), 3), 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, RealFilePair, ::testing::ValuesIn(Pairs),
                         [](const auto& test) { return std::string(test.param.name); });
INSTANTIATE_TEST_SUITE_P(Files, RealFilePairOnScreen, ::testing::ValuesIn(ScreenPairs),
                         [](const auto& test) { return std::string(test.param.name); });

// gnuplot's pm3d map is 900 filled quadrilaterals, each an encoded polyline
// in polygon mode, inside PCL. On the 640 x 480 screen (the plotter's page)
// the map covers about x 70 to 490 and y 75 to 410: a rectangle well inside
// it must be coloured without a gap.
TEST(RealFiles, GnuplotsFilledMapIsSolid) {
  ScratchFolder folder;
  folder.Write("map.pcl", ReadWholeFile(std::string(TEST_DATA_DIR) + "/gp-pm3dmap-pcl5.pcl"));
  const MarkGrid screen = ScreenMarks(folder, "map.pcl");
  ASSERT_EQ(screen.width, 640);
  long inside = 0, marked = 0;
  for (int y = 100; y < 390; ++y)
    for (int x = 100; x < 460; ++x, ++inside) marked += screen.At(x, y) ? 1 : 0;
  EXPECT_GE(static_cast<double>(marked) / static_cast<double>(inside), 0.99) << marked << " of " << inside;
}

// A portrait PCL page is taller than the plotter's page that the screen
// shows: the viewer shrinks it onto the screen whole, so its title (the
// topmost thing on the page) is on the screen and nothing runs off its top.
TEST(RealFiles, APortraitPclPageIsShownWhole) {
  ScratchFolder folder;
  folder.Write("boxes.pcl", ReadWholeFile(std::string(TEST_DATA_DIR) + "/gp-boxes-pcl5-portrait.pcl"));
  const MarkGrid screen = ScreenMarks(folder, "boxes.pcl");
  ASSERT_EQ(screen.height, 480);
  long topRow = 0, title = 0;
  for (int x = 0; x < screen.width; ++x) topRow += screen.At(x, 0) ? 1 : 0;
  for (int y = 1; y < screen.height / 16; ++y)
    for (int x = 0; x < screen.width; ++x) title += screen.At(x, y) ? 1 : 0;
  EXPECT_EQ(topRow, 0) << "the page runs off the top of the screen";
  EXPECT_GT(title, 50) << "no title at the top of the page";
  // Shrunk with its aspect kept: a portrait page leaves the right of the
  // screen empty.
  long right = 0;
  for (int y = 0; y < screen.height; ++y)
    for (int x = screen.width * 3 / 4; x < screen.width; ++x) right += screen.At(x, y) ? 1 : 0;
  EXPECT_EQ(right, 0);
}

}  // namespace
