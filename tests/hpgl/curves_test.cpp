// The HP-GL/2 curves: AT and RT through three points (centre, sweep,
// direction, the degenerate cases), BZ and BR flattened to a quarter unit,
// and the HP-GL/2 form of AA and AR beside the HP-GL form they keep in
// HP-GL files.
#include "hpgl/curves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tests/support/recording_sink.h"

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Tolerance = 1e-6;

// The largest window: nearly every point is inside, and no clipping moves
// the chord ends.
const std::string BigWindow = "IW-32768,-32768,32767,32767;";

struct Point {
  double x, y;
};

std::vector<SinkCall> Draws(const std::vector<SinkCall>& calls) {
  std::vector<SinkCall> draws;
  for (const SinkCall& c : calls)
    if (c.kind == SinkDraw) draws.push_back(c);
  return draws;
}

Point PenAt() { return {Plotter.penX + Plotter.windowCentreX, Plotter.penY + Plotter.windowCentreY}; }

// The angle of (x, y) about (cx, cy) in degrees, -180 to 180.
double AngleAbout(double x, double y, double cx, double cy) { return std::atan2(y - cy, x - cx) * 180 / Pi; }

// Every draw is one chord: it starts where the last one ended and both of
// its ends lie on the circle.
void ExpectChordsOfCircle(const std::vector<SinkCall>& draws, double cx, double cy, double radius) {
  for (std::size_t i = 0; i < draws.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(std::hypot(draws[i].absX - cx, draws[i].absY - cy), radius, 1e-6);
    if (i > 0) {
      EXPECT_EQ(draws[i].penX, draws[i - 1].x);
      EXPECT_EQ(draws[i].penY, draws[i - 1].y);
    }
  }
}

TEST(ThreePointArc, HalfCircleCounterClockwiseThroughTheMiddlePoint) {
  // From (1000, 0) through (0, 1000) to (-1000, 0): centre (0, 0), 180
  // degrees counter-clockwise in 36 chords of 5 degrees.
  auto draws = Draws(RunPlot(BigWindow + "PU1000,0;PD;AT0,1000,-1000,0;"));
  ASSERT_EQ(draws.size(), 36u);
  ExpectChordsOfCircle(draws, 0, 0, 1000);
  for (std::size_t i = 0; i < draws.size(); ++i)
    EXPECT_NEAR(AngleAbout(draws[i].absX, draws[i].absY, 0, 0), 5.0 * static_cast<double>(i + 1), 1e-6) << i;
  EXPECT_EQ(draws.back().absX, -1000);  // the end exactly
  EXPECT_EQ(draws.back().absY, 0);
  EXPECT_EQ(PenAt().x, -1000);
}

TEST(ThreePointArc, ClockwiseWhenTheMiddlePointLiesToTheRight) {
  auto draws = Draws(RunPlot(BigWindow + "PU1000,0;PD;AT0,-1000,-1000,0;"));
  ASSERT_EQ(draws.size(), 36u);
  ExpectChordsOfCircle(draws, 0, 0, 1000);
  for (std::size_t i = 0; i + 1 < draws.size(); ++i)
    EXPECT_NEAR(AngleAbout(draws[i].absX, draws[i].absY, 0, 0), -5.0 * static_cast<double>(i + 1), 1e-6) << i;
}

TEST(ThreePointArc, TheLongWayRoundWhenTheMiddlePointIsBeyondTheEnd) {
  // From 0 degrees by way of 180 to 90: clockwise through 270 degrees, and
  // the chord ends pass through the middle point.
  auto draws = Draws(RunPlot(BigWindow + "PU1000,0;PD;AT-1000,0,0,1000;"));
  ASSERT_EQ(draws.size(), 54u);
  ExpectChordsOfCircle(draws, 0, 0, 1000);
  EXPECT_NEAR(draws[35].absX, -1000, 1e-6);
  EXPECT_NEAR(draws[35].absY, 0, 1e-6);
  EXPECT_NEAR(draws[17].absY, -1000, 1e-6);  // below the centre on the way
  EXPECT_EQ(draws.back().absX, 0);
  EXPECT_EQ(draws.back().absY, 1000);
}

