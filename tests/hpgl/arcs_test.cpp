// Circles and arcs: chord counts, start and end of the pen, pen-up arcs,
// user scaling, clipping and the parameter edge cases.
#include "hpgl/arcs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "tests/support/recording_sink.h"

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Tolerance = 1e-6;

std::vector<SinkCall> OfKind(const std::vector<SinkCall>& calls, int kind) {
  std::vector<SinkCall> out;
  for (auto& c : calls)
    if (c.kind == kind) out.push_back(c);
  return out;
}

double AngleDegrees(double x, double y) { return std::atan2(y, x) * 180 / Pi; }

struct VariantScope {
  InterpreterVariant saved = Variant;
  ~VariantScope() { Variant = saved; }
};

TEST(ChordAngle, NormalisesToOneToOneHundredEighty) {
  struct Case {
    int chord, expected;
  } cases[] = {{5, 5}, {-5, 5}, {0, 1}, {270, 90}, {360, 1}, {180, 180}, {185, 175}, {-32768, 8}, {32767, 7}};
  for (auto c : cases) EXPECT_EQ(NormaliseChordAngle(c.chord), c.expected) << c.chord;
}

// CI from the window centre: a move to the start, then n equal chords
// counter-clockwise that close the circle.
TEST(Circle, ChordCountFollowsTheChordAngle) {
  struct Case {
    const char* plot;
    int chords;
  } cases[] = {{"CI1000;", 72},    {"CI1000,7;", 51},  {"CI1000,270;", 4},  {"CI1000,-5;", 72},
               {"CI1000,0;", 360}, {"CI1000,185;", 2}, {"ci 1000 , 30", 12}};
  for (auto c : cases) {
    SCOPED_TRACE(c.plot);
    auto calls = RunPlot(c.plot);
    ASSERT_EQ(calls.size(), std::size_t(c.chords) + 1);
    EXPECT_EQ(calls[0].kind, SinkMove);
    EXPECT_NEAR(calls[0].x, 1000, Tolerance);
    EXPECT_NEAR(calls[0].y, 0, Tolerance);
    double step = 360.0 / c.chords;
    for (int i = 1; i <= c.chords; ++i) {
      const SinkCall& d = calls[i];
      EXPECT_EQ(d.kind, SinkDraw) << i;
      EXPECT_NEAR(d.x, 1000 * std::cos(i * step * Pi / 180), Tolerance) << i;
      EXPECT_NEAR(d.y, 1000 * std::sin(i * step * Pi / 180), Tolerance) << i;
      EXPECT_NEAR(d.penX, calls[i - 1].x, Tolerance) << i;  // chained chords
      EXPECT_NEAR(d.penY, calls[i - 1].y, Tolerance) << i;
    }
    EXPECT_NEAR(calls.back().x, 1000, Tolerance);  // closed
    EXPECT_NEAR(calls.back().y, 0, Tolerance);
  }
}

TEST(Circle, ChordSevenStepsBySevenPointZeroFiveEightEightDegrees) {
  auto draws = OfKind(RunPlot("CI1000,7;"), SinkDraw);
  ASSERT_EQ(draws.size(), 51u);
  EXPECT_NEAR(AngleDegrees(draws[0].x, draws[0].y), 7.0588, 1e-4);
}

