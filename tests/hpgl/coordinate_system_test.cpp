// The coordinate system: RO turns it on the page, IR puts
// P1 and P2 at per cent of the hard-clip limits.
#include "hpgl/coordinate_system.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "hpgl/hpgl_output.h"
#include "hpgl/interpreter.h"
#include "tests/support/recording_sink.h"

namespace {

struct PagePoint {
  int kind;
  double x, y;  // absolute page plotter units
};

void ExpectPagePoints(const std::vector<SinkCall>& calls, const std::vector<PagePoint>& expected) {
  ASSERT_EQ(calls.size(), expected.size());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].kind, expected[i].kind) << "call " << i;
    EXPECT_NEAR(calls[i].absX, expected[i].x, 1e-9) << "call " << i;
    EXPECT_NEAR(calls[i].absY, expected[i].y, 1e-9) << "call " << i;
  }
}

class Frame : public ::testing::Test {
 protected:
  void SetUp() override { ResetPlotterState(); }
  void TearDown() override { ResetPlotterState(); }
};

// The triangle (1000, 2000), (3000, 2000), (2000, 3000) of the plotter's
// units on the 10300 x 7650 page. Turned counter-clockwise, the system's
// origin is the page corner that has become its lower left: a point (x, y)
// lands at (10300 - y, x) at 90 degrees, (10300 - x, 7650 - y) at 180 and
// (y, 7650 - x) at 270.
struct TurnCase {
  const char* rotate;
  PagePoint a, b, c;
};

TEST_F(Frame, RotationTurnsEveryPointOntoThePage) {
  const TurnCase cases[] = {
      {"RO0;", {3, 1000, 2000}, {2, 3000, 2000}, {2, 2000, 3000}},
      {"RO90;", {3, 8300, 1000}, {2, 8300, 3000}, {2, 7300, 2000}},
      {"RO180;", {3, 9300, 5650}, {2, 7300, 5650}, {2, 8300, 4650}},
      {"RO270;", {3, 2000, 6650}, {2, 2000, 4650}, {2, 3000, 5650}},
      // Only the last RO counts; it is not added to the one before.
      {"RO90;RO90;", {3, 8300, 1000}, {2, 8300, 3000}, {2, 7300, 2000}},
      {"RO-90;", {3, 2000, 6650}, {2, 2000, 4650}, {2, 3000, 5650}},
      {"RO450;", {3, 8300, 1000}, {2, 8300, 3000}, {2, 7300, 2000}},
      {"RO90;RO;", {3, 1000, 2000}, {2, 3000, 2000}, {2, 2000, 3000}},
      // Not a quarter turn: the system stays as it was.
      {"RO45;", {3, 1000, 2000}, {2, 3000, 2000}, {2, 2000, 3000}},
      {"RO270;RO45;", {3, 2000, 6650}, {2, 2000, 4650}, {2, 3000, 5650}},
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.rotate);
    auto calls = RunPlot(std::string("IN;SP1;") + c.rotate + "PU1000,2000;PD3000,2000,2000,3000;");
    ExpectPagePoints(calls, {c.a, c.b, c.c});
  }
}

TEST_F(Frame, RelativeStepsTurnToo) {
  auto calls = RunPlot("IN;SP1;RO90;PU1000,2000;PR2000,0,-1000,1000;");
  ExpectPagePoints(calls, {{3, 8300, 1000}, {3, 8300, 3000}, {3, 7300, 2000}});
}

TEST_F(Frame, RotationKeepsTheScalingPointsAndThePen) {
  // P1 and P2 keep their coordinates and so turn with the system; the pen
  // stays where it is on the page.
  auto calls = RunPlot("IN;SP1;PU1000,2000;RO90;PD;PA0,0;");
  EXPECT_EQ(Plotter.p1X, 250);
  EXPECT_EQ(Plotter.p1Y, 279);
  EXPECT_EQ(Plotter.p2X, 10250);
  EXPECT_EQ(Plotter.p2Y, 7479);
  ExpectPagePoints(calls, {{3, 1000, 2000}, {1, 1000, 2000}, {2, 10300, 0}});
}

