// The screen preview on the in-memory 640 x 480 screen: page points to
// pixels, pen colours, and where drawn lines start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "frontend/job_dialog.h"
#include "frontend/preview.h"
#include "hpgl/plotter_state.h"
#include "hpgl/program_hooks.h"
#include "hpgl/transform.h"
#include "platform/graphics.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/frontend/frontend_hooks.h"
#include "tests/support/scratch_folder.h"

namespace {

class PreviewTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    StartGraphics();
    EnterPreviewScreen();  // a clean screen
    Job.count = 1;
    Job.files[0].scale = 1;
    Job.files[0].rotation = 0;
    Job.files[0].originX = 0;
    Job.files[0].originY = 0;
    SetPageTransform(1);
    DialogActive = true;
    PreviewRequested = true;
    ResetPlotterState();
    ASSERT_FALSE(folder_.path().empty());
  }
  void TearDown() override {
    DialogActive = false;
    PreviewRequested = false;
    GraphicsClose();
    FrontEndTest::TearDown();
  }
  void Plot(const std::string& hpgl) { InterpretPlotText(folder_.path(), hpgl); }
  static int Pixel(int x, int y) { return GraphicsGetPixel(x, y); }
  // Pixels of one colour in a rectangle, ends included.
  static int CountColour(int colour, int x1, int y1, int x2, int y2) {
    int count = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) count += Pixel(x, y) == colour ? 1 : 0;
    return count;
  }
  ScratchFolder folder_;
};

TEST_F(PreviewTest, PageCornersAndCentreOnA640By480Screen) {
  ASSERT_EQ(PreviewMaxX, 639);
  ASSERT_EQ(PreviewMaxY, 479);
  int column, row;
  PreviewPixel(0, 0, column, row);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(row, 479);
  PreviewPixel(10300 / 2.0, 7650 / 2.0, column, row);
  EXPECT_EQ(column, 319);
  EXPECT_EQ(row, 239);
  PreviewPixel(10300, 7650, column, row);
  EXPECT_EQ(column, 639);
  EXPECT_EQ(row, 0);
}

struct FarPointCase {
  double pageX, pageY;
  int column, row;
};

// Screen points are 16-bit: points beyond are held at the limits, and a
// page point that is no number at all (from a transform of NaNs) lands on
// pixel 0 rather than on whatever a conversion of NaN would give.
TEST_F(PreviewTest, FarOffPagePointsAreHeldAtTheScreenLimits) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const FarPointCase cases[] = {
      {1e300, -1e300, 32767, 32767}, {-1e300, 1e300, -32768, -32768}, {inf, -inf, 32767, 32767},
      {nan, nan, 0, 0},              {nan, 0, 0, 479},                {6e6, 0, 32767, 479},
  };
  for (const FarPointCase& c : cases) {
    int column = -1, row = -1;
    PreviewPixel(c.pageX, c.pageY, column, row);
    EXPECT_EQ(column, c.column) << c.pageX << ", " << c.pageY;
    EXPECT_EQ(row, c.row) << c.pageX << ", " << c.pageY;
  }
}

TEST_F(PreviewTest, HugePlacementsDrawWithoutFailing) {
  // 1e306 times full size sends the line's end to infinity; an angle past
  // the largest real makes the whole transform NaN.
  Job.files[0].scale = 1e306;
  SetPageTransform(1);
  Plot("SP1;PU0,0;PD1000,2000;");
  EXPECT_EQ(Pixel(0, 479), 15);  // the line starts at page (0, 0)
  Job.files[0].scale = 1;
  Job.files[0].rotation = 1.7e308;
  SetPageTransform(1);
  Plot("SP2;PU1000,1000;PD2000,2000;PD;");
  EXPECT_EQ(CountColour(14, 1, 0, 639, 479), 0);
}

