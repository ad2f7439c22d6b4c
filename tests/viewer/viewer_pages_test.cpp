// The viewer on the in-memory screen with plots of several pages and plots
// inside a PCL job: the first page is drawn, the key n's next page replaces
// it, and gnuplot's and pstoedit's PCL files draw.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "hpgl/input_reader.h"
#include "hpgl/interpreter.h"
#include "hpgl/plot_pages.h"
#include "hpgl/plotter_state.h"
#include "hpgl/program_hooks.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "viewer/mirtan.h"

namespace {

class ViewerPages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    for (GraphicsAdapter a : {AdapterCga, AdapterEgaVga, AdapterHercules, AdapterAtt, AdapterPc3270})
      ASSERT_EQ(GraphicsRegisterAdapter(a), GraphicsOk);
    int adapter = AdapterDetect, mode = 0;
    GraphicsDetect(adapter, mode);
    GraphicsInit(adapter, mode, "");
    ASSERT_EQ(GraphicsResult(), GraphicsOk);
  }
  static void TearDownTestSuite() { GraphicsClose(); }

  void SetUp() override {
    Variant.stopOnKey = false;
    GraphicsSetMode(GraphicsMode());
    SetUpViewerScreen();
    Plotter = PlotterState{};
    ShownPage = 1;
    path = ::testing::TempDir() + "/viewer-pages-" + std::to_string(getpid()) + ".plt";
  }
  void TearDown() override {
    if (IsOpen(file)) CloseByteFile(file);
    std::remove(path.c_str());
    ShownPage = 1;
  }

  // Opens the plot as the viewer does and draws its first page.
  void View(const std::string& plot) {
    std::ofstream(path, std::ios::binary) << plot;
    ASSERT_TRUE(OpenByteFile(file, path));
    SetInputFile(&file);
    ResetPlotterState();
    InterpretFile();
  }

  static int LitPixels() {
    int lit = 0;
    for (int y = 0; y <= GraphicsMaxY(); ++y)
      for (int x = 0; x <= GraphicsMaxX(); ++x)
        if (GraphicsGetPixel(x, y) != 0) ++lit;
    return lit;
  }

  // The pixel of absolute plotter units (x, y).
  static int PixelAt(double x, double y) {
    int column, row;
    ViewerScreenPoint(x - Plotter.windowCentreX, y - Plotter.windowCentreY, column, row);
    return GraphicsGetPixel(column, row);
  }

  std::string path;
  ByteFile file;
};

// Page 1 a line across at y 2000, page 2 one up at x 6000, page 3 a line
// across at y 6000.
const std::string ThreePages =
    "IN;SP1;PU1000,2000;PD9000,2000;PG;PU6000,1000;PD6000,7000;PG;PU1000,6000;PD9000,6000;PG;";

TEST_F(ViewerPages, TheKeyNShowsEachFollowingPageAlone) {
  View(ThreePages);
  EXPECT_TRUE(PlotPages.ended);
  EXPECT_NE(PixelAt(3000, 2000), 0);
  EXPECT_EQ(PixelAt(6000, 4000), 0);

  ASSERT_TRUE(ShowNextViewerPage(path));
  EXPECT_EQ(ShownPage, 2);
  EXPECT_EQ(PixelAt(3000, 2000), 0);
  EXPECT_NE(PixelAt(6000, 4000), 0);

  ASSERT_TRUE(ShowNextViewerPage(path));
  EXPECT_EQ(PixelAt(6000, 4000), 0);
  EXPECT_NE(PixelAt(3000, 6000), 0);
  // The last page: the key ends the view, the screen stays as it is.
  EXPECT_FALSE(ShowNextViewerPage(path));
  EXPECT_NE(PixelAt(3000, 6000), 0);
}

TEST_F(ViewerPages, APlotWithoutPgEndsAtItsEnd) {
  View("IN;SP1;PU1000,2000;PD9000,2000;");
  EXPECT_FALSE(PlotPages.ended);
  EXPECT_NE(PixelAt(3000, 2000), 0);
}

std::string DataFile(const std::string& name) {
  std::ifstream in(std::string(TEST_DATA_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(ViewerPages, GnuplotAndPstoeditPclFilesDraw) {
  for (const char* name : {"gp-fonts-pcl5.pcl", "gp-boxes-pcl5-portrait.pcl", "ps-colorcir.pcl"}) {
    GraphicsSetMode(GraphicsMode());
    SetUpViewerScreen();
    const std::string plot = DataFile(name);
    ASSERT_FALSE(plot.empty()) << name;
    View(plot);
    CloseByteFile(file);
    // Well beyond stray marks: the labels alone light hundreds of pixels.
    EXPECT_GT(LitPixels(), 500) << name;
  }
}

}  // namespace
