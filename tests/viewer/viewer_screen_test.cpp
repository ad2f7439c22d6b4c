// The viewer's drawing, checked on the framebuffer itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "hpgl/input_reader.h"
#include "hpgl/interpreter.h"
#include "hpgl/plotter_state.h"
#include "hpgl/program_hooks.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "viewer/mirtan.h"

namespace {

class ViewerScreen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The screen lives in memory only; no window in unit tests.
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
    // Standard input of a test run may be at its end, which counts as a key.
    Variant.stopOnKey = false;
    GraphicsSetMode(GraphicsMode());  // a clear screen
    GraphicsSetColour(GraphicsMaxColour());
    SetUpViewerScreen();
    Plotter = PlotterState{};
  }
  void TearDown() override { ConsoleRouteToGraphics(false); }

  // Interprets the plot as the viewer does, after its one reset.
  void View(const std::string& plot) {
    // One file per test process: ctest runs the tests side by side.
    std::string path = ::testing::TempDir() + "/viewer-test-" + std::to_string(getpid()) + ".plt";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(plot.data(), 1, plot.size(), f);
    std::fclose(f);
    ByteFile file;
    ASSERT_TRUE(OpenByteFile(file, path));
    SetInputFile(&file);
    ResetPlotterState();
    InterpretFile();
    CloseByteFile(file);
    std::remove(path.c_str());
  }
  static int Pixel(int x, int y) { return GraphicsGetPixel(x, y); }
};

TEST_F(ViewerScreen, ScreenHasTheVgaSizeAndSixteenColours) {
  EXPECT_EQ(ViewerMaxX, 639);
  EXPECT_EQ(ViewerMaxY, 479);
  EXPECT_EQ(ViewerMaxColour, 15);
}

TEST_F(ViewerScreen, DefaultAreaFillsTheScreenCornerToCorner) {
  View("PU0,0;PD10300,7650;");
  EXPECT_EQ(Pixel(0, 479), 15);
  EXPECT_EQ(Pixel(639, 0), 15);
  EXPECT_TRUE(Pixel(319, 239) == 15 || Pixel(319, 240) == 15);  // through the middle
  EXPECT_EQ(Pixel(0, 0), 0);
  EXPECT_EQ(Pixel(639, 479), 0);
}

TEST_F(ViewerScreen, FirstLineStartsAtTheScreenCentre) {
  View("PD0,0;");
  // 5150 x 639/10300 = 319.5 and 479 - 3825 x 479/7650 = 239.5, truncated.
  EXPECT_EQ(Pixel(319, 239), 15);
  EXPECT_EQ(Pixel(0, 479), 15);
  EXPECT_EQ(Pixel(0, 0), 0);  // not from the top-left pixel
}

TEST_F(ViewerScreen, DotsUseThePenColourAndLinesStartAtTheLastDot) {
  View("SP2;LT0;PD1030,765,2060,1530;LT;PD2060,3060;");
  // Pen 2 draws in colour 14; the dot at plotter (2060, 1530) is pixel (127, 383).
  EXPECT_EQ(Pixel(127, 383), 14);
  EXPECT_EQ(Pixel(63, 431), 14);  // the first dot, (1030, 765)
  // The solid line goes up from the dot, not from the first point.
  EXPECT_EQ(Pixel(127, 300), 14);
  EXPECT_EQ(Pixel(95, 407), 0);  // nothing between the two dots
}

TEST_F(ViewerScreen, PenZeroIsInvisible) {
  View("SP0;PU0,0;PD10300,7650;");
  EXPECT_EQ(Pixel(0, 479), 0);
  EXPECT_EQ(Pixel(319, 239), 0);
  EXPECT_EQ(Pixel(319, 240), 0);
}

TEST_F(ViewerScreen, MalformedNumbersAreReportedOnTheScreen) {
  ConsoleRouteToGraphics(true);
  View("PA1.2.3,0;");
  ConsoleRouteToGraphics(false);
  int ink = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) ink += Pixel(x, y) != 0;
  EXPECT_GT(ink, 20);
}

TEST(ViewerColour, PensCycleFromTheHighestColourDown) {
  struct {
    int pen, colour;
  } sixteen[] = {{1, 15}, {2, 14}, {7, 9}, {14, 2}, {15, 1}, {16, 15}, {30, 1}, {0, 0}};
  for (auto& c : sixteen) EXPECT_EQ(ViewerColourOfPen(c.pen, 15, 0), c.colour) << c.pen;
  for (int pen = 1; pen < 5; ++pen) EXPECT_EQ(ViewerColourOfPen(pen, 1, 0), 1) << pen;
}

TEST(ViewerSpec, PointlessNamesGetThePlotExtension) {
  EXPECT_EQ(CompleteViewerSpec("PLOT"), "PLOT.PLT");
  EXPECT_EQ(CompleteViewerSpec("PLOT.HGL"), "PLOT.HGL");
  EXPECT_EQ(CompleteViewerSpec("../x/PLOT"), "../x/PLOT");
}

}  // namespace