TEST(ThreePointArc, CentreOffTheOriginAndTheChordAngle) {
  // (3000, 2000), (2000, 3000), (1000, 2000): centre (2000, 2000), radius
  // 1000; a chord angle of 10 gives 18 chords, one of 0.1 is held at 0.5.
  auto coarse = Draws(RunPlot(BigWindow + "PU3000,2000;PD;AT2000,3000,1000,2000,10;"));
  ASSERT_EQ(coarse.size(), 18u);
  ExpectChordsOfCircle(coarse, 2000, 2000, 1000);
  auto fine = Draws(RunPlot(BigWindow + "PU3000,2000;PD;AT2000,3000,1000,2000,0.1;"));
  EXPECT_EQ(fine.size(), 360u);
  auto negative = Draws(RunPlot(BigWindow + "PU3000,2000;PD;AT2000,3000,1000,2000,-30;"));
  EXPECT_EQ(negative.size(), 6u);
}

TEST(ThreePointArc, RelativePointsAreStepsFromThePen) {
  // RT from (1000, 1000): the middle point (0, 2000) and the end (-1000,
  // 1000) are both steps from the start, not from each other.
  auto draws = Draws(RunPlot(BigWindow + "PU1000,1000;PD;RT-1000,1000,-2000,0;"));
  ASSERT_EQ(draws.size(), 36u);
  ExpectChordsOfCircle(draws, 0, 1000, 1000);
  EXPECT_EQ(PenAt().x, -1000);
  EXPECT_EQ(PenAt().y, 1000);
}

TEST(ThreePointArc, EndAtTheStartIsTheCircleOnTheDiameterToTheMiddlePoint) {
  auto draws = Draws(RunPlot(BigWindow + "PU0,0;PD;AT0,1000,0,0;"));
  ASSERT_EQ(draws.size(), 72u);
  ExpectChordsOfCircle(draws, 0, 500, 500);
  EXPECT_NEAR(draws[35].absY, 1000, 1e-6);
  EXPECT_EQ(PenAt().x, 0);
  EXPECT_EQ(PenAt().y, 0);
}

TEST(ThreePointArc, CollinearPointsAndCoincidencesDrawLines) {
  struct Case {
    const char* arc;
    double endX, endY;
  } const cases[] = {
      {"AT500,0,1000,0;", 1000, 0},      // the middle point between: a line
      {"AT0,0,1000,500;", 1000, 500},    // the middle point at the start
      {"AT1000,500,1000,500;", 1000, 500},  // the middle point at the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arc);
    auto calls = RunPlot(BigWindow + "PU0,0;PD;" + c.arc);
    auto draws = Draws(calls);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].absX, c.endX);
    EXPECT_EQ(draws[0].absY, c.endY);
    EXPECT_EQ(AbsoluteX(draws[0].penX), 0);
  }
  // All three the same point: a dot where the pen is down, solid or dotted,
  // as PD without coordinates marks one; none with the pen up or dashed.
  auto dots = [](const std::string& plot) {
    std::size_t count = 0;
    for (const SinkCall& call : RunPlot(plot)) count += call.kind == SinkPoint;
    EXPECT_TRUE(Draws(SinkCalls).empty()) << plot;
    return count;
  };
  struct DotCase {
    const char* setup;
    std::size_t dots;
  } const dotCases[] = {{"PU700,700;PD;", 1}, {"LT0;PU700,700;PD;", 1}, {"PU700,700;", 0}, {"LT2;PU700,700;PD;", 0}};
  for (const DotCase& c : dotCases) {
    const std::string setup = BigWindow + c.setup;
    EXPECT_EQ(dots(setup + "AT700,700,700,700;") - dots(setup), c.dots) << c.setup;
  }
}

