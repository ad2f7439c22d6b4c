// Labels: the strokes of glyphs on the character grid, the carriage, size,
// direction, slant, character plot, national sets and user-defined
// characters.
#include "hpgl/labels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "hpgl/input_reader.h"
#include "hpgl/stroke_font.h"
#include "tests/support/recording_sink.h"

namespace {

constexpr double Tolerance = 1e-9;

struct Step {
  int kind;
  double x, y;  // centred frame
};

void ExpectSteps(const std::vector<SinkCall>& calls, const std::vector<Step>& expected) {
  ASSERT_EQ(calls.size(), expected.size());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].kind, expected[i].kind) << "call " << i;
    EXPECT_NEAR(calls[i].x, expected[i].x, Tolerance) << "call " << i;
    EXPECT_NEAR(calls[i].y, expected[i].y, Tolerance) << "call " << i;
  }
}

void ExpectSameCalls(const std::vector<SinkCall>& a, const std::vector<SinkCall>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].kind, b[i].kind) << "call " << i;
    EXPECT_NEAR(a[i].x, b[i].x, Tolerance) << "call " << i;
    EXPECT_NEAR(a[i].y, b[i].y, Tolerance) << "call " << i;
  }
}

int CountKind(const std::vector<SinkCall>& calls, int kind) {
  int n = 0;
  for (auto& c : calls) n += c.kind == kind;
  return n;
}

// Default size: one grid unit is 75/4 = 18.75 plotter units along and
// 108/8 = 13.5 across; the pitch of 6 units is 112.5.
constexpr double GX = 18.75, GY = 13.5;

// The carriage stands at (x, y) grid units, and the sink was moved there last.
void ExpectCarriageAt(const std::vector<SinkCall>& calls, double x, double y) {
  EXPECT_DOUBLE_EQ(Plotter.carriageX, x);
  EXPECT_DOUBLE_EQ(Plotter.carriageY, y);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().kind, SinkMove);
  EXPECT_NEAR(calls.back().x, x * GX, Tolerance);
  EXPECT_NEAR(calls.back().y, y * GY, Tolerance);
}

// What glyph g sends when drawn at the origin with the default size: its
// text read number by number with NumberValue and run as a pen program (99
// down with a point, -99 up, other values steps of x and y), then the move
// to the next character.
std::vector<Step> ExpectedGlyph(int glyph) {
  std::vector<double> numbers;
  const auto* text = reinterpret_cast<const unsigned char*>(StrokeFontText);
  for (int i = GlyphEnds[glyph - 1]; i < GlyphEnds[glyph];) {
    int space = i;
    while (text[space] != ' ') ++space;
    numbers.push_back(NumberValue(text + i, space - i));
    i = space + 1;
  }
  std::vector<Step> steps;
  double x = 0, y = 0;
  bool down = false;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    double v = numbers[i];
    if (v >= 99) {
      down = true;
      steps.push_back({SinkPoint, x * GX, y * GY});
    } else if (v <= -99) {
      down = false;
    } else {
      double nx = x + v, ny = y + numbers.at(++i);
      if (!down)
        steps.push_back({SinkMove, nx * GX, ny * GY});
      else if (nx != x || ny != y)  // a stroke of no length sends nothing
        steps.push_back({SinkDraw, nx * GX, ny * GY});
      x = nx;
      y = ny;
    }
  }
  steps.push_back({SinkMove, 6 * GX, 0});
  return steps;
}

TEST(LabelStrokes, CapitalADrawsItsPenProgramAndMovesToTheNextCharacter) {
  ExpectSteps(RunPlot("LBA\x03"), {{SinkPoint, 0, 0},
                                   {SinkDraw, 2 * GX, 8 * GY},
                                   {SinkDraw, 4 * GX, 0},
                                   {SinkMove, 1 * GX, 4 * GY},
                                   {SinkPoint, 1 * GX, 4 * GY},
                                   {SinkDraw, 3 * GX, 4 * GY},
                                   {SinkMove, 112.5, 0},    // the next character
                                   {SinkMove, 112.5, 0}});  // ETX: only the move
  EXPECT_DOUBLE_EQ(Plotter.carriageX, 6);
}

