// HP-GL/2 fonts and label placement with the stroke font: SD and AD with
// SS and SA set the character size, DV the text path, LO where a label
// stands against its origin.
#include "hpgl/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/recording_sink.h"

namespace {

class Fonts : public ::testing::Test {
 protected:
  void SetUp() override { ResetPlotterState(); }
  void TearDown() override {
    LabelCharacterHook = nullptr;
    ResetPlotterState();
  }
};

// 1 point is 1/72 inch and an inch 1016 plotter units. The stroke font's
// own size is 9 characters per inch (a pitch of 1.5 character widths, so
// 1016 / 13.5 wide) at 11.5 points; a font given by one of the two takes
// the other side in the same proportion.
constexpr double Point = 1016.0 / 72;
constexpr double StickWidth = 1016.0 / 13.5, StickHeight = 11.5 * Point;

struct SizeCase {
  const char* plot;
  double width, height;
};

TEST_F(Fonts, DefinitionsSelectedBySsAndSaSetTheCharacterSize) {
  const SizeCase cases[] = {
      // gnuplot's Times at 12 points: proportional, the height decides.
      {"SD1,277,2,1,4,12.0,5,0,6,0,7,4148;SS;", 12 * Point * StickWidth / StickHeight, 12 * Point},
      {"SD2,1,4,10;SS;", 10 * Point * StickWidth / StickHeight, 10 * Point},
      {"SD4,18;SS;", 18 * Point * StickWidth / StickHeight, 18 * Point},
      // A fixed-spaced font given by its pitch: 1.5 widths per character.
      {"SD2,0,3,10;SS;", 1016.0 / 10 / 1.5, 1016.0 / 10 / 1.5 * StickHeight / StickWidth},
      {"SD1,277,2,0,3,9.0,5,0,6,0,7,48;SS;", StickWidth, StickHeight},
      // Fixed with both: the pitch gives the width and the height the height.
      {"SD2,0,3,12,4,20;SS;", 1016.0 / 12 / 1.5, 20 * Point},
      // The default font.
      {"SD;SS;", StickWidth, StickHeight},
      {"SD4;SS;", StickWidth, StickHeight},
      // Kinds not given keep their values: the second SD changes the height.
      {"SD2,1,4,12;SD4,24;SS;", 24 * Point * StickWidth / StickHeight, 24 * Point},
      // Values no font can have are dropped.
      {"SD2,1,4,-5;SS;", StickHeight * StickWidth / StickHeight, StickHeight},
      {"AD2,1,4,14;SA;", 14 * Point * StickWidth / StickHeight, 14 * Point},
      // SS selects the standard font, SA the alternate one.
      {"SD2,1,4,10;AD2,1,4,20;SA;SS;", 10 * Point * StickWidth / StickHeight, 10 * Point},
      // Without a definition SS and SA keep the size, as HP-GL files know them.
      {"SS;SA;", 75, 108},
      {"AD2,1,4,14;SS;", 75, 108},
      {"SA;SD2,1,4,14;SA;", 75, 108},
      // The font in use changes at once; DF forgets the definitions.
      {"SD2,1,4,14;", 14 * Point * StickWidth / StickHeight, 14 * Point},
      {"SA;SD2,1,4,14;", 75, 108},
      {"SD2,1,4,14;DF;SS;", 75, 108},
      // SI and SR after the font set the size, and then the fonts keep it,
      // until DF or IN.
      {"SD2,1,4,14;SS;SR;", 75, 108},
      {"SD2,1,4,14;SS;SI0.5,1;", 200, 400},
      {"SR;SD2,1,4,14;SS;", 75, 108},
      {"SI0.5,1;AD2,1,4,14;SA;", 200, 400},
      {"SR;SD2,1,4,14;DF;SD2,1,4,14;", 14 * Point * StickWidth / StickHeight, 14 * Point},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.plot);
    RunPlot(std::string("IN;") + c.plot);
    EXPECT_NEAR(Plotter.charWidth, c.width, 1e-9);
    EXPECT_NEAR(Plotter.charHeight, c.height, 1e-9);
  }
}

TEST_F(Fonts, FontSizeIsAbsoluteAndKeepsTheCarriageOnThePaper) {
  // Like SI: IP no longer changes the size, and the carriage keeps its
  // distance from the label origin.
  RunPlot("IN;LBAB\x03SD2,1,4,12;SS;IP0,0,5000,5000;");
  EXPECT_FALSE(Plotter.relativeSize);
  EXPECT_NEAR(Plotter.charHeight, 12 * Point, 1e-9);
  EXPECT_NEAR(Plotter.carriageX * Plotter.charWidth / 4, 12 * 75.0 / 4, 1e-9);
}