TEST(Circle, DiamondForTwoHundredSeventy) {
  auto draws = OfKind(RunPlot("CI1000,270;"), SinkDraw);
  ASSERT_EQ(draws.size(), 4u);
  double expected[4][2] = {{0, 1000}, {-1000, 0}, {0, -1000}, {1000, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(draws[i].x, expected[i][0], Tolerance);
    EXPECT_NEAR(draws[i].y, expected[i][1], Tolerance);
  }
}

TEST(Circle, PenUpStillDrawsAndThePenReturnsToTheCentre) {
  // CI with the pen up, then a pen-down line from the centre.
  auto calls = RunPlot("PA6150,3825;CI500;PD7150,3825;");
  ASSERT_EQ(calls.size(), 1u + 1u + 72u + 1u);
  EXPECT_EQ(calls[1].kind, SinkMove);
  EXPECT_NEAR(calls[1].absX, 6650, Tolerance);
  EXPECT_EQ(OfKind(calls, SinkDraw).size(), 73u);
  // The line after the circle starts at the centre, without a move.
  const SinkCall& line = calls.back();
  EXPECT_EQ(line.kind, SinkDraw);
  EXPECT_NEAR(line.penX, 1000, Tolerance);
  EXPECT_NEAR(line.penY, 0, Tolerance);
  EXPECT_NEAR(line.absX, 7150, Tolerance);
}

TEST(Circle, DotLineTypeSendsTheStartMoveThenOnlyPoints) {
  auto calls = RunPlot("LT0;CI1000,90;");
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].kind, SinkMove);
  double expected[4][2] = {{0, 1000}, {-1000, 0}, {0, -1000}, {1000, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(calls[i + 1].kind, SinkPoint);
    EXPECT_NEAR(calls[i + 1].x, expected[i][0], Tolerance);
    EXPECT_NEAR(calls[i + 1].y, expected[i][1], Tolerance);
  }
  // Points outside the window are not sent.
  calls = RunPlot("LT0;CI4000,90;");
  ASSERT_EQ(calls.size(), 3u);  // the start move; top and bottom are outside
  EXPECT_EQ(OfKind(calls, SinkPoint).size(), 2u);
}

TEST(Circle, UnequalUserFactorsMakeAnEllipse) {
  // 2 plotter units per user unit in x, 1 in y.
  auto calls = RunPlot("IP0,0,2000,1000;SC0,1000,0,1000;CI100;");
  ASSERT_EQ(calls.size(), 73u);
  EXPECT_NEAR(calls[0].x, 200, Tolerance);
  EXPECT_NEAR(calls[18].x, 0, Tolerance);
  EXPECT_NEAR(calls[18].y, 100, Tolerance);
  EXPECT_NEAR(calls[36].x, -200, Tolerance);
  for (auto& c : calls) EXPECT_NEAR(c.x * c.x / 40000 + c.y * c.y / 10000, 1, 1e-9);
}

TEST(Circle, StartMoveOutsideTheWindowDependsOnTheProgram) {
  VariantScope scope;
  // The start (6000, 0) lies right of the window (half width 5150).
  auto calls = RunPlot("CI6000;");
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].kind, SinkMove);
  EXPECT_NEAR(calls[0].x, 6000, Tolerance);
  Variant.circleMoveOnlyInside = true;  // the viewer
  calls = RunPlot("CI6000;");
  ASSERT_FALSE(calls.empty());
  for (auto& c : calls) {
    EXPECT_LE(std::fabs(c.x), 5150 + Tolerance);
    EXPECT_LE(std::fabs(c.y), 3825 + Tolerance);
  }
  // Inside, the viewer sends the move as well.
  calls = RunPlot("CI1000;");
  EXPECT_EQ(calls[0].kind, SinkMove);
  EXPECT_NEAR(calls[0].x, 1000, Tolerance);
}

TEST(Circle, ChordsAreCutAtTheWindow) {
  auto calls = RunPlot("CI5000;");
  auto draws = OfKind(calls, SinkDraw);
  EXPECT_LT(draws.size(), 72u);
  EXPECT_GT(draws.size(), 10u);
  for (auto& c : draws) {
    EXPECT_LE(std::fabs(c.x), 5150 + Tolerance);
    EXPECT_LE(std::fabs(c.y), 3825 + Tolerance);
    EXPECT_LE(std::fabs(c.penY), 3825 + Tolerance);
  }
}