TEST(LabelStrokes, ExclamationMarkAndDigitOne) {
  ExpectSteps(RunPlot("LB!1\x03"), {{SinkMove, 0, 8 * GY},
                                    {SinkPoint, 0, 8 * GY},
                                    {SinkDraw, 0, 2 * GY},
                                    {SinkMove, 0, 0},
                                    {SinkPoint, 0, 0},
                                    {SinkMove, 6 * GX, 0},
                                    {SinkMove, 7 * GX, 0},
                                    {SinkPoint, 7 * GX, 0},
                                    {SinkDraw, 9 * GX, 0},
                                    {SinkDraw, 8 * GX, 0},
                                    {SinkDraw, 8 * GX, 8 * GY},
                                    {SinkDraw, 7 * GX, 7 * GY},
                                    {SinkMove, 12 * GX, 0},
                                    {SinkMove, 12 * GX, 0}});
}

TEST(LabelStrokes, StartAtThePenAndAreSolidWhateverTheLineType) {
  auto plain = RunPlot("PA6150,4825;LBA\x03");
  ASSERT_EQ(plain.size(), 9u);
  EXPECT_EQ(plain[1].kind, SinkPoint);  // after the move of PA
  EXPECT_NEAR(plain[1].x, 1000, Tolerance);
  EXPECT_NEAR(plain[1].y, 1000, Tolerance);
  auto dashed = RunPlot("LT2,1;PA6150,4825;LBA\x03");
  ExpectSameCalls(dashed, plain);
  EXPECT_EQ(Plotter.lineType, 2);
}

TEST(LabelStrokes, EveryCodeDrawsItsGlyphAndAdvancesOneCharacter) {
  for (int code = 33; code <= 175; ++code) {
    SCOPED_TRACE(code);
    std::string plot = "LB";
    plot += char(code);
    auto calls = RunPlot(plot);  // no terminator: the input ends the label
    ExpectSteps(calls, ExpectedGlyph(code - 32));
    EXPECT_DOUBLE_EQ(Plotter.carriageX, 6);
    EXPECT_DOUBLE_EQ(Plotter.carriageY, 0);
  }
}

TEST(LabelStrokes, AreCutAtTheWindow) {
  auto calls = RunPlot("PA10250,7600;LBAAAA\x03");
  for (auto& c : calls) {
    EXPECT_LE(std::fabs(c.x), 5150 + Tolerance);
    EXPECT_LE(std::fabs(c.y), 3825 + Tolerance);
  }
  EXPECT_GT(CountKind(calls, SinkDraw), 0);
  EXPECT_DOUBLE_EQ(Plotter.carriageX, 24);
}

TEST(Carriage, ControlCharactersMoveItAndTheSinkFollows) {
  struct Case {
    const char* text;
    double x, y;
  } cases[] = {
      {"AB\b", 6, 0}, {"A\n", 6, -16},    {"A\v", 6, 16},     {"AB\r", 0, 0},      {"A B", 18, 0},
      {"A\f", 6, 0},  {"\x01\x1f", 0, 0}, {"\xb0\xff", 0, 0}, {"AB\r\nA", 6, -16},
  };
  for (auto c : cases) {
    std::string plot = std::string("LB") + c.text + "\x03";
    SCOPED_TRACE(plot);
    ExpectCarriageAt(RunPlot(plot), c.x, c.y);
  }
}

TEST(Carriage, CodesWithoutGlyphDrawNothing) {
  ExpectSteps(RunPlot("LB\xb0\x01\x03"), {{SinkMove, 0, 0}, {SinkMove, 0, 0}, {SinkMove, 0, 0}});
}