TEST(ThreePointArc, CollinearWithTheMiddlePointOutsideShowsTwoRays) {
  // The circle through them has an infinite radius: a ray from the pen away
  // from the end, out to the window's edge, and one from the edge beyond the
  // end into the end. The default window is 0 .. 10300 wide.
  for (const char* arc : {"AT7000,3000,5000,3000;", "AT1000,3000,5000,3000;"}) {
    SCOPED_TRACE(arc);
    // The move to the start and PD's dot come first.
    auto calls = RunPlot(std::string("PU4000,3000;PD;") + arc);
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[2].kind, SinkDraw);
    EXPECT_EQ(calls[2].absX, 0);
    EXPECT_EQ(calls[2].absY, 3000);
    EXPECT_EQ(calls[3].kind, SinkMove);
    EXPECT_EQ(calls[3].absX, 10300);
    EXPECT_EQ(calls[4].kind, SinkDraw);
    EXPECT_EQ(calls[4].absX, 5000);
    EXPECT_EQ(calls[4].absY, 3000);
    EXPECT_TRUE(Plotter.penDown);
  }
}

TEST(ThreePointArc, UnevenScalingMakesAnEllipse) {
  // Two plotter units a user unit across, one up: the circle of radius 1000
  // about the user origin is an ellipse of 2000 by 1000 units.
  auto draws = Draws(RunPlot(BigWindow + "IP0,0,2000,1000;SC0,1000,0,1000;PU1000,0;PD;AT0,1000,-1000,0;"));
  ASSERT_EQ(draws.size(), 36u);
  for (const SinkCall& d : draws)
    EXPECT_NEAR(std::pow(d.absX / 2000, 2) + std::pow(d.absY / 1000, 2), 1, 1e-9) << d.absX << " " << d.absY;
  EXPECT_EQ(PenAt().x, -2000);
}

TEST(ThreePointArc, TurnedCoordinateSystemsTurnTheArc) {
  // The half circle of the first test, its points given in a system that
  // RO turns: the chord ends lie on the circle through the three points as
  // PA puts them on the page, and the arc ends at the end point.
  for (const char* turn : {"RO90;", "RO180;", "RO270;"}) {
    SCOPED_TRACE(turn);
    const std::string points = std::string(turn) + "PU3000,2000;PU1000,2000;PU2000,3000;";
    const auto placed = RunPlot(points);
    ASSERT_EQ(placed.size(), 3u);
    const double ax = placed[0].absX, ay = placed[0].absY, ex = placed[1].absX, ey = placed[1].absY;
    const double cx = (ax + ex) / 2, cy = (ay + ey) / 2;  // the end is opposite the start
    auto draws = Draws(RunPlot(std::string(turn) + "PU3000,2000;PD;AT2000,3000,1000,2000;"));
    ASSERT_EQ(draws.size(), 36u);
    ExpectChordsOfCircle(draws, cx, cy, 1000);
    EXPECT_NEAR(draws[17].absX, placed[2].absX, 1e-6);  // through the middle point
    EXPECT_NEAR(draws[17].absY, placed[2].absY, 1e-6);
    EXPECT_EQ(draws.back().absX, ex);
    EXPECT_EQ(draws.back().absY, ey);
  }
}

TEST(ThreePointArc, PenUpTravelsAlongWithoutDrawing) {
  auto calls = RunPlot(BigWindow + "PU1000,0;AT0,1000,-1000,0;");
  EXPECT_TRUE(Draws(calls).empty());
  EXPECT_EQ(calls.size(), 37u);  // the first move and one a chord end
  EXPECT_EQ(PenAt().x, -1000);
  EXPECT_FALSE(Plotter.penDown);
}

TEST(ThreePointArc, MissingPointsDrawNothing) {
  auto calls = RunPlot(BigWindow + "PU1000,0;PD;AT0,1000,5;PD2000,0;");
  auto draws = Draws(calls);
  ASSERT_EQ(draws.size(), 1u);  // only the PD after it, from where the pen was
  EXPECT_EQ(AbsoluteX(draws[0].penX), 1000);
}

// The distance from (px, py) to the segment from a to b.
double DistanceToSegment(double px, double py, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
  const double t = length == 0 ? 0 : std::clamp(((px - a.x) * dx + (py - a.y) * dy) / length, 0.0, 1.0);
  return std::hypot(px - a.x - t * dx, py - a.y - t * dy);
}