// Curves centred on the lower window border, 500 units from the centre
// (5150, 0): the chord end of the half turn is the centre plus 500 times
// (cos pi, sin pi), and with pi to the precision of the arithmetic 500 sin pi
// is far below half a unit of the last place of 3825, so that end lies
// exactly on the border. The upper half is drawn; the lower half, outside,
// sends nothing, not even a sliver of a chord where the curve leaves.
TEST(Circle, HalfTurnEndsExactlyOnTheBorderAndTheRestSendsNothing) {
  struct Case {
    const char* plot;
    std::size_t movesBefore;  // the pen's move to the border, and CI's start move
  } cases[] = {
      {"PA5150,0;CI500;", 2},
      {"PA5650,0;PD5650,0;AA5150,0,360;", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plot);
    auto calls = RunPlot(c.plot);
    ASSERT_EQ(calls.size(), c.movesBefore + 36);
    for (std::size_t i = 0; i < c.movesBefore; ++i) EXPECT_EQ(calls[i].kind, SinkMove) << i;
    for (int i = 1; i <= 36; ++i) {
      const SinkCall& d = calls[c.movesBefore + std::size_t(i) - 1];
      EXPECT_EQ(d.kind, SinkDraw) << i;
      EXPECT_NEAR(d.x, 500 * std::cos(i * 5 * Pi / 180), Tolerance) << i;
      EXPECT_NEAR(d.y, -3825 + 500 * std::sin(i * 5 * Pi / 180), Tolerance) << i;
    }
    EXPECT_EQ(calls.back().x, -500);
    EXPECT_EQ(calls.back().y, -3825);
  }
}

TEST(Circle, MissingRadiusDoesNothing) {
  auto calls = RunPlot("CI;PD6150,3825;");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, SinkDraw);
  EXPECT_NEAR(calls[0].penX, 0, Tolerance);
}

// Arcs from the pen at (1000, 0) relative to the window centre, about the
// centre, with the pen down.
TEST(Arc, SweepIsReducedToOneTurnKeepingItsSign) {
  struct Case {
    const char* sweep;
    int chords;
    double endX, endY;
    int turn;  // +1 counter-clockwise, -1 clockwise
  } cases[] = {
      {"360", 72, 1000, 0, 1},
      {"-360", 72, 1000, 0, -1},
      {"450", 18, 0, 1000, 1},
      {"-450", 18, 0, -1000, -1},
      {"720", 72, 1000, 0, 1},
      {"90,30", 3, 0, 1000, 1},
      {"180,-45", 4, -1000, 0, 1},
      // 40000 is kept in 16 bits as -25536, which reduces to 336 degrees clockwise
      {"40000", 67, 1000 * std::cos(-336 * Pi / 180), 1000 * std::sin(-336 * Pi / 180), -1},
  };
  for (auto c : cases) {
    std::string plot = std::string("PA6150,3825;PD;AA5150,3825,") + c.sweep + ";";
    SCOPED_TRACE(plot);
    auto draws = OfKind(RunPlot(plot), SinkDraw);
    ASSERT_EQ(draws.size(), std::size_t(c.chords));
    EXPECT_NEAR(draws[0].penX, 1000, Tolerance);
    EXPECT_EQ(draws[0].y > 0 ? 1 : -1, c.turn);
    EXPECT_NEAR(draws.back().x, c.endX, Tolerance);
    EXPECT_NEAR(draws.back().y, c.endY, Tolerance);
    for (auto& d : draws) EXPECT_NEAR(std::hypot(d.x, d.y), 1000, Tolerance);
    EXPECT_NEAR(Plotter.penX, c.endX, Tolerance);  // the pen stays at the end
    EXPECT_NEAR(Plotter.penY, c.endY, Tolerance);
  }
}

TEST(Arc, NoSweepOrTooSmallASweepDoesNothing) {
  for (const char* plot : {"PA6150,3825;PD;AA5150,3825,0;", "PA6150,3825;PD;AA5150,3825,3;",
                           "PA6150,3825;PD;AA5150,3825,100,120;", "PA6150,3825;PD;AA5150,3825;",
                           "PA6150,3825;PD;AA5150;", "PA6150,3825;PD;AR;",
                           // the centre at the pen: no radius
                           "PA6150,3825;PD;AA6150,3825,90;", "PA6150,3825;PD;AR0,0,90;"}) {
    SCOPED_TRACE(plot);
    auto calls = RunPlot(plot);
    ASSERT_EQ(calls.size(), 2u);  // the move and the dot of PD
    EXPECT_NEAR(Plotter.penX, 1000, Tolerance);
    EXPECT_NEAR(Plotter.penY, 0, Tolerance);
    // The pen did not move: a following line starts where it stood.
    calls = RunPlot("PA7150,3825;", false);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NEAR(calls[0].penX, 1000, Tolerance);
  }
}