TEST(Carriage, SecondLineStartsAtTheOriginTwoHeightsLower) {
  auto calls = RunPlot("PA6150,3825;LBA\r\nA\x03");
  int points = 0;
  for (auto& c : calls) {
    if (c.kind != SinkPoint || ++points != 3) continue;
    EXPECT_NEAR(c.x, 1000, Tolerance);  // the first point of the second A
    EXPECT_NEAR(c.y, -16 * GY, Tolerance);
  }
  EXPECT_EQ(points, 4);
}

TEST(Carriage, ConsecutiveLabelsContinueOnTheLine) {
  RunPlot("LBABC\x03");
  EXPECT_DOUBLE_EQ(Plotter.carriageX, 18);
  auto calls = RunPlot("LBA\x03", false);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].kind, SinkPoint);
  EXPECT_NEAR(calls[0].x, 18 * GX, Tolerance);
  EXPECT_DOUBLE_EQ(Plotter.carriageX, 24);
  // A pen motion starts a new line at the pen.
  RunPlot("PA5150,3825;", false);
  EXPECT_DOUBLE_EQ(Plotter.carriageX, 0);
}

TEST(Terminator, PrintableTerminatorIsDrawnAsTheLastCharacter) {
  auto withDollar = RunPlot("DT$;LBA$;");
  EXPECT_DOUBLE_EQ(Plotter.carriageX, 12);
  auto plain = RunPlot("LBA$\x03");
  plain.pop_back();  // the move of ETX
  ExpectSameCalls(withDollar, plain);
}

TEST(Terminator, CasesOfDtAndTheEndOfTheInput) {
  using namespace std::string_literals;
  struct Case {
    std::string plot;
    double carriage;
  } cases[] = {
      {"DT;LBAB;", 18},      // the semicolon ends the label and is drawn
      {"DT;LBA;LBB;", 24},   // a following LB runs to the next one
      {"DT$LBA$B$", 12},     // DT takes the character right after T
      {"DT\0;LBA\x03"s, 6},  // NUL cannot be the terminator
      {"LBABC", 18},         // no terminator: the label ends with the input
      {"LB", 0},             // the end of the input is not text
      {"DT", 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.plot);
    RunPlot(c.plot);
    EXPECT_DOUBLE_EQ(Plotter.carriageX, c.carriage);
  }
  RunPlot("DT");
  EXPECT_EQ(Plotter.labelTerminator, 3);
  RunPlot("DT\0;"s);
  EXPECT_EQ(Plotter.labelTerminator, 3);
}

TEST(CharacterSize, AbsoluteAndRelativeSizes) {
  struct Case {
    const char* plot;
    double width, height;
  } cases[] = {
      {"", 75, 108},
      {"SI;", 76, 108},
      {"SI0.3,0.4;", 120, 160},
      {"SR1.5,3;", 150, 216},
      {"SI;SR;", 75, 108},
      {"IP0,0,20000,10000;", 150, 150},        // relative size follows P1 and P2
      {"SI;IP0,0,20000,10000;", 76, 108},      // absolute size does not
      {"IP10250,279,250,7479;SR;", -75, 108},  // mirrored
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.plot);
    RunPlot(c.plot);
    EXPECT_NEAR(Plotter.charWidth, c.width, 1e-9);
    EXPECT_NEAR(Plotter.charHeight, c.height, 1e-9);
  }
  // The strokes use the new size.
  auto calls = RunPlot("SI0.3,0.4;LBA\x03");
  ASSERT_GE(calls.size(), 2u);
  EXPECT_NEAR(calls[1].x, 2 * 30, Tolerance);
  EXPECT_NEAR(calls[1].y, 8 * 20, Tolerance);
}

// SR and DR take 0.01 times the relative value first and then times P2 - P1;
// IP and DF take P2 - P1 first. The cases below round differently in the
// two orders, so each result must come out of its own order to the last bit.
double PercentFirst(double percent, double distance) { return 0.01 * percent * distance; }
double DistanceFirst(double percent, double distance) { return distance * 0.01 * percent; }

struct RelativeCase {
  const char* plot;
  double percentX, percentY;    // as given to SR or DR
  double distanceX, distanceY;  // P2 - P1
};