TEST_F(Frame, DefaultScalingPointsAreThePagesCornersInTheTurnedSystem) {
  // IP; after RO90 names the page's default points by the corners they now
  // are: P1 (279, 50), P2 (7479, 10050). User (0, 0) lands on the page's
  // lower right, user (100, 100) on its upper left.
  auto calls = RunPlot("IN;SP1;RO90;IP;SC0,100,0,100;PU0,0;PD100,100;");
  EXPECT_EQ(Plotter.p1X, 279);
  EXPECT_EQ(Plotter.p1Y, 50);
  EXPECT_EQ(Plotter.p2X, 7479);
  EXPECT_EQ(Plotter.p2Y, 10050);
  ExpectPagePoints(calls, {{3, 10250, 279}, {2, 250, 7479}});
  // The relative character size follows the new P1 and P2.
  EXPECT_DOUBLE_EQ(Plotter.charWidth, 7200 * 0.01 * 0.75);
  EXPECT_DOUBLE_EQ(Plotter.charHeight, 10000 * 0.01 * 1.5);
}

TEST_F(Frame, DefaultWindowStaysThePageAndAnInputWindowTurns) {
  RunPlot("IN;RO90;");
  EXPECT_DOUBLE_EQ(Plotter.windowCentreX, 5150);
  EXPECT_DOUBLE_EQ(Plotter.windowCentreY, 3825);
  EXPECT_DOUBLE_EQ(Plotter.windowHalfWidth, 5150);
  EXPECT_DOUBLE_EQ(Plotter.windowHalfHeight, 3825);
  // IW1000,1000,2000,3000 of the turned system covers x 7300..9300 and
  // y 1000..2000 of the page.
  RunPlot("IW1000,1000,2000,3000;", false);
  EXPECT_DOUBLE_EQ(Plotter.windowCentreX, 8300);
  EXPECT_DOUBLE_EQ(Plotter.windowCentreY, 1500);
  EXPECT_DOUBLE_EQ(Plotter.windowHalfWidth, 1000);
  EXPECT_DOUBLE_EQ(Plotter.windowHalfHeight, 500);
  // A later RO turns the window with the system: at 270 degrees it covers
  // x 1000..3000 and y 5650..6650.
  RunPlot("RO270;", false);
  EXPECT_DOUBLE_EQ(Plotter.windowCentreX, 2000);
  EXPECT_DOUBLE_EQ(Plotter.windowCentreY, 6150);
  EXPECT_DOUBLE_EQ(Plotter.windowHalfWidth, 1000);
  EXPECT_DOUBLE_EQ(Plotter.windowHalfHeight, 500);
}

TEST_F(Frame, WindowClipsInTheTurnedSystem) {
  // The window x 0..2000, y 0..2000 of the turned system is x 8300..10300,
  // y 0..2000 of the page: a line along the system's x leaves it at x 2000.
  auto calls = RunPlot("IN;SP1;RO90;IW0,0,2000,2000;PU1000,1000;PD3000,1000;");
  ExpectPagePoints(calls, {{3, 9300, 1000}, {2, 9300, 2000}});
}

TEST_F(Frame, InitializeTurnsTheSystemBackAndDefaultsKeepIt) {
  auto calls = RunPlot("IN;SP1;RO90;IN;PU1000,2000;RO180;DF;PD1000,2000;");
  EXPECT_EQ(Plotter.rotation, 180);
  ExpectPagePoints(calls, {{3, 1000, 2000}, {2, 9300, 5650}});
}

TEST_F(Frame, CircleStartsOnTheTurnedXAxis) {
  // CI starts at the centre plus the radius along the system's x, which is
  // the page's y at 90 degrees; it goes round counter-clockwise.
  auto calls = RunPlot("IN;SP1;RO90;PA5000,3000;CI100,90;");
  ASSERT_EQ(calls.size(), 6u);
  ExpectPagePoints({calls[1], calls[2], calls[3]}, {{3, 7300, 5100}, {2, 7200, 5000}, {2, 7300, 4900}});
}

