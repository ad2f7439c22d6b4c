// The HP-GL/2 pen widths (PW) and colours (PC) on the viewer's screen,
// checked on the framebuffer itself: 640 x 480 pixels, 2.49 pixels to a mm
// (the mean of 639 / 10300 and 479 / 7650 pixels a plotter unit, times 40).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "hpgl/input_reader.h"
#include "hpgl/interpreter.h"
#include "hpgl/plotter_state.h"
#include "hpgl/program_hooks.h"
#include "platform/graphics.h"
#include "viewer/mirtan.h"

namespace {

class ViewerPenStyle : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    int adapter = AdapterDetect, mode = 0;
    GraphicsDetect(adapter, mode);
    GraphicsInit(adapter, mode, "");
    ASSERT_EQ(GraphicsResult(), GraphicsOk);
  }
  static void TearDownTestSuite() { GraphicsClose(); }

  void SetUp() override {
    Variant.stopOnKey = false;
    GraphicsSetMode(GraphicsMode());
    GraphicsSetColour(GraphicsMaxColour());
    Plotter = PlotterState{};
    SetUpViewerScreen();
    ASSERT_EQ(ViewerMaxX, 639);
    ASSERT_EQ(ViewerMaxY, 479);
  }

  void View(const std::string& plot) {
    const std::string path = ::testing::TempDir() + "/viewer-pens-" + std::to_string(getpid()) + ".plt";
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
  static int InkInColumn(int x) {
    int ink = 0;
    for (int y = 0; y <= 479; ++y) ink += Pixel(x, y) != 0;
    return ink;
  }
  static int InkInRow(int y) {
    int ink = 0;
    for (int x = 0; x <= 639; ++x) ink += Pixel(x, y) != 0;
    return ink;
  }
};

// A line across the screen at plotter y 3825 (row 239) and one down it at
// plotter x 5150 (column 319).
const std::string AcrossAndDown = "PU0,3825;PD10300,3825;PU5150,0;PD5150,7650;";

TEST_F(ViewerPenStyle, PenWidthsWidenTheLines) {
  struct {
    const char* widths;
    int pixels;
  } cases[] = {
      {"", 1}, {"PW0;", 1}, {"PW;", 1}, {"PW0.5;", 1},  // 1.25 pixels: one
      {"PW1;", 2}, {"PW2;", 5}, {"PW3;", 7},             // 2.49, 4.99 and 7.48 pixels
  };
  for (auto& c : cases) {
    GraphicsSetMode(GraphicsMode());
    View(std::string("SP1;") + c.widths + AcrossAndDown);
    // Away from the crossing and the ends.
    EXPECT_EQ(InkInColumn(100), c.pixels) << c.widths;
    EXPECT_EQ(InkInRow(100), c.pixels) << c.widths;
    // Centred on the thin line.
    EXPECT_NE(Pixel(100, 239), 0) << c.widths;
    EXPECT_NE(Pixel(319, 100), 0) << c.widths;
  }
}

TEST_F(ViewerPenStyle, EachPenHasItsOwnWidth) {
  View("PW3,2;SP1;PU0,3825;PD10300,3825;SP2;PU5150,0;PD5150,7650;");
  EXPECT_EQ(InkInColumn(100), 1);  // pen 1: no width given
  EXPECT_EQ(InkInRow(100), 7);     // pen 2
}

TEST_F(ViewerPenStyle, AWidthGivenWhileThePenIsInUseWidensTheNextLine) {
  View("SP1;PU0,3825;PD5000,3825;PW3;PD10300,3825;");
  EXPECT_EQ(InkInColumn(100), 1);
  EXPECT_EQ(InkInColumn(500), 7);
}

TEST_F(ViewerPenStyle, WideDotsAreSquares) {
  View("SP1;PW3;PU5150,3825;PD;");
  EXPECT_EQ(InkInRow(239), 7);
  EXPECT_EQ(InkInColumn(319), 7);
}

TEST_F(ViewerPenStyle, PenColoursTakeTheNearestScreenColour) {
  struct {
    const char* colour;
    int screen;
  } cases[] = {
      {"0,0,170", 1},      // blue itself
      {"250,10,10", 4},    // nearer red (AA0000) than light red (FF5555)
      {"255,255,80", 14},  // yellow
      {"255,255,255", 15},
      {"0,0,0", 8},        // black: the background is left out, dark grey is nearest
  };
  for (auto& c : cases) {
    GraphicsSetMode(GraphicsMode());
    View(std::string("PC1,") + c.colour + ";SP1;" + AcrossAndDown);
    EXPECT_EQ(Pixel(100, 239), c.screen) << c.colour;
    EXPECT_EQ(Pixel(319, 100), c.screen) << c.colour;
  }
}

TEST_F(ViewerPenStyle, AColourGivenToThePenInUseTakesEffectAtOnce) {
  View("SP1;PU0,3825;PD5000,3825;PC1,0,0,170;PD10300,3825;");
  EXPECT_EQ(Pixel(100, 239), 15);  // pen 1's own colour
  EXPECT_EQ(Pixel(500, 239), 1);
}

TEST_F(ViewerPenStyle, ColoursTakenAwayGiveThePensOwnColourBack) {
  View("SP2;PC2,0,0,170;PC2;PU0,3825;PD10300,3825;");
  EXPECT_EQ(Pixel(100, 239), 14);
  GraphicsSetMode(GraphicsMode());
  View("PC2,0,0,170;SP2;PU0,3825;PD5000,3825;PC;PD10300,3825;");
  EXPECT_EQ(Pixel(100, 239), 1);
  EXPECT_EQ(Pixel(500, 239), 14);
}

TEST_F(ViewerPenStyle, DotsTakeThePenColourToo) {
  View("PC1,0,170,0;SP1;LT0;PD5150,3825;");
  EXPECT_EQ(Pixel(319, 239), 2);
  GraphicsSetMode(GraphicsMode());
  View("SP1;PC1,0,170,0;LT0;PD5150,3825;");
  EXPECT_EQ(Pixel(319, 239), 2);
}

}  // namespace