TEST(CharacterSize, RelativeSizeIsTheHundredthOfThePercentageTimesP2MinusP1) {
  const RelativeCase cases[] = {
      {"SR0.7,0.3;", 0.7, 0.3, 10000, 7200},
      {"IP0,0,5000,3000;SR2.3,3.1;", 2.3, 3.1, 5000, 3000},
      {"IP10250,279,250,7479;SR0.7,0.3;", 0.7, 0.3, -10000, 7200},
  };
  for (const RelativeCase& c : cases) {
    SCOPED_TRACE(c.plot);
    ASSERT_NE(PercentFirst(c.percentX, c.distanceX), DistanceFirst(c.percentX, c.distanceX));
    ASSERT_NE(PercentFirst(c.percentY, c.distanceY), DistanceFirst(c.percentY, c.distanceY));
    RunPlot(c.plot);
    EXPECT_EQ(Plotter.charWidth, PercentFirst(c.percentX, c.distanceX));
    EXPECT_EQ(Plotter.charHeight, PercentFirst(c.percentY, c.distanceY));
  }
}

// The unit vector of a run and rise, its length a plain square root.
void ExpectDirection(double run, double rise) {
  const double length = std::sqrt(run * run + rise * rise);
  EXPECT_EQ(Plotter.directionCos, run / length);
  EXPECT_EQ(Plotter.directionSin, rise / length);
}

TEST(Direction, RelativeDirectionIsTheHundredthOfTheValuesTimesP2MinusP1) {
  const RelativeCase cases[] = {
      {"DR0.7,0.3;", 0.7, 0.3, 10000, 7200},
      {"DR7,1;", 7, 1, 10000, 7200},
  };
  for (const RelativeCase& c : cases) {
    SCOPED_TRACE(c.plot);
    const double run = PercentFirst(c.percentX, c.distanceX), rise = PercentFirst(c.percentY, c.distanceY);
    const double ipRun = DistanceFirst(c.percentX, c.distanceX), ipRise = DistanceFirst(c.percentY, c.distanceY);
    ASSERT_NE(run / std::sqrt(run * run + rise * rise), ipRun / std::sqrt(ipRun * ipRun + ipRise * ipRise));
    RunPlot(c.plot);
    ExpectDirection(run, rise);
    // Restating P1 and P2 recomputes the direction in the order of IP.
    RunPlot("IP250,279,10250,7479;", false);
    ExpectDirection(ipRun, ipRise);
  }
}

TEST(CharacterSize, CarriageKeepsItsPlaceOnThePaper) {
  struct Case {
    const char* plot;
    double x, y;
  } cases[] = {
      {"LBAB\x03SI0.375,0.27;", 6, 0},   // twice the width
      {"LBA\nB\x03SR0.375,3;", 24, -8},  // half the width, twice the height
      {"LBAB\x03SI0,0;", 12, 0},         // no grid to measure in: unchanged
      {"LBA\n\x03SR0.75,0;", 6, -16},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.plot);
    RunPlot(c.plot);
    EXPECT_NEAR(Plotter.carriageX, c.x, 1e-12);
    EXPECT_NEAR(Plotter.carriageY, c.y, 1e-12);
  }
  // The next character is drawn where the old carriage stood on the paper.
  RunPlot("LBAB\x03SI0.375,0.27;");
  auto calls = RunPlot("LBA\x03", false);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].kind, SinkPoint);
  EXPECT_NEAR(calls[0].x, 12 * GX, Tolerance);
  EXPECT_NEAR(calls[1].x, 12 * GX + 2 * 2 * GX, Tolerance);  // the apex on the wider grid
}