Point Bezier(const Point p[4], double t) {
  const double m = 1 - t;
  return {m * m * m * p[0].x + 3 * m * m * t * p[1].x + 3 * m * t * t * p[2].x + t * t * t * p[3].x,
          m * m * m * p[0].y + 3 * m * m * t * p[1].y + 3 * m * t * t * p[2].y + t * t * t * p[3].y};
}

// The distance from (px, py) to the true curve, on a polyline of 20000
// steps that stays within a thousandth of a unit of it.
double DistanceToCurve(const Point p[4], double px, double py) {
  double best = 1e300;
  Point last = p[0];
  for (int i = 1; i <= 20000; ++i) {
    const Point next = Bezier(p, i / 20000.0);
    best = std::min(best, DistanceToSegment(px, py, last, next));
    last = next;
  }
  return best;
}

TEST(Bezier, EveryChordStaysWithinAQuarterUnitOfTheCurve) {
  const Point curves[][4] = {
      {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}},             // an arch
      {{-3000, 0}, {-1000, 4000}, {1000, -4000}, {3000, 0}},    // an S
      {{0, 0}, {5000, 5000}, {-5000, 5000}, {0, 0}},            // a loop back to the start
      {{100, 100}, {103, 101}, {104, 99}, {107, 100}},          // a tiny wiggle
      {{0, 0}, {20000, 0}, {-20000, 300}, {0, 300}},            // sharp turns
  };
  for (const auto& p : curves) {
    const std::string plot = BigWindow + "PU" + std::to_string(int(p[0].x)) + "," + std::to_string(int(p[0].y)) +
                             ";PD;BZ" + std::to_string(int(p[1].x)) + "," + std::to_string(int(p[1].y)) + "," +
                             std::to_string(int(p[2].x)) + "," + std::to_string(int(p[2].y)) + "," +
                             std::to_string(int(p[3].x)) + "," + std::to_string(int(p[3].y)) + ";";
    SCOPED_TRACE(plot);
    auto draws = Draws(RunPlot(plot));
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(AbsoluteX(draws[0].penX), p[0].x);  // from the pen
    EXPECT_EQ(AbsoluteY(draws[0].penY), p[0].y);
    EXPECT_EQ(draws.back().absX, p[3].x);         // to the end point exactly
    EXPECT_EQ(draws.back().absY, p[3].y);
    for (const SinkCall& d : draws) {
      const double midX = (AbsoluteX(d.penX) + d.absX) / 2, midY = (AbsoluteY(d.penY) + d.absY) / 2;
      EXPECT_LE(DistanceToCurve(p, midX, midY), 0.25) << "chord ending at " << d.absX << ", " << d.absY;
      EXPECT_LE(DistanceToCurve(p, d.absX, d.absY), 1e-3);  // chord ends lie on the curve
    }
  }
}

TEST(Bezier, NoMoreChordsThanTheFlatnessNeeds) {
  // The arch's second differences are 1414 units: 66 chords meet a quarter
  // unit, far fewer than one a unit of its length.
  auto arch = Draws(RunPlot(BigWindow + "PU0,0;PD;BZ0,1000,1000,1000,1000,0;"));
  EXPECT_GE(arch.size(), 40u);
  EXPECT_LE(arch.size(), 80u);
  // Control points on the line: one chord.
  auto straight = Draws(RunPlot(BigWindow + "PU0,0;PD;BZ100,100,200,200,300,300;"));
  ASSERT_EQ(straight.size(), 1u);
  EXPECT_EQ(straight[0].absX, 300);
}

TEST(Bezier, RelativeCurvesStepFromTheStartOfEach) {
  // BR's three points are steps from where each curve starts; two curves,
  // then two values left over that are dropped.
  auto draws = Draws(RunPlot(BigWindow + "PU100,100;PD;BR0,100,100,100,100,0,0,-100,100,-100,100,0,5,5;"));
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(PenAt().x, 300);
  EXPECT_EQ(PenAt().y, 100);
  double highest = -1e9, lowest = 1e9;
  for (const SinkCall& d : draws) {
    highest = std::max(highest, d.absY);
    lowest = std::min(lowest, d.absY);
  }
  EXPECT_NEAR(highest, 175, 0.25);  // the arch's top: 3/4 of its control height
  EXPECT_NEAR(lowest, 25, 0.25);
}