TEST_F(Frame, TicksAndLabelsFollowTheTurnedAxes) {
  // XT stands along the system's y, the page's -x at 90 degrees.
  auto calls = RunPlot("IN;SP1;RO90;IP0,0,10000,10000;TL2,1;PA1000,2000;XT;");
  ExpectPagePoints(calls,
                   {{3, 8300, 1000}, {2, 8100, 1000}, {3, 8300, 1000}, {2, 8400, 1000}, {3, 8300, 1000}});
  // A label along the system's x runs up the page.
  RunPlot("IN;RO90;PA1000,2000;", false);
  BuildLabelTransform();
  double x, y;
  ApplyTransform(4, 0, Plotter.labelTransform, x, y);
  EXPECT_NEAR(AbsoluteX(x), 8300, 1e-9);
  EXPECT_NEAR(AbsoluteY(y), 1000 + Plotter.charWidth, 1e-9);
}

TEST_F(Frame, ArcCentreIsMappedInTheTurnedSystem) {
  // AA about (2000, 2000) from (1000, 2000): a quarter turn counter-clockwise
  // ends at (2000, 1000) of the system, (9300, 2000) on the page.
  auto calls = RunPlot("IN;SP1;RO90;PU1000,2000;PD;AA2000,2000,90,90;");
  ASSERT_FALSE(calls.empty());
  EXPECT_NEAR(calls.back().absX, 9300, 1e-9);
  EXPECT_NEAR(calls.back().absY, 2000, 1e-9);
}

TEST_F(Frame, RectanglesWedgesAndHatchesTurn) {
  // EA from (1000, 2000) to (3000, 3000) of the turned system: the page's
  // x 7300..8300 and y 1000..3000.
  auto calls = RunPlot("IN;SP1;RO90;PA1000,2000;EA3000,3000;");
  ASSERT_GT(calls.size(), 4u);
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (const SinkCall& c : calls) {
    minX = std::min(minX, c.absX);
    maxX = std::max(maxX, c.absX);
    minY = std::min(minY, c.absY);
    maxY = std::max(maxY, c.absY);
  }
  EXPECT_NEAR(minX, 7300, 1e-9);
  EXPECT_NEAR(maxX, 8300, 1e-9);
  EXPECT_NEAR(minY, 1000, 1e-9);
  EXPECT_NEAR(maxY, 3000, 1e-9);
  // A wedge from angle 0 to 90 starts along the system's x (the page's y)
  // and ends along its y (the page's -x).
  calls = RunPlot("IN;SP1;RO90;PA5000,3000;EW100,0,90,90;");
  bool startSeen = false, endSeen = false;
  for (const SinkCall& c : calls) {
    startSeen |= std::fabs(c.absX - 7300) < 1e-9 && std::fabs(c.absY - 5100) < 1e-9;
    endSeen |= std::fabs(c.absX - 7200) < 1e-9 && std::fabs(c.absY - 5000) < 1e-9;
  }
  EXPECT_TRUE(startSeen);
  EXPECT_TRUE(endSeen);
  // A hatch of angle 0 runs along the system's x: up the page at 90 degrees.
  for (const char* rotate : {"RO0;", "RO90;"}) {
    SCOPED_TRACE(rotate);
    calls = RunPlot(std::string("IN;SP1;") + rotate + "FT3,100,0;PA1000,1000;RA3000,3000;");
    int draws = 0;
    for (const SinkCall& c : calls) {
      if (c.kind != SinkDraw) continue;
      ++draws;
      if (rotate[2] == '0')
        EXPECT_NEAR(c.y, c.penY, 1e-9);
      else
        EXPECT_NEAR(c.x, c.penX, 1e-9);
    }
    EXPECT_GT(draws, 10);
  }
}

// IR: P1 and P2 at per cent of the hard-clip limits (the 10300 x 7650 page).
struct RelativeCase {
  const char* plot;
  int p1X, p1Y, p2X, p2Y;
};