struct Extent {
  double xMin = 1e300, xMax = -1e300, yMin = 1e300, yMax = -1e300;
};

// The extent of what the label drew (draws and points, not moves), in
// absolute plotter units.
Extent DrawnExtent(const std::vector<SinkCall>& calls) {
  Extent e;
  for (const SinkCall& c : calls) {
    if (c.kind == SinkMove) continue;
    e.xMin = std::min({e.xMin, c.absX, c.kind == SinkDraw ? c.penX + Plotter.windowCentreX : c.absX});
    e.xMax = std::max({e.xMax, c.absX, c.kind == SinkDraw ? c.penX + Plotter.windowCentreX : c.absX});
    e.yMin = std::min({e.yMin, c.absY, c.kind == SinkDraw ? c.penY + Plotter.windowCentreY : c.absY});
    e.yMax = std::max({e.yMax, c.absY, c.kind == SinkDraw ? c.penY + Plotter.windowCentreY : c.absY});
  }
  return e;
}

std::vector<double> HeightsDrawn;
void NoteHeight(unsigned char ch) {
  if (ch == 'I') HeightsDrawn.push_back(Plotter.charHeight);
}

TEST_F(Fonts, ShiftOutAndInSwitchFontsInsideALabel) {
  // SO draws with the alternate font, SI with the standard one again: the
  // I after SO is 20 points high, the others 10.
  HeightsDrawn.clear();
  LabelCharacterHook = NoteHeight;
  auto calls = RunPlot("IN;SP1;SD2,1,4,10;AD2,1,4,20;PA1000,1000;LBI\x0eI\x0fI\x03");
  LabelCharacterHook = nullptr;
  ASSERT_EQ(HeightsDrawn.size(), 3u);
  EXPECT_NEAR(HeightsDrawn[0], 10 * Point, 1e-9);
  EXPECT_NEAR(HeightsDrawn[1], 20 * Point, 1e-9);
  EXPECT_NEAR(HeightsDrawn[2], 10 * Point, 1e-9);
  EXPECT_NEAR(DrawnExtent(calls).yMax, 1000 + 20 * Point, 1e-9);
  // Without font definitions shift out and in only change the set.
  RunPlot("IN;SP1;PA1000,1000;LBI\x0eI\x0fI\x03");
  EXPECT_DOUBLE_EQ(Plotter.charHeight, 108);
}

TEST_F(Fonts, LabelIsDrawnAtTheFontsHeight) {
  // The capital I stands from the baseline to the top of the grid, 18
  // points above it.
  auto calls = RunPlot("IN;SP1;SD2,1,4,18;SS;PA1000,1000;LBI\x03");
  Extent e = DrawnExtent(calls);
  EXPECT_NEAR(e.yMin, 1000, 1e-9);
  EXPECT_NEAR(e.yMax, 1000 + 18 * Point, 1e-9);
}

// The label AB at the default size: its cells cover 10 grid units along
// (two characters 6 apart, each 4 wide), 187.5 plotter units, and 8 across,
// 108. LO puts that box's left, centre or right (1-3, 4-6, 7-9) and bottom,
// centre or top (1, 2, 3 of each group) at the pen; 11 to 19 move it half a
// character (2 and 4 grid units, 37.5 and 54) further away from the pen.
struct PlacementCase {
  int position;
  double dx, dy;
};

TEST_F(Fonts, LabelOriginPlacesTheLabelsBox) {
  const PlacementCase cases[] = {
      {1, 0, 0},          {2, 0, -54},          {3, 0, -108},         {4, -93.75, 0},      {5, -93.75, -54},
      {6, -93.75, -108},  {7, -187.5, 0},       {8, -187.5, -54},     {9, -187.5, -108},   {11, 37.5, 54},
      {12, 37.5, -54},    {13, 37.5, -162},     {14, -93.75, 54},     {15, -93.75, -54},   {16, -93.75, -162},
      {17, -225, 54},     {18, -225, -54},      {19, -225, -162},     {21, 0, 0},
  };
  const Extent plain = DrawnExtent(RunPlot("IN;SP1;PA5000,3000;LBAB\x03"));
  EXPECT_NEAR(plain.xMin, 5000, 1e-9);
  EXPECT_NEAR(plain.yMin, 3000, 1e-9);
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.position);
    const Extent e =
        DrawnExtent(RunPlot("IN;SP1;LO" + std::to_string(c.position) + ";PA5000,3000;LBAB\x03"));
    EXPECT_NEAR(e.xMin, plain.xMin + c.dx, 1e-9);
    EXPECT_NEAR(e.xMax, plain.xMax + c.dx, 1e-9);
    EXPECT_NEAR(e.yMin, plain.yMin + c.dy, 1e-9);
    EXPECT_NEAR(e.yMax, plain.yMax + c.dy, 1e-9);
  }
}