TEST(Arc, AbsoluteAndRelativeCentresDrawTheSameQuarter) {
  // From plotter position (1000, 0): 18 chords of 5 degrees to (0, 1000).
  auto absolute = OfKind(RunPlot("PA1000,0;PD;AA0,0,90;"), SinkDraw);
  auto relative = OfKind(RunPlot("PA1000,0;PD;AR-1000,0,90;"), SinkDraw);
  ASSERT_EQ(absolute.size(), 18u);
  ASSERT_EQ(relative.size(), 18u);
  for (int i = 0; i < 18; ++i) {
    double theta = (i + 1) * 5 * Pi / 180;
    EXPECT_NEAR(absolute[i].absX, 1000 * std::cos(theta), Tolerance) << i;
    EXPECT_NEAR(absolute[i].absY, 1000 * std::sin(theta), Tolerance) << i;
    EXPECT_NEAR(relative[i].absX, absolute[i].absX, Tolerance) << i;
    EXPECT_NEAR(relative[i].absY, absolute[i].absY, Tolerance) << i;
  }
  EXPECT_NEAR(absolute.back().absX, 0, Tolerance);
  EXPECT_NEAR(absolute.back().absY, 1000, Tolerance);
  EXPECT_NEAR(AbsoluteX(Plotter.penX), 0, Tolerance);
  EXPECT_NEAR(AbsoluteY(Plotter.penY), 1000, Tolerance);
}

TEST(Arc, UserUnitsPlaceTheCentreButTheArcStaysCircular) {
  // 2 plotter units per user unit in x, 1 in y, user (0, 0) at plotter
  // (1000, 1000); the centre (500, 500) in user units is plotter (2000, 1500),
  // the pen at plotter (3000, 1500).
  auto draws =
      OfKind(RunPlot("IP1000,1000,3000,2000;SC0,1000,0,1000;PA1000,500;PD;AA500,500,180;"), SinkDraw);
  ASSERT_EQ(draws.size(), 36u);
  for (auto& d : draws) EXPECT_NEAR(std::hypot(d.absX - 2000, d.absY - 1500), 1000, Tolerance);
  EXPECT_NEAR(draws.back().absX, 1000, Tolerance);
  EXPECT_NEAR(draws.back().absY, 1500, Tolerance);
  // A relative centre is scaled like a relative point, without the offset:
  // -500 user units is -1000 plotter units in x.
  auto relative =
      OfKind(RunPlot("IP1000,1000,3000,2000;SC0,1000,0,1000;PA1000,500;PD;AR-500,0,180;"), SinkDraw);
  ASSERT_EQ(relative.size(), 36u);
  EXPECT_NEAR(relative.back().absX, 1000, Tolerance);
  EXPECT_NEAR(relative.back().absY, 1500, Tolerance);
}

// The arc starts at the pen, whichever side of the centre the pen is on:
// the start angle is the direction from the centre to the pen.
TEST(Arc, StartsAtThePenOnEverySideOfTheCentre) {
  struct Case {
    double centreX, centreY;  // relative to the pen
    int sweep;
  } cases[] = {
      {-600, -800, 90}, {600, -800, -90}, {600, 800, 90},  {-600, 800, -90},  // the four quadrants
      {0, -1000, 90},   {0, 1000, -90},   {1000, 0, 90},   {-1000, 0, -90},   // the four axes
      {1000, 0, -90},   {0, 1000, 90},
  };
  for (auto c : cases) {
    std::string plot = "PA5150,3825;PD;AR" + std::to_string(int(c.centreX)) + "," + std::to_string(int(c.centreY)) +
                       "," + std::to_string(c.sweep) + ",30;";
    SCOPED_TRACE(plot);
    auto draws = OfKind(RunPlot(plot), SinkDraw);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_NEAR(draws[0].penX, 0, Tolerance);
    EXPECT_NEAR(draws[0].penY, 0, Tolerance);
    double start = std::atan2(-c.centreY, -c.centreX);
    double radius = std::hypot(c.centreX, c.centreY);
    double turn = c.sweep > 0 ? 1 : -1;
    for (int i = 0; i < 3; ++i) {
      double theta = start + turn * (i + 1) * 30 * Pi / 180;
      EXPECT_NEAR(draws[i].x, c.centreX + radius * std::cos(theta), Tolerance) << i;
      EXPECT_NEAR(draws[i].y, c.centreY + radius * std::sin(theta), Tolerance) << i;
    }
  }
}