TEST_F(PreviewTest, LineWithAFarOffEndKeepsItsSlope) {
  // At 100000 % the end of this line lies at pixel (63900, -47421), far
  // beyond the 16-bit device range; what shows is still the diagonal from
  // the bottom-left to the top-right corner.
  Job.files[0].scale = 1000;
  SetPageTransform(1);
  Plot("SP1;PU0,0;PD1030,765;");
  EXPECT_EQ(Pixel(0, 479), 15);
  EXPECT_TRUE(Pixel(320, 239) == 15 || Pixel(320, 240) == 15);
  EXPECT_GT(CountColour(15, 636, 0, 639, 3), 0);
}

TEST_F(PreviewTest, DotOfPen2IsOnePixelInColour14) {
  Plot("SP2;PU1000,1000;PD;");
  // (1000, 1000): x 1000 * 639 / 10300 = 62.04, y 479 - 1000 * 479 / 7650 = 416.4.
  EXPECT_EQ(Pixel(62, 416), 14);
  EXPECT_EQ(CountColour(0, 0, 0, 639, 479), 640 * 480 - 1);
}

TEST_F(PreviewTest, PointsArePlacedWithThePageTransform) {
  Job.files[0].scale = 0.5;
  Job.files[0].originX = 10;  // 4000 plotter units
  SetPageTransform(1);
  Plot("SP1;PU2000,0;PD;");
  // Page point (5000, 0): column 5000 * 639 / 10300 = 310.2, the bottom row.
  EXPECT_EQ(Pixel(310, 479), 15);
}

TEST_F(PreviewTest, FirstLineStartsAtTheResetPenPosition) {
  Plot("SP1;PD0,0;");
  // From the centre (319, 239) to (0, 479), not from the top-left pixel.
  EXPECT_EQ(Pixel(319, 239), 15);
  EXPECT_EQ(Pixel(0, 479), 15);
  EXPECT_EQ(Pixel(0, 0), 0);
  EXPECT_GT(CountColour(15, 159, 355, 161, 362), 0);
  EXPECT_EQ(CountColour(15, 0, 0, 639, 200), 0);
}

TEST_F(PreviewTest, LineAfterADotStartsAtTheDot) {
  // The dot at (3000, 1000) is sent without a move to it; the solid line
  // after it must start there, not at (1000, 1000) where the cursor was.
  Plot("SP1;LT0;PU1000,1000;PD3000,1000;LT;PD3000,3000;");
  // Columns: 1000 -> 62, 3000 -> 186; rows: 1000 -> 416, 3000 -> 291.
  EXPECT_EQ(Pixel(186, 416), 15);
  EXPECT_EQ(Pixel(186, 350), 15);
  EXPECT_EQ(Pixel(186, 291), 15);
  EXPECT_EQ(CountColour(15, 60, 280, 180, 420), 0);
}

TEST_F(PreviewTest, NothingIsDrawnWithoutPreviewRequested) {
  PreviewRequested = false;
  Plot("SP1;PD0,0;PD;");
  PreviewRequested = true;
  EXPECT_EQ(CountColour(0, 0, 0, 639, 479), 640 * 480);
}

struct ColourCase {
  int pen, maxColour, colour;
};

class PreviewColourRule : public testing::TestWithParam<ColourCase> {};

TEST_P(PreviewColourRule, PenGetsItsScreenColour) {
  const ColourCase& c = GetParam();
  EXPECT_EQ(PreviewPenColour(c.pen, c.maxColour, 0), c.colour);
}

INSTANTIATE_TEST_SUITE_P(Pens, PreviewColourRule,
                         testing::Values(ColourCase{1, 15, 15}, ColourCase{2, 15, 14}, ColourCase{7, 15, 9},
                                         ColourCase{15, 15, 1}, ColourCase{16, 15, 15}, ColourCase{30, 15, 1},
                                         ColourCase{0, 15, 0}, ColourCase{-3, 15, -3}, ColourCase{1, 1, 1},
                                         ColourCase{2, 1, 1}, ColourCase{5, 1, 1}));