TEST_F(Fonts, LabelOriginKeepsItsPositionForInvalidValuesAndDefaults) {
  RunPlot("IN;LO8;LO0;LO10;LO22;LO-1;");
  EXPECT_EQ(Plotter.labelPosition, 8);
  RunPlot("LO;", false);
  EXPECT_EQ(Plotter.labelPosition, 1);
  RunPlot("LO8;DF;", false);
  EXPECT_EQ(Plotter.labelPosition, 1);
}

TEST_F(Fonts, EachLineOfAPlacedLabelIsPlacedOnItsOwn) {
  // Right-aligned (LO7): both lines end at the pen, the longer one reaches
  // further left; the second line lies 16 grid units (216) lower.
  auto calls = RunPlot("IN;SP1;LO7;PA5000,3000;LBAB\r\nABCD\x03");
  Extent first, second;
  for (const SinkCall& c : calls) {
    if (c.kind == SinkMove) continue;
    Extent& e = c.absY >= 3000 - 1e-9 ? first : second;
    e.xMin = std::min(e.xMin, c.absX);
    e.xMax = std::max(e.xMax, c.absX);
    e.yMin = std::min(e.yMin, c.absY);
  }
  const Extent plain = DrawnExtent(RunPlot("IN;SP1;PA5000,3000;LBAB\x03"));
  EXPECT_NEAR(first.xMax, plain.xMax - 187.5, 1e-9);
  EXPECT_NEAR(second.xMax, first.xMax, 1e-9);
  EXPECT_NEAR(second.xMin, first.xMin - 12 * 18.75, 1e-9);
  EXPECT_NEAR(second.yMin, first.yMin - 216, 1e-9);
}

TEST_F(Fonts, PlacementFollowsTheLabelDirection) {
  // Written upwards (DI0,1), a right-aligned label ends at the pen: it is
  // moved down its length of 187.5.
  const Extent plain = DrawnExtent(RunPlot("IN;SP1;DI0,1;PA5000,3000;LBAB\x03"));
  const Extent placed = DrawnExtent(RunPlot("IN;SP1;DI0,1;LO7;PA5000,3000;LBAB\x03"));
  EXPECT_NEAR(placed.xMin, plain.xMin, 1e-9);
  EXPECT_NEAR(placed.xMax, plain.xMax, 1e-9);
  EXPECT_NEAR(placed.yMin, plain.yMin - 187.5, 1e-9);
  EXPECT_NEAR(placed.yMax, plain.yMax - 187.5, 1e-9);
  EXPECT_NEAR(placed.yMax, 3000, 1e-9);
}

TEST_F(Fonts, PlacedLabelLeavesThePenAfterItsLastCharacter) {
  // The pen ends where the next character of the drawn label would start;
  // the carriage, counted from the origin, is where LO1 would have it.
  auto calls = RunPlot("IN;SP1;LO4;PA5000,3000;LBAB\x03");
  EXPECT_DOUBLE_EQ(Plotter.carriageX, 12);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().kind, SinkMove);
  EXPECT_NEAR(calls.back().absX, 5000 - 93.75 + 12 * 18.75, 1e-9);
  EXPECT_NEAR(calls.back().absY, 3000, 1e-9);
}

TEST_F(Fonts, VerticalTextPathPutsEachCharacterBelowTheLast) {
  // DV1: the characters go down the label's y, 12 grid units (1.5
  // character heights, 162) apart, upright; a line feed goes a column to
  // the left, 8 grid units (2 character widths, 150).
  auto calls = RunPlot("IN;SP1;DV1;PA1000,3000;LBII\x03");
  EXPECT_DOUBLE_EQ(Plotter.carriageX, 0);
  EXPECT_DOUBLE_EQ(Plotter.carriageY, -24);
  Extent e = DrawnExtent(calls);
  const Extent one = DrawnExtent(RunPlot("IN;SP1;PA1000,3000;LBI\x03"));
  EXPECT_NEAR(e.xMin, one.xMin, 1e-9);
  EXPECT_NEAR(e.xMax, one.xMax, 1e-9);
  EXPECT_NEAR(e.yMax, one.yMax, 1e-9);
  EXPECT_NEAR(e.yMin, one.yMin - 162, 1e-9);

  struct PathCase {
    const char* plot;
    double carriageX, carriageY;
  };
  const PathCase cases[] = {
      {"DV1;LBA\r\nB\x03", -8, -12},
      {"DV1,1;LBA\r\nB\x03", 8, -12},
      {"DV3;LBA B\x03", 0, 36},
      {"DV2;LBAB\x03", -12, 0},
      {"DV2;LBA\r\nB\x03", -6, 16},
      {"DV0,1;LBA\r\nB\x03", 6, 16},
      {"DV1;LBAB\x08\x03", 0, -12},
      // No such path: DV is ignored; DV alone is the usual path.
      {"DV1;DV4;LBAB\x03", 0, -24},
      {"DV1;DV;LBAB\x03", 12, 0},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.plot);
    RunPlot(std::string("IN;SP1;PA1000,3000;") + c.plot);
    EXPECT_DOUBLE_EQ(Plotter.carriageX, c.carriageX);
    EXPECT_DOUBLE_EQ(Plotter.carriageY, c.carriageY);
  }
}

