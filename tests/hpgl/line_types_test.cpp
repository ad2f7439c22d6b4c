// Clipping and dash patterns of DrawSegment.
#include <gtest/gtest.h>

#include <cmath>

#include "hpgl/line_types.h"
#include "tests/support/recording_sink.h"

namespace {

struct Step {
  int kind;
  double x;
};

// Pattern LT2,10 with P1 = (0, 0) and P2 = (3000, 4000): 500 plotter units.
class DashPattern : public ::testing::Test {
 protected:
  void SetUp() override { RunPlot("IP0,0,3000,4000;LT2,10;"); }
  std::vector<SinkCall> Draw(double x1, double x2) {
    SinkCalls.clear();
    DrawSegment(x1, 0, x2, 0);
    return SinkCalls;
  }
  static void Expect(const std::vector<SinkCall>& calls, const std::vector<Step>& steps) {
    ASSERT_EQ(calls.size(), steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
      EXPECT_EQ(calls[i].kind, steps[i].kind) << i;
      EXPECT_NEAR(calls[i].x, steps[i].x, 1e-9) << i;
      EXPECT_DOUBLE_EQ(calls[i].y, 0) << i;
    }
  }
};

TEST_F(DashPattern, LengthIsPercentOfTheScalingPointDistance) {
  EXPECT_DOUBLE_EQ(Plotter.pattern.patternLength, 500);
}

TEST_F(DashPattern, ElementEndingAtTheSegmentEndSwitchesThere) {
  Expect(Draw(0, 1000), {{SinkMove, 0}, {SinkDraw, 250}, {SinkMove, 500}, {SinkDraw, 750}, {SinkMove, 1000}});
  EXPECT_DOUBLE_EQ(Plotter.pattern.position - Plotter.pattern.repeat, 0);
  EXPECT_EQ(Plotter.pattern.sinkKind, SinkDraw);
  // The next segment begins with a dash.
  Expect(Draw(1000, 1100), {{SinkMove, 1000}, {SinkDraw, 1100}});
}

TEST_F(DashPattern, DashCutBySegmentEndGoesOnInTheNext) {
  Expect(Draw(0, 600), {{SinkMove, 0}, {SinkDraw, 250}, {SinkMove, 500}, {SinkDraw, 600}});
  EXPECT_NEAR(Plotter.pattern.position, 1.2, 1e-12);
  // 0.3 pattern lengths (150 units) of the dash remain, then the gap.
  Expect(Draw(-2000, -1000), {{SinkMove, -2000}, {SinkDraw, -1850}, {SinkMove, -1600}, {SinkDraw, -1350}, {SinkMove, -1100}, {SinkDraw, -1000}});
}

TEST_F(DashPattern, PenUpRestartsThePatternWithADash) {
  Draw(0, 600);
  RunPlot("PU;", false);
  EXPECT_DOUBLE_EQ(Plotter.pattern.position, 0);
  Expect(Draw(0, 300), {{SinkMove, 0}, {SinkDraw, 250}, {SinkMove, 300}});
}

TEST_F(DashPattern, PolylineKeepsItsRhythmAcrossCorners) {
  auto calls = RunPlot("PU1000,1000;PD1000,1200,1200,1200;", false);
  // 200 up, then 200 right: the first dash (250) turns the corner.
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[1].kind, SinkMove);
  EXPECT_EQ(calls[2].kind, SinkDraw);  // up to the corner
  EXPECT_EQ(calls[3].kind, SinkMove);  // start of the second segment
  EXPECT_EQ(calls[4].kind, SinkDraw);  // 50 more units of the same dash
  EXPECT_NEAR(calls[4].x - calls[3].x, 50, 1e-9);
}

TEST(LineTypes, SolidForMissingAndNegativeTypes) {
  for (const char* lt : {"LT;", "LTPU;", "LT-3;"}) {
    auto calls = RunPlot(std::string("LT2;") + lt + "PU0,0;PD1000,0;");
    ASSERT_EQ(calls.size(), 2u) << lt;
    EXPECT_EQ(calls[1].kind, SinkDraw) << lt;
  }
}

TEST(LineTypes, PatternLengthIsTakenWithEveryType) {
  // A length given earlier is not kept, also when the type draws no dashes.
  struct {
    const char* plot;
    double percent;
  } cases[] = {{"LT2,10;LT0,20;", 20}, {"LT2,10;LT-1;", 4}, {"LT2,10;LT0;", 4}, {"LT2,10;LT;", 10}};
  for (auto& c : cases) {
    RunPlot(c.plot);
    EXPECT_DOUBLE_EQ(Plotter.pattern.patternPercent, c.percent) << c.plot;
  }
}