TEST(Direction, AbsoluteAndRelative) {
  struct Case {
    const char* plot;
    double cosine, sine;
  } cases[] = {
      {"DI0,1;", 0, 1},
      {"DI0,1;DI0,0;", 0, 1},  // no direction: the old one stays
      {"DI-3,4;", -0.6, 0.8},
      {"DI0,1;DI;", 1, 0},
      {"DI0,1;DR;", 1, 0},                  // along P1 to P2 in x
      {"IP10250,279,250,7479;DR;", -1, 0},  // leftwards when P2 is left of P1
      {"IP0,0,1000,2000;DR1,1;", 1 / std::sqrt(5.0), 2 / std::sqrt(5.0)},
      {"DR1,1;IP0,0,1000,2000;", 1 / std::sqrt(5.0), 2 / std::sqrt(5.0)},  // follows IP
      {"DI1,1;IP0,0,1000,2000;", std::sqrt(0.5), std::sqrt(0.5)},          // DI does not
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.plot);
    RunPlot(c.plot);
    EXPECT_NEAR(Plotter.directionCos, c.cosine, 1e-12);
    EXPECT_NEAR(Plotter.directionSin, c.sine, 1e-12);
  }
}

TEST(Direction, UpwardsLabelAndANewLineAtThePen) {
  auto calls = RunPlot("DI0,1;LBA\x03");
  ASSERT_GE(calls.size(), 3u);
  EXPECT_NEAR(calls[1].x, -8 * GY, Tolerance);  // the apex (2, 8)
  EXPECT_NEAR(calls[1].y, 2 * GX, Tolerance);
  EXPECT_NEAR(calls.back().x, 0, Tolerance);
  EXPECT_NEAR(calls.back().y, 112.5, Tolerance);
  // DI starts the label line at the pen, which stands after the A.
  RunPlot("DI;", false);
  EXPECT_DOUBLE_EQ(Plotter.carriageX, 0);
  EXPECT_NEAR(Plotter.labelOriginX, 0, Tolerance);
  EXPECT_NEAR(Plotter.labelOriginY, 112.5, Tolerance);
}

// IP recomputes a relative direction from P1 and P2; restating the same
// points must leave the direction exactly as DR set it, wherever DR's and
// IP's orders of the products agree (DR 7,1 is one where they do not, above).
TEST(Direction, RestatingP1AndP2KeepsTheRelativeDirection) {
  for (const char* direction : {"DR3,4;", "DR4,43;", "DR-6,8;", "DR1,1;"}) {
    SCOPED_TRACE(direction);
    RunPlot(direction);
    double cosine = Plotter.directionCos, sine = Plotter.directionSin;
    RunPlot("IP250,279,10250,7479;", false);
    EXPECT_EQ(Plotter.directionCos, cosine);
    EXPECT_EQ(Plotter.directionSin, sine);
  }
}

// DI and DR start a new label line at the pen, wherever the carriage stood.
TEST(Direction, StartsANewLineAtThePen) {
  for (const char* direction : {"DI;", "DR;", "DI0,1;", "DR0,1;", "DI0,0;"}) {
    SCOPED_TRACE(direction);
    RunPlot(std::string("PA6150,3825;LBA\nB\x03") + direction);  // the pen after the B
    EXPECT_DOUBLE_EQ(Plotter.carriageX, 0);
    EXPECT_DOUBLE_EQ(Plotter.carriageY, 0);
    EXPECT_NEAR(Plotter.labelOriginX, 1000 + 12 * GX, Tolerance);
    EXPECT_NEAR(Plotter.labelOriginY, -16 * GY, Tolerance);
    auto calls = RunPlot("LBA\x03", false);  // A begins with a point at its origin
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].kind, SinkPoint);
    EXPECT_NEAR(calls[0].x, 1000 + 12 * GX, Tolerance);
    EXPECT_NEAR(calls[0].y, -16 * GY, Tolerance);
  }
}

TEST(Slant, LeansTheTopOfACapital) {
  auto upright = RunPlot("LBA\x03");
  auto slanted = RunPlot("SL1;LBA\x03");
  ASSERT_EQ(slanted.size(), upright.size());
  // The apex is at y = 8: shifted by 8 * 75 / 108 grid units.
  EXPECT_NEAR(slanted[1].x - upright[1].x, 8.0 * 75 / 108 * GX, Tolerance);
  EXPECT_NEAR(slanted[2].x, upright[2].x, Tolerance);  // the foot stays
  // The cross bar at y = 4 moves half as far.
  EXPECT_NEAR(slanted[3].x - upright[3].x, 4.0 * 75 / 108 * GX, Tolerance);
  RunPlot("SL1;SL;");
  EXPECT_EQ(Plotter.slant, 0);
}