TEST_F(Fonts, VerticalPathLabelIsPlacedByItsBox) {
  // The column II covers 4 grid units along and 20 across (two cells 12
  // apart): with LO3 (left, top) its top is at the pen, with LO9 its right
  // edge and top. LO1 is the plain label start, whatever the path: the
  // first character stands on the pen and the column goes down from it. A
  // plain I reaches one cell height (108) above the pen.
  const Extent one = DrawnExtent(RunPlot("IN;SP1;PA1000,3000;LBI\x03"));
  Extent e = DrawnExtent(RunPlot("IN;SP1;DV1;LO3;PA1000,3000;LBII\x03"));
  EXPECT_NEAR(e.yMax, one.yMax - 108, 1e-9);
  EXPECT_NEAR(e.xMin, one.xMin, 1e-9);
  e = DrawnExtent(RunPlot("IN;SP1;DV1;LO1;PA1000,3000;LBII\x03"));
  EXPECT_NEAR(e.yMax, one.yMax, 1e-9);
  EXPECT_NEAR(e.yMin, one.yMin - 162, 1e-9);
  e = DrawnExtent(RunPlot("IN;SP1;DV1;LO9;PA1000,3000;LBII\x03"));
  EXPECT_NEAR(e.yMax, one.yMax - 108, 1e-9);
  EXPECT_NEAR(e.xMax, one.xMax - 75, 1e-9);
  EXPECT_NEAR(one.yMax - 108, 3000, 1e-9);
}

TEST_F(Fonts, RomanEightMinusIsDrawnInARomanEightFont) {
  // plotutils writes negative numbers with HP Roman-8's minus, byte 246.
  const auto hyphen = RunPlot("IN;SP1;SD1,277;PA1000,1000;LB-1\x03");
  const auto minus = RunPlot("IN;SP1;SD1,277;PA1000,1000;LB\xf6" "1\x03");
  ASSERT_EQ(minus.size(), hyphen.size());
  for (std::size_t i = 0; i < minus.size(); ++i) {
    EXPECT_EQ(minus[i].kind, hyphen[i].kind) << i;
    EXPECT_DOUBLE_EQ(minus[i].absX, hyphen[i].absX) << i;
    EXPECT_DOUBLE_EQ(minus[i].absY, hyphen[i].absY) << i;
  }
  // Placed labels measure it as a character too.
  EXPECT_DOUBLE_EQ(DrawnExtent(RunPlot("IN;SP1;SD1,277;LO7;PA1000,1000;LB\xf6" "1\x03")).xMax,
                   DrawnExtent(RunPlot("IN;SP1;SD1,277;LO7;PA1000,1000;LB-1\x03")).xMax);
  // Without a Roman-8 font (HP-GL files, or another symbol set) byte 246
  // draws nothing.
  for (const char* plot : {"IN;SP1;PA1000,1000;LB\xf6\x03", "IN;SP1;SD1,21;PA1000,1000;LB\xf6\x03"}) {
    SCOPED_TRACE(plot);
    for (const SinkCall& c : RunPlot(plot)) EXPECT_EQ(c.kind, SinkMove);
  }
}

TEST_F(Fonts, LabelsAtTheEndOfTheInputAndLongLinesEnd) {
  // Without a terminator the label ends with the input; a line longer than
  // the label buffer is placed piece by piece, and nothing is lost.
  std::string longLine(3000, 'A');
  auto calls = RunPlot("IN;SP1;LO5;PA5000,3000;LB" + longLine);
  EXPECT_TRUE(AllFinite(calls));
  EXPECT_DOUBLE_EQ(Plotter.carriageX, 6.0 * 3000);
  calls = RunPlot("IN;SP1;LO5;PA5000,3000;LB");
  EXPECT_TRUE(AllFinite(calls));
}

}  // namespace