TEST(Bezier, PenUpMovesToTheEndAndUserUnitsApply) {
  auto calls = RunPlot(BigWindow + "IP0,0,1000,1000;SC0,10,0,10;PU0,0;BZ0,5,5,5,5,0;");
  EXPECT_TRUE(Draws(calls).empty());
  EXPECT_EQ(PenAt().x, 500);
  EXPECT_EQ(PenAt().y, 0);
  // An unfinished curve is dropped, and the instruction after it runs.
  RunPlot(BigWindow + "PU10,10;PD;BZ1,2,3,4;SP2;");
  EXPECT_EQ(PenAt().x, 10);
  EXPECT_EQ(SelectedPens, std::vector<int>{2});
}

TEST(Hpgl2Arcs, HpglFilesKeepTheWholeDegreesAndTheChordsOfArcs) {
  // Without an HP-GL/2 instruction: a sweep below the chord angle draws
  // nothing, and 45.5 degrees are 45 in nine chords.
  EXPECT_TRUE(Draws(RunPlot(BigWindow + "PU1000,0;PD;AA0,0,3;")).empty());
  auto draws = Draws(RunPlot(BigWindow + "PU1000,0;PD;AA0,0,45.5;"));
  ASSERT_EQ(draws.size(), 9u);
  EXPECT_NEAR(AngleAbout(draws.back().absX, draws.back().absY, 0, 0), 45, 1e-9);
}

TEST(Hpgl2Arcs, HpglTwoFilesTakeRealSweepsAndNoWiderChords) {
  // After PE (an HP-GL/2 instruction) the same arcs: 3 degrees in one chord,
  // 45.5 in ten of 4.55 degrees.
  auto small = Draws(RunPlot(BigWindow + "PE;PU1000,0;PD;AA0,0,3;"));
  ASSERT_EQ(small.size(), 1u);
  EXPECT_NEAR(AngleAbout(small[0].absX, small[0].absY, 0, 0), 3, 1e-9);
  auto draws = Draws(RunPlot(BigWindow + "PE;PU1000,0;PD;AA0,0,45.5;"));
  ASSERT_EQ(draws.size(), 10u);
  ExpectChordsOfCircle(draws, 0, 0, 1000);
  EXPECT_NEAR(AngleAbout(draws[0].absX, draws[0].absY, 0, 0), 4.55, 1e-9);
  EXPECT_NEAR(AngleAbout(draws.back().absX, draws.back().absY, 0, 0), 45.5, 1e-9);
  // AR: the centre a step from the pen; a sweep beyond a turn is one turn,
  // back to the start exactly; a real chord angle of 22.5 gives 16.
  auto turn = Draws(RunPlot(BigWindow + "PE;PU1000,0;PD;AR-1000,0,400,22.5;"));
  ASSERT_EQ(turn.size(), 16u);
  ExpectChordsOfCircle(turn, 0, 0, 1000);
  EXPECT_EQ(turn.back().absX, 1000);
  EXPECT_EQ(turn.back().absY, 0);
}

TEST(Hpgl2Arcs, UnevenScalingMakesAnEllipseInHpglTwo) {
  auto draws =
      Draws(RunPlot(BigWindow + "PE;IP0,0,2000,1000;SC0,1000,0,1000;PU1000,0;PD;AA0,0,-90,10;"));
  ASSERT_EQ(draws.size(), 9u);
  for (const SinkCall& d : draws)
    EXPECT_NEAR(std::pow(d.absX / 2000, 2) + std::pow(d.absY / 1000, 2), 1, 1e-9);
  EXPECT_NEAR(PenAt().x, 0, Tolerance);
  EXPECT_NEAR(PenAt().y, -1000, Tolerance);
}

}  // namespace