TEST(Arc, PenUpTravelsAlongTheArcWithMoves) {
  auto calls = RunPlot("PA6150,3825;AR-1000,0,90;");
  ASSERT_EQ(calls.size(), 19u);
  for (auto& c : calls) EXPECT_EQ(c.kind, SinkMove);
  EXPECT_NEAR(calls.back().x, 0, Tolerance);
  EXPECT_NEAR(calls.back().y, 1000, Tolerance);
  // Points outside the window are travelled without a move.
  calls = RunPlot("PA5150,3825;AR0,3000,-180;");
  for (auto& c : calls) EXPECT_LE(std::fabs(c.y), 3825 + Tolerance);
  EXPECT_LT(calls.size(), 37u);
  EXPECT_NEAR(Plotter.penY, 6000, Tolerance);
}

// A radius below the resolution of the numbers: many chord ends of the
// pen-up arc fall on the pen position itself. The viewer sends a move to each
// of them; the other programs only to those that differ from the pen.
TEST(Arc, PenUpMovesToThePenPositionOnlyInTheViewer) {
  VariantScope scope;
  const char* plot = "PA10150,6825;AR0.000000000001,0,90;";  // the pen at (5000, 3000)
  auto calls = RunPlot(plot);
  ASSERT_FALSE(calls.empty());
  for (auto& c : calls) {
    EXPECT_EQ(c.kind, SinkMove);
    EXPECT_TRUE(c.x != c.penX || c.y != c.penY);
  }
  std::size_t plain = calls.size();
  Variant.alwaysSendPenUpMove = true;  // the viewer
  calls = RunPlot(plot);
  ASSERT_EQ(calls.size(), 1u + 18u);  // the move of PA and one per chord end
  int atThePen = 0;
  for (auto& c : calls) atThePen += c.x == c.penX && c.y == c.penY;
  EXPECT_GT(atThePen, 0);
  EXPECT_EQ(plain + atThePen, calls.size());
}

TEST(Arc, DashPatternContinuesAlongTheChords) {
  // Dashes of 50 % of a 10 % pattern span many chords of the full circle:
  // drawn is half of every whole pattern plus the start of the last one.
  auto calls = RunPlot("LT2,10;PA6150,3825;PD;AR-1000,0,360;");
  double drawn = 0;
  for (auto& c : OfKind(calls, SinkDraw)) drawn += std::hypot(c.x - c.penX, c.y - c.penY);
  double perimeter = 72 * 2000 * std::sin(2.5 * Pi / 180);
  double pattern = 0.1 * std::hypot(10000, 7200);
  double patterns = perimeter / pattern;
  double whole = std::floor(patterns);
  EXPECT_NEAR(drawn, whole * 0.5 * pattern + std::min(patterns - whole, 0.5) * pattern, 1e-6);
  EXPECT_EQ(Plotter.lineType, 2);
}

TEST(CurveRobustness, HugeParametersSendOnlyFiniteValues) {
  std::string huge(400, '9');
  for (const std::string& plot :
       std::vector<std::string>{"CI" + huge + ",0;", "PD;AA" + huge + ",0,90;", "PD;AR0," + huge + ",90;",
                                std::string("CI99999999999999999999999999999999999999999999999,0;"),
                                "PD;AA-32768,-32768,-32768,-32768;", "PD;AR32767,32767,32767,32767;",
                                "SC0,1,0,1;CI99999999999999999999;", "PD;AA1e5,1e5,90;CI;AR,,;AA.,.,.;",
                                std::string("PD;AR0.0000000000000000000000000000000000000001,0,360;")}) {
    SCOPED_TRACE(plot);
    EXPECT_TRUE(AllFinite(RunPlot(plot)));
  }
}

}  // namespace