// The lean of a point is its height times slant times width over height.
// These points land on values that binary arithmetic holds exactly, so they
// must come out exactly.
TEST(Slant, LeanIsHeightTimesSlantTimesWidthOverHeight) {
  struct Case {
    const char* plot;  // pen-up moves to (0, 3) and (0, 6)
    double x3, x6;
  } cases[] = {
      {"SL1;UC0,3,0,3;", 39.0625, 78.125},  // 3 * 75 / 108 = 25 / 12 grid units of 18.75
      {"SL0.5;UC0,3,0,3;", 19.53125, 39.0625},
      {"SL-1;UC0,3,0,3;", -39.0625, -78.125},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.plot);
    auto calls = RunPlot(c.plot);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].x, c.x3);
    EXPECT_EQ(calls[0].y, 3 * GY);
    EXPECT_EQ(calls[1].x, c.x6);
    EXPECT_EQ(calls[1].y, 6 * GY);
  }
}

TEST(CharacterPlot, MovesTheCarriageInSpacesAndLines) {
  struct Case {
    const char* plot;
    double x, y;
  } cases[] = {
      {"CP2,1;", 12, 16},
      {"CP-1.5,-0.5;", -9, -8},
      {"LBAB\x03"
       "CP;",
       0, -16},         // carriage return and line feed
      {"CP2;", 12, 0},  // a missing line count reads as 0
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.plot);
    ExpectCarriageAt(RunPlot(c.plot), c.x, c.y);
  }
}

TEST(CharacterPlot, PenDownDrawsASolidLine) {
  ExpectSteps(RunPlot("PD;LT2;CP2,1;"),
              {{SinkPoint, 0, 0}, {SinkDraw, 12 * GX, 16 * GY}, {SinkMove, 12 * GX, 16 * GY}});
  EXPECT_EQ(Plotter.lineType, 2);
  EXPECT_TRUE(Plotter.penDown);
}

TEST(CharacterSets, NationalReplacements) {
  struct Case {
    const char* plot;
    const char* same;  // the same strokes in the standard ASCII set
    double carriage;
  } cases[] = {
      {"CS1;LB#\x03", "LB\x80\x03", 6},              // glyph 96
      {"CS2;LBe'\x03", "LBe\b\x8d\x03", 6},          // accent 109 after a backspace
      {"CS1;LBe'\x03", "LBe\x81\x03", 12},           // set 1 has no accent there
      {"CS4;LB~\x03", "LB\b\xaf\x03", 0},            // glyph 143, an accent
      {"CS3;LB\x80\xaf\x03", "LB\x80\xaf\x03", 12},  // 128 to 175 in any set
      {"CS1;LBA\x03", "LBA\x03", 6},                 // other characters stay
      {"CA2;SA;LBe'\x03", "LBe\b\x8d\x03", 6},
      {"CA2;SA;SS;LB'\x03", "LB'\x03", 6},
      {"CA2;LB\x0e"
       "e'\x0f'\x03",
       "LB\x0e"
       "e\b\x8d\x0f'\x03",
       12},                                    // shift out, shift in
      {"CS2;CS5;LB'\x03", "LB\b\x8d\x03", 0},  // 5 is not a set
      {"CS2;CS;LB'\x03", "LB\b\x8d\x03", 0},   // no number: no change
      {"CS2;DF;LB'\x03", "LB'\x03", 6},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.plot);
    auto expected = RunPlot(c.same);
    auto calls = RunPlot(c.plot);
    ExpectSameCalls(calls, expected);
    EXPECT_DOUBLE_EQ(Plotter.carriageX, c.carriage);
  }
  // and the replacement is not the ASCII character
  auto ascii = RunPlot("LB#\x03");
  auto national = RunPlot("CS1;LB#\x03");
  bool differs = ascii.size() != national.size();
  for (std::size_t i = 0; !differs && i < ascii.size(); ++i)
    differs = ascii[i].kind != national[i].kind || ascii[i].x != national[i].x || ascii[i].y != national[i].y;
  EXPECT_TRUE(differs);
}