TEST(LineTypes, TypeZeroSendsOnlyPoints) {
  auto calls = RunPlot("LT0;PD1000,0,1000,1000;");
  ASSERT_EQ(calls.size(), 2u);
  for (auto& c : calls) EXPECT_EQ(c.kind, SinkPoint);
}

TEST(LineTypes, PatternsThatCannotBeDrawnAreSolid) {
  // Types above 6 and a length of zero: one solid segment each.
  for (const char* lt : {"LT7;", "LT2,0;", "LT32767;"}) {
    auto calls = RunPlot(std::string(lt) + "PU0,0;PD1000,0;");
    ASSERT_EQ(calls.size(), 2u) << lt;
    EXPECT_EQ(calls[1].kind, SinkDraw) << lt;
  }
}

TEST(LineTypes, DotPatternSendsZeroLengthDraws) {
  auto calls = RunPlot("IP0,0,3000,4000;LT1,10;PU0,0;PD1000,0;");
  int dots = 0;
  for (auto& c : calls)
    if (c.kind == SinkDraw) {
      EXPECT_DOUBLE_EQ(c.x, c.penX);
      ++dots;
    }
  EXPECT_EQ(dots, 2);  // at 0 and 500; the dot at 1000 would begin the next segment
}

TEST(Clipping, SegmentsOutsideTheWindow) {
  ResetPlotterState();
  Plotter.penX = 1;
  Plotter.penY = 2;
  struct {
    double x1, y1, x2, y2;
  } outside[] = {{0, 4000, 100, 5000}, {6000, 3000, 4000, 5000}, {6000, 0, 6000, 100}, {100, 100, 100, 100}};
  for (auto& s : outside) {
    SinkCalls.clear();
    DrawSegment(s.x1, s.y1, s.x2, s.y2);
    EXPECT_TRUE(SinkCalls.empty()) << s.x1 << "," << s.y1;
    EXPECT_DOUBLE_EQ(Plotter.penX, 1);
    EXPECT_DOUBLE_EQ(Plotter.penY, 2);
  }
}

TEST(Clipping, InsideToOutsideIsCutAtTheBorder) {
  ResetPlotterState();
  SinkCalls.clear();
  DrawSegment(0, 0, 0, 8000);
  ASSERT_EQ(SinkCalls.size(), 1u);
  EXPECT_DOUBLE_EQ(SinkCalls[0].y, 3825);
  EXPECT_DOUBLE_EQ(Plotter.penY, 3825);
}

TEST(Clipping, BothEndsOutsideAcrossTheWindow) {
  ResetPlotterState();
  SinkCalls.clear();
  DrawSegment(-10000, -10000, 10000, 10000);
  ASSERT_EQ(SinkCalls.size(), 2u);
  EXPECT_EQ(SinkCalls[0].kind, SinkMove);
  EXPECT_DOUBLE_EQ(SinkCalls[0].x, -3825);
  EXPECT_DOUBLE_EQ(SinkCalls[0].y, -3825);
  EXPECT_DOUBLE_EQ(SinkCalls[1].x, 3825);
  EXPECT_DOUBLE_EQ(SinkCalls[1].y, 3825);
}

TEST(Clipping, ClipCodes) {
  EXPECT_EQ(ClipCode(5, 5), 0);
  EXPECT_EQ(ClipCode(-5, 5), 0);
  EXPECT_EQ(ClipCode(5.5, 5), 1);
  EXPECT_EQ(ClipCode(-5.5, 5), -1);
}

}  // namespace

namespace {

TEST(LineTypes, OneSegmentOfMoreThan32767PatternsStaysOnTheSegment) {
  // A pattern of one plotter unit across the widest window.
  auto calls = RunPlot("IP0,0,100,0;LT2,1;IW-32768,-32768,32767,32767;PU-32768,0;PD32767,0;");
  ASSERT_GT(calls.size(), 65535u);
  for (auto& c : calls) {
    ASSERT_TRUE(InsideWindow(c.x, c.y)) << c.x;
    if (c.kind == SinkDraw) {
      ASSERT_GE(c.x, c.penX);
    }
  }
}

}  // namespace

namespace {

TEST(Clipping, OverflowingClipArithmeticSendsNothingNonFinite) {
  // Slanted glyph points some 1e197 units away: the clipping products
  // overflow, and nothing of that may reach the sink.
  std::string nines(49, '9');
  std::string plot = "SI" + nines + ",0." + std::string(47, '0') + "1;SL-" + nines + ";DI1,1;LBg\x03";
  EXPECT_TRUE(AllFinite(RunPlot(plot)));
}

}  // namespace