TEST_F(PreviewTest, PreviewColourSetsPenNumberAndDrawingColour) {
  Plotter.penNumber = 7;
  PreviewColour();
  EXPECT_EQ(Plotter.penNumber, 9);
  EXPECT_EQ(GraphicsColour(), 9);
}

}  // namespace

namespace {

// HP-GL/2 pen widths and colours in the preview: 2.49 pixels a mm on the
// 640 x 480 screen, PC colours as the nearest screen colour.
class PreviewPenStyleTest : public PreviewTest {
 protected:
  static int InkInColumn(int x) {
    int ink = 0;
    for (int y = 0; y <= 479; ++y) ink += Pixel(x, y) != 0;
    return ink;
  }
};

TEST_F(PreviewPenStyleTest, PenWidthsWidenTheLines) {
  Plot("SP1;PU0,1000;PD10300,1000;PW3;PU0,5000;PD10300,5000;");
  // Rows 416 (thin) and 166 (7 pixels): 14 - 1 columns of ink in all.
  EXPECT_EQ(InkInColumn(100), 1 + 7);
  EXPECT_EQ(Pixel(100, 166), 15);
}

TEST_F(PreviewPenStyleTest, WidthsDoNotFollowThePlacementsScale) {
  // Printed pens keep their width at any scale, and so does the preview.
  Job.files[0].scale = 0.5;
  SetPageTransform(1);
  Plot("SP1;PW3;PU0,3825;PD10300,3825;");
  EXPECT_EQ(InkInColumn(100), 7);
}

TEST_F(PreviewPenStyleTest, PenColoursTakeTheNearestScreenColour) {
  Plot("PC1,0,0,170;SP1;PU0,1000;PD10300,1000;SP2;PU0,5000;PD5000,5000;PC2,250,10,10;PD10300,5000;");
  EXPECT_EQ(Pixel(100, 416), 1);   // blue
  EXPECT_EQ(Pixel(100, 165), 14);  // pen 2's own colour, before its PC
  EXPECT_EQ(Pixel(500, 165), 4);   // red at once after it
}

// Solid fills in the preview: chords a pixel apart on the page, so a box is
// drawn whole at any placement's scale, with a chord a pixel and not one a
// printer dot; afterwards the program's own spacing is back.
TEST_F(PreviewTest, SolidFillsAreDrawnWholeWithAChordAPixel) {
  const double programs = Variant.fillSpacing;
  for (double scale : {1.0, 0.5, 2.0}) {
    SCOPED_TRACE(scale);
    EnterPreviewScreen();
    Job.files[0].scale = scale;
    SetPageTransform(1);
    PreviewSinkCalls = 0;
    {
      const PreviewFillSpacing pixelFills(true);
      ResetPlotterState();
      Plot("SP1;PA1000,1000;RA3000,3000;");
    }
    EXPECT_EQ(Variant.fillSpacing, programs);
    // The box's pixels on the page, two pixels in from its edges.
    const double x0 = 1000 * scale * 639 / 10300, x1 = 3000 * scale * 639 / 10300;
    const double y0 = 479 - 3000 * scale * 479 / 7650, y1 = 479 - 1000 * scale * 479 / 7650;
    const int left = int(x0) + 2, right = int(x1) - 2, top = int(y0) + 2, bottom = int(y1) - 2;
    EXPECT_EQ(CountColour(15, left, top, right, bottom), (right - left + 1) * (bottom - top + 1));
    // A move and a draw about a column of pixels (chords a hair under the
    // smaller pixel side apart), not one a printer dot (4.7 a column).
    EXPECT_LE(PreviewSinkCalls, 2 * (right - left + 5) * 11 / 10);
  }
  // Without the preview the spacing stays the program's.
  const PreviewFillSpacing notDrawn(false);
  EXPECT_EQ(Variant.fillSpacing, programs);
}

}  // namespace