TEST_F(Frame, RelativeScalingPoints) {
  const RelativeCase cases[] = {
      {"IR0,0,100,100;", 0, 0, 10300, 7650},
      {"IR10,20,90,80;", 1030, 1530, 9270, 6120},
      // P1 alone: P2 keeps its distance from it.
      {"IR25,50;", 2575, 3825, 12575, 11025},
      // To the nearest plotter unit.
      {"IR33.3,0,66.7,100;", 3430, 0, 6870, 7650},
      {"IR0,0,100,100;IR;", 250, 279, 10250, 7479},
      // The hard-clip limits as the turned system sees them.
      {"RO90;IR0,0,100,100;", 0, 0, 7650, 10300},
      {"RO90;IR;", 279, 50, 7479, 10050},
      // A lone x has no y: nothing changes.
      {"IR50;", 250, 279, 10250, 7479},
  };
  for (const RelativeCase& c : cases) {
    SCOPED_TRACE(c.plot);
    RunPlot(std::string("IN;") + c.plot);
    EXPECT_EQ(Plotter.p1X, c.p1X);
    EXPECT_EQ(Plotter.p1Y, c.p1Y);
    EXPECT_EQ(Plotter.p2X, c.p2X);
    EXPECT_EQ(Plotter.p2Y, c.p2Y);
  }
}

TEST_F(Frame, RelativeScalingPointsScaleTheUserUnits) {
  // IR0,0,100,100 and SC0,1,0,1: user (1, 1) is the page's far corner.
  auto calls = RunPlot("IN;SP1;IR0,0,100,100;SC0,1,0,1;PU0.25,0.5;PD1,1;");
  ExpectPagePoints(calls, {{3, 2575, 3825}, {2, 10300, 7650}});
  // The relative character size follows P1 and P2 as after IP.
  EXPECT_DOUBLE_EQ(Plotter.charWidth, 10300 * 0.01 * 0.75);
}

TEST_F(Frame, ThePictureFrameOfAPclJobIsThePage) {
  // A PCL job's picture frame of 8 by 6 inches (5760 by 4320 decipoints) is
  // 8128 by 6096 plotter units: IN puts P1 and P2 on its corners, RO turns
  // it, IR takes per cent of it.
  RunPlot("\x1b" "E\x1b*c5760x4320Y\x1b%0BIN;RO90;IR50,50,100,100;");
  EXPECT_EQ(Plotter.p1X, 3048);
  EXPECT_EQ(Plotter.p1Y, 4064);
  EXPECT_EQ(Plotter.p2X, 6096);
  EXPECT_EQ(Plotter.p2Y, 8128);
  EXPECT_DOUBLE_EQ(Plotter.windowCentreX, 4064);
  EXPECT_DOUBLE_EQ(Plotter.windowCentreY, 3048);
  RunPlot("\x1b" "E\x1b*c5760x4320Y\x1b%0BIN;RO90;IP;", false);
  EXPECT_EQ(Plotter.p1X, 0);
  EXPECT_EQ(Plotter.p1Y, 0);
  EXPECT_EQ(Plotter.p2X, 6096);
  EXPECT_EQ(Plotter.p2Y, 8128);
}

class FrameEcho : public Frame {
 protected:
  void SetUp() override {
    Frame::SetUp();
    saved = Variant;
    Variant = PlainVariant();
    Variant.passThrough = true;
    path = ::testing::TempDir() + "/frame-echo-" + std::to_string(getpid()) + ".plt";
    CreateTextFile(HpglOutput.file, path);
    HpglOutput.on = true;
  }
  void TearDown() override {
    if (IsOpen(HpglOutput.file)) CloseTextFile(HpglOutput.file);
    HpglOutput.on = false;
    Variant = saved;
    std::remove(path.c_str());
    Frame::TearDown();
  }
  std::string Echo(std::string_view plot) {
    RunPlot(plot);
    CloseTextFile(HpglOutput.file);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  InterpreterVariant saved;
  std::string path;
};

TEST_F(FrameEcho, RelativeScalingPointsAreWrittenAsTheirPoints) {
  // The transformed HP-GL output knows IP, not IR; RO is already in the
  // page coordinates it writes.
  EXPECT_EQ(Echo("IN;IR0,0,50,50;RO90;IR;"), "IN;IP0,0,5150,3825;IP279,50,7479,10050;");
}

}  // namespace