TEST(CharacterSets, CodeOneTwentySevenDrawsGlyphNinetyFive) {
  auto calls = RunPlot("LB\x7f\x03");
  calls.pop_back();  // the move of ETX
  ExpectSteps(calls, ExpectedGlyph(95));
  EXPECT_GT(CountKind(calls, SinkDraw), 0);
}

TEST(UserCharacter, DrawsTheGivenStrokesAtTheCarriage) {
  ExpectSteps(RunPlot("UC99,4,8;"), {{SinkPoint, 0, 0}, {SinkDraw, 4 * GX, 8 * GY}, {SinkMove, 112.5, 0}});
  EXPECT_DOUBLE_EQ(Plotter.carriageX, 6);
  ExpectSteps(RunPlot("LBA\x03UC2,0,99,0,8,-99,2,-8;"), {{SinkPoint, 0, 0},
                                                         {SinkDraw, 2 * GX, 8 * GY},
                                                         {SinkDraw, 4 * GX, 0},
                                                         {SinkMove, 1 * GX, 4 * GY},
                                                         {SinkPoint, 1 * GX, 4 * GY},
                                                         {SinkDraw, 3 * GX, 4 * GY},
                                                         {SinkMove, 6 * GX, 0},
                                                         {SinkMove, 6 * GX, 0},
                                                         {SinkMove, 8 * GX, 0},
                                                         {SinkPoint, 8 * GX, 0},
                                                         {SinkDraw, 8 * GX, 8 * GY},
                                                         {SinkMove, 10 * GX, 0},
                                                         {SinkMove, 12 * GX, 0}});
}

TEST(UserCharacter, EndsAtTheNextInstruction) {
  struct Case {
    const char* plot;
    int draws, moves;
    double carriage;
  } cases[] = {
      {"UC;", 0, 0, 0},                            // no numbers: nothing at all
      {"UC99,4,8", 1, 1, 6},                       // up to the end of the input
      {"UC99,4,8;PA5150,3825;", 1, 2, 0},          // PA is carried out after it
      {"UC99,4;LB\x03", 1, 2, 6},                  // an unpaired step: its y is 0
      {"UC99,4,8PU;LBA\x03", 1 + 3, 1 + 3, 12},    // the letter right after a number
      {"LT2;UC99,-4,-4,8,0;", 2, 1, 6},            // solid whatever the line type
      {"UC99,4,8\x1b.I81;;17:LBA\x03", 4, 4, 12},  // a device control after it
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.plot);
    auto calls = RunPlot(c.plot);
    EXPECT_EQ(CountKind(calls, SinkDraw), c.draws);
    EXPECT_EQ(CountKind(calls, SinkMove), c.moves);
    EXPECT_DOUBLE_EQ(Plotter.carriageX, c.carriage);
  }
  RunPlot("LT2;UC99,-4,-4,8,0;");
  EXPECT_EQ(Plotter.lineType, 2);
}

TEST(LabelRobustness, ZeroAndHugeSizesSendOnlyFiniteValues) {
  std::string huge(400, '9');
  for (const std::string& plot :
       std::vector<std::string>{"SI0,0;SL1;LBAB\x03UC99,4,8;CP1,1;", "SR0,0;LBA\x03SI;LBA\x03",
                                "SI" + huge + "," + huge + ";LBA\x03SI;LBA\x03", "SL" + huge + ";LBA\x03",
                                "DI" + huge + "," + huge + ";LBA\x03", "CP" + huge + ",1;LBA\x03",
                                "UC99," + huge + ",1;", "IP0,0,0,0;SR;DR;LBA\x03"}) {
    SCOPED_TRACE(plot);
    EXPECT_TRUE(AllFinite(RunPlot(plot)));
  }
}

}  // namespace
