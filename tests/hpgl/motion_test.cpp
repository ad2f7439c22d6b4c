// Plotter state, pen motion, scaling, window and ticks.
#include <gtest/gtest.h>

#include <cmath>

#include "hpgl/input_reader.h"
#include "tests/support/recording_sink.h"

namespace {

// A sink call in absolute plotter units, for readable expectations.
struct Step {
  int kind;
  double x, y;
};

std::vector<Step> Absolute(const std::vector<SinkCall>& calls) {
  std::vector<Step> steps;
  for (auto& c : calls) steps.push_back({c.kind, c.absX, c.absY});
  return steps;
}

void ExpectSteps(const std::vector<SinkCall>& calls, const std::vector<Step>& expected) {
  auto got = Absolute(calls);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].kind, expected[i].kind) << "call " << i;
    EXPECT_NEAR(got[i].x, expected[i].x, 1e-9) << "call " << i;
    EXPECT_NEAR(got[i].y, expected[i].y, 1e-9) << "call " << i;
  }
}

TEST(Transforms, TranslationMovesTheOriginToTheGivenPoint) {
  Transform3 m;
  SetTranslation(m, -3, -4);
  double x, y;
  ApplyTransform(0, 0, m, x, y);
  EXPECT_DOUBLE_EQ(x, 3);
  EXPECT_DOUBLE_EQ(y, 4);
}

TEST(Transforms, PageTransformScalesRotatesAndMoves) {
  // scale 0.5, 90 degrees counter-clockwise, origin at (1, 2) cm
  Transform3 s, r, t, tmp, page;
  double theta = 90 * (-3.141593) / 180;
  SetLinear(s, 0.5, 0.5, 0, 0);
  SetRotation(r, std::cos(theta), std::sin(theta));
  SetTranslation(t, -400 * 1.0, -400 * 2.0);
  MultiplyTransforms(r, s, tmp);
  MultiplyTransforms(t, tmp, page);
  double x, y;
  ApplyTransform(1000, 0, page, x, y);
  EXPECT_NEAR(x, 400, 1e-3);
  EXPECT_NEAR(y, 1300, 1e-3);
}

TEST(LabelTransformTest, MapsGridPointsAlongTheDirection) {
  ResetPlotterState();
  Plotter.directionCos = 0;
  Plotter.directionSin = 1;
  Plotter.charWidth = 40;
  Plotter.charHeight = 80;
  Plotter.labelOriginX = 10;
  Plotter.labelOriginY = 20;
  BuildLabelTransform();
  double x, y;
  ApplyTransform(4, 0, Plotter.labelTransform, x, y);
  EXPECT_NEAR(x, 10, 1e-12);
  EXPECT_NEAR(y, 60, 1e-12);
  ApplyTransform(0, 8, Plotter.labelTransform, x, y);
  EXPECT_NEAR(x, -70, 1e-12);
  EXPECT_NEAR(y, 20, 1e-12);
}

TEST(PlotterStateTest, DefaultCharacterSizeComesFromTheDefaultScalingPoints) {
  Plotter = PlotterState{};  // as at process start
  InitializePlotter();
  EXPECT_DOUBLE_EQ(Plotter.charWidth, 75);
  EXPECT_DOUBLE_EQ(Plotter.charHeight, 108);
  RunPlot("IP0,0,20000,10000;", false);
  EXPECT_DOUBLE_EQ(Plotter.charWidth, 150);
  EXPECT_DOUBLE_EQ(Plotter.charHeight, 150);
}

TEST(PenMotion, ResetPenStandsAtTheWindowCentre) {
  auto calls = RunPlot("PD;PA0,0;");
  ExpectSteps(calls, {{SinkPoint, 5150, 3825}, {SinkDraw, 0, 0}});
  EXPECT_DOUBLE_EQ(AbsoluteX(calls[1].penX), 5150);
}

TEST(PenMotion, PenUpMoveOnlyWhenThePointChanges) {
  ExpectSteps(RunPlot("PA100,100;PA100,100;"), {{SinkMove, 100, 100}});
  InterpreterVariant saved = Variant;
  Variant.alwaysSendPenUpMove = true;  // the viewer
  ExpectSteps(RunPlot("PA100,100;PA100,100;"), {{SinkMove, 100, 100}, {SinkMove, 100, 100}});
  Variant = saved;
}

TEST(PenMotion, PenDownWithoutCoordinatesIsADotOnlyForSolidAndDottedLines) {
  ExpectSteps(RunPlot("PU;PD;"), {{SinkPoint, 5150, 3825}});
  ExpectSteps(RunPlot("LT0;PU;PD;"), {{SinkPoint, 5150, 3825}});
  EXPECT_TRUE(RunPlot("LT1;PU;PD;").empty());
}

TEST(PenMotion, OnlyPdWithoutCoordinatesMakesADot) {
  // The pen is down after PD;, but PA;, PR; and PU; only change the modes.
  ExpectSteps(RunPlot("PD;PA;PR;PU;"), {{SinkPoint, 5150, 3825}});
  EXPECT_FALSE(Plotter.penDown);
  EXPECT_TRUE(Plotter.relativePlot);
}

TEST(PenMotion, LineFromOutsideStartsAtTheBorderWithAMove) {
  ExpectSteps(RunPlot("PU-1000,1000;PD1000,1000;"), {{SinkMove, 0, 1000}, {SinkDraw, 1000, 1000}});
}

TEST(PenMotion, OddNumberOfValuesReadsTheMissingYAsZero) {
  auto calls = RunPlot("PU100,200,300;");
  EXPECT_EQ(CapturedConsole, "Error code : 1\n");
  ExpectSteps(calls, {{SinkMove, 100, 200}, {SinkMove, 300, 0}});
}

TEST(Scaling, UserUnitsUseTheScalingPointsOfTheirTime) {
  ExpectSteps(RunPlot("IP0,0,10000,10000;SC0,100,0,100;PA50,50;"), {{SinkMove, 5000, 5000}});
  // SC before IP keeps the old points: factor 10000/100 in x, 7200/100 in y, offset P1.
  ExpectSteps(RunPlot("SC0,100,0,100;IP0,0,10000,10000;PA50,50;"), {{SinkMove, 5250, 3879}});
}

TEST(Scaling, RelativeMovesAreScaledToo) {
  ExpectSteps(RunPlot("IP0,0,10000,10000;SC0,100,0,100;PA0,0;PR10,10,10,10;"),
              {{SinkMove, 0, 0}, {SinkMove, 1000, 1000}, {SinkMove, 2000, 2000}});
}

TEST(Scaling, ParametersAreWholeNumbersAndScOffSwitchesBack) {
  ExpectSteps(RunPlot("IP0,0,5000,5000;SC0,1.5,0,1.5;PA1,1;SC;PA7,7;"),
              {{SinkMove, 5000, 5000}, {SinkMove, 7, 7}});
}

TEST(Scaling, EqualLimitsLeaveThatAxisAlone) {
  auto calls = RunPlot("IP0,0,10000,10000;SC5,5,0,100;PA3,50;");
  ExpectSteps(calls, {{SinkMove, 3, 5000}});
}

TEST(Window, DrawingIsCutAtTheWindowAndThePenGoesOn) {
  auto calls = RunPlot("IW0,0,5000,5000;PU0,0;PD6000,6000;");
  ExpectSteps(calls, {{SinkMove, 0, 0}, {SinkDraw, 5000, 5000}});
  EXPECT_DOUBLE_EQ(AbsoluteX(Plotter.penX), 6000);
  EXPECT_DOUBLE_EQ(AbsoluteY(Plotter.penY), 6000);
}

TEST(Window, NewWindowDoesNotMoveThePen) {
  ExpectSteps(RunPlot("PU5000,1500;IW1000,1000,2000,2000;PD1500,1500;"),
              {{SinkMove, 5000, 1500}, {SinkMove, 2000, 1500}, {SinkDraw, 1500, 1500}});
}

TEST(Window, DefaultsKeepThePenOnThePaper) {
  RunPlot("IW1000,1000,2000,2000;PU1200,1300;DF;");
  EXPECT_DOUBLE_EQ(AbsoluteX(Plotter.penX), 1200);
  EXPECT_DOUBLE_EQ(AbsoluteY(Plotter.penY), 1300);
  EXPECT_DOUBLE_EQ(Plotter.windowHalfWidth, 5150);
  EXPECT_DOUBLE_EQ(AbsoluteX(Plotter.labelOriginX), 1200);
}

TEST(Window, InitializeKeepsThePenOnThePaperAndLiftsIt) {
  RunPlot("IP0,0,5000,5000;IW1000,1000,2000,2000;SP3;PD1200,1300;SC0,10,0,20;LT2,7;PR;IN;");
  EXPECT_DOUBLE_EQ(AbsoluteX(Plotter.penX), 1200);
  EXPECT_DOUBLE_EQ(AbsoluteY(Plotter.penY), 1300);
  EXPECT_DOUBLE_EQ(AbsoluteX(Plotter.labelOriginX), 1200);
  EXPECT_DOUBLE_EQ(Plotter.windowCentreX, 5150);
  EXPECT_FALSE(Plotter.penDown);
  EXPECT_FALSE(Plotter.relativePlot);
  EXPECT_EQ(Plotter.p1X, 250);
  EXPECT_EQ(Plotter.p2Y, 7479);
  EXPECT_EQ(Plotter.lineType, -1);
  EXPECT_DOUBLE_EQ(Plotter.userFactorX, 1);
  // Neither the pen number, the SC parameters nor the pattern length change.
  EXPECT_EQ(Plotter.penNumber, 3);
  EXPECT_EQ(Plotter.userYMax, 20);
  EXPECT_DOUBLE_EQ(Plotter.pattern.patternPercent, 7);
  // The character size comes from the restored scaling points.
  EXPECT_DOUBLE_EQ(Plotter.charWidth, 75);
}

TEST(Window, InvertedWindowShowsNothing) {
  EXPECT_TRUE(RunPlot("IW5000,5000,1000,1000;PU0,0;PD3000,3000;PA;PD;").empty());
}

TEST(Ticks, LengthsArePercentOfTheScalingPointDistance) {
  auto calls = RunPlot("IP0,0,10000,10000;PU5000,5000;TL2,1;XT;");
  ExpectSteps(calls, {{SinkMove, 5000, 5000},
                      {SinkDraw, 5000, 5200},
                      {SinkMove, 5000, 5000},
                      {SinkDraw, 5000, 4900},
                      {SinkMove, 5000, 5000}});
}

TEST(Ticks, DefaultsAndMissingDownLength) {
  RunPlot("TL2;");
  EXPECT_DOUBLE_EQ(Plotter.tickUp, 2);
  EXPECT_DOUBLE_EQ(Plotter.tickDown, 0);
  RunPlot("TL2,3;TL;", false);
  EXPECT_DOUBLE_EQ(Plotter.tickUp, 0.5);
  EXPECT_DOUBLE_EQ(Plotter.tickDown, 0.5);
}

TEST(Ticks, YTickIsSolidAndTheDashPatternGoesOnAfterIt) {
  auto calls = RunPlot("IP0,0,10000,10000;PU5000,5000;LT2;YT;");
  ExpectSteps(calls, {{SinkMove, 5000, 5000},
                      {SinkDraw, 5050, 5000},
                      {SinkMove, 5000, 5000},
                      {SinkDraw, 4950, 5000},
                      {SinkMove, 5000, 5000}});
  EXPECT_EQ(Plotter.lineType, 2);
}

TEST(Robustness, HugeNumbersNeverReachTheSinkAsNonFiniteValues) {
  std::string big(49, '9');
  auto calls = RunPlot("SC0,1,0,1;PD" + big + "," + big + ";PR" + big + ",-" + big +
                       ";PA1,1;IW-32768,-32768,32767,32767;PD" + big + ",0,0,0;");
  for (auto& c : calls) {
    EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y));
    EXPECT_TRUE(InsideWindow(c.x, c.y) || c.kind == SinkMove);
  }
}

}  // namespace

namespace {

TEST(SymbolMode, OnlyPrintingCharactersOtherThanTheSemicolonSwitchItOn) {
  struct {
    const char* plot;
    bool on;
    int code;
  } cases[] = {{"SM*;", true, 10},       {"SM!;", true, 1},          {"SM\x7f;", true, 95},
               {"SM;", false, 27},       {"SM ;", false, 0},         {"SM\x1f;", false, -1},
               {"SM\x80;", false, 96},   {"SM*;SM;", false, 27}};
  for (auto& c : cases) {
    RunPlot(c.plot);
    EXPECT_EQ(Plotter.symbolMode, c.on) << c.plot;
    EXPECT_EQ(Plotter.symbolCode, c.code) << c.plot;
  }
}

// Default character size 75 x 108: the cell centred on a point starts 37.5
// to the left of it and 54 below.
TEST(SymbolMode, EachPointGetsTheSymbolCentredOnIt) {
  auto calls = Absolute(RunPlot("SM*;PA5000,4000,6000,3000;"));
  ASSERT_GE(calls.size(), 6u);
  // Pen-up move to the point, move to the cell corner, the glyph, and back.
  EXPECT_EQ(calls[0].kind, SinkMove);
  EXPECT_NEAR(calls[0].x, 5000, 1e-9);
  EXPECT_EQ(calls[1].kind, SinkMove);
  EXPECT_NEAR(calls[1].x, 4962.5, 1e-9);
  EXPECT_NEAR(calls[1].y, 3946, 1e-9);
  std::size_t n = calls.size();
  EXPECT_EQ(calls[n - 1].kind, SinkMove);
  EXPECT_NEAR(calls[n - 1].x, 6000, 1e-9);
  EXPECT_NEAR(calls[n - 1].y, 3000, 1e-9);
  // The second point starts with the plain pen-up move from the first point.
  std::size_t second = 0;
  for (std::size_t i = 2; i < n; ++i)
    if (calls[i].kind == SinkMove && calls[i].x == 6000 && calls[i].y == 3000) {
      second = i;
      break;
    }
  ASSERT_GT(second, 2u);
  EXPECT_EQ(calls[second - 1].kind, SinkMove);
  EXPECT_NEAR(calls[second - 1].x, 5000, 1e-9);
  EXPECT_NEAR(calls[second - 1].y, 4000, 1e-9);
  EXPECT_NEAR(calls[second + 1].x, 5962.5, 1e-9);
  EXPECT_NEAR(calls[second + 1].y, 2946, 1e-9);
  // Afterwards the pen and the label origin are at the point, the carriage at 0.
  EXPECT_NEAR(AbsoluteX(Plotter.penX), 6000, 1e-9);
  EXPECT_NEAR(AbsoluteX(Plotter.labelOriginX), 6000, 1e-9);
  EXPECT_NEAR(AbsoluteY(Plotter.labelOriginY), 3000, 1e-9);
  EXPECT_EQ(Plotter.carriageX, 0);
  EXPECT_EQ(Plotter.carriageY, 0);
}

TEST(SymbolMode, PenStandsAtEachMoveItSendsAndTheCornerMoveHasNoWindowTest) {
  // The point lies left of the window: no pen-up move and no final move, but
  // the move to the cell corner is sent all the same.
  auto calls = RunPlot("SM*;PA-10,100;");
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].kind, SinkMove);
  EXPECT_NEAR(calls[0].absX, -47.5, 1e-9);
  EXPECT_NEAR(calls[0].absY, 46, 1e-9);
  // The pen is set to the corner before the sink hears of it.
  EXPECT_EQ(calls[0].penX, calls[0].x);
  EXPECT_EQ(calls[0].penY, calls[0].y);
  for (std::size_t i = 1; i < calls.size(); ++i) {
    EXPECT_TRUE(InsideWindow(calls[i].x, calls[i].y)) << i;
    EXPECT_FALSE(calls[i].absX == -10 && calls[i].absY == 100) << i;
  }
  EXPECT_NEAR(AbsoluteX(Plotter.penX), -10, 1e-9);
}

TEST(SymbolMode, SymbolsAreSolidAndLeaveTheDashPatternAlone) {
  RunPlot("IP0,0,3000,4000;LT2,10;PU0,0;PD100,0;");
  LineTypeState before = Plotter.pattern;
  auto calls = RunPlot("SM*;PU2000,2000;", false);
  EXPECT_EQ(Plotter.lineType, 2);
  EXPECT_EQ(Plotter.savedLineType, 2);
  // PU restarted the pattern; the symbol's strokes did not move it on.
  EXPECT_EQ(Plotter.pattern.position, 0);
  EXPECT_EQ(Plotter.pattern.element, 1);
  EXPECT_EQ(Plotter.pattern.patternLength, before.patternLength);
  // A dashed stroke would start with a move to its own start; the solid
  // strokes of the star are each one draw from the point before.
  ASSERT_GT(calls.size(), 3u);
  for (std::size_t i = 1; i < calls.size(); ++i) {
    if (calls[i].kind == SinkDraw) {
      EXPECT_NE(calls[i - 1].kind, SinkMove) << i;
    }
  }
}

}  // namespace

namespace {

TEST(IntegerParameters, AreTruncatedAndKeptInSixteenBits) {
  struct {
    const char* plot;
    const std::int16_t* field;
    int value;
  } cases[] = {
      {"IP40000.9,-1.9,10000,65537;", &Plotter.p1X, -25536},
      {"IP40000.9,-1.9,10000,65537;", &Plotter.p1Y, -1},
      {"IP40000.9,-1.9,10000,65537;", &Plotter.p2Y, 1},
      {"IW-40000,0,70000,7650;", &Plotter.windowXMin, 25536},
      {"IW-40000,0,70000,7650;", &Plotter.windowXMax, 4464},
      {"SC0,98303,-0.5,100;", &Plotter.userXMax, 32767},
      {"SC0,98303,-0.5,100;", &Plotter.userYMin, 0},
      {"LT65538;", &Plotter.lineType, 2},
      {"SP65535.5;", &Plotter.penNumber, -1},
  };
  for (auto& c : cases) {
    RunPlot(c.plot);
    EXPECT_EQ(*c.field, c.value) << c.plot;
  }
}

TEST(IntegerParameters, TheTruncatedWindowIsTheOneUsed) {
  // 75536 keeps its low 16 bits, 10000: the window is 0..10000 wide.
  RunPlot("IW0,0,75536,7650;");
  EXPECT_DOUBLE_EQ(Plotter.windowHalfWidth, 5000);
  EXPECT_DOUBLE_EQ(Plotter.windowCentreX, 5000);
}

}  // namespace

namespace {

// IP rescales what follows P1 and P2: the relative character size, with the
// carriage kept at its distance in plotter units, and the relative direction.
class ScalingPointsFollowers : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlotterState();  // character size 75 x 108
    Plotter.carriageX = 2;
    Plotter.carriageY = 3;
    Plotter.relativeRun = 1;
    Plotter.relativeRise = 1;
  }
};

TEST_F(ScalingPointsFollowers, RelativeSizeAndDirectionFollowTheNewPoints) {
  RunPlot("IP0,0,20000,10000;", false);
  EXPECT_DOUBLE_EQ(Plotter.previousCharWidth, 75);
  EXPECT_DOUBLE_EQ(Plotter.previousCharHeight, 108);
  EXPECT_DOUBLE_EQ(Plotter.charWidth, 150);
  EXPECT_DOUBLE_EQ(Plotter.charHeight, 150);
  EXPECT_DOUBLE_EQ(Plotter.carriageX, 1);     // 2 x 75 / 150
  EXPECT_DOUBLE_EQ(Plotter.carriageY, 2.16);  // 3 x 108 / 150
  EXPECT_DOUBLE_EQ(Plotter.directionRun, 200);
  EXPECT_DOUBLE_EQ(Plotter.directionRise, 100);
  EXPECT_DOUBLE_EQ(Plotter.directionCos, 2 / std::sqrt(5.0));
  EXPECT_DOUBLE_EQ(Plotter.directionSin, 1 / std::sqrt(5.0));
}

TEST_F(ScalingPointsFollowers, AbsoluteSizeAndDirectionStay) {
  Plotter.relativeSize = false;
  Plotter.relativeDirection = false;
  RunPlot("IP0,0,20000,10000;", false);
  EXPECT_DOUBLE_EQ(Plotter.charWidth, 75);
  EXPECT_DOUBLE_EQ(Plotter.carriageX, 2);
  EXPECT_DOUBLE_EQ(Plotter.carriageY, 3);
  EXPECT_DOUBLE_EQ(Plotter.directionCos, 1);
  EXPECT_DOUBLE_EQ(Plotter.directionRun, 1);
}

TEST_F(ScalingPointsFollowers, EqualPointsKeepTheDirectionAndAFiniteCarriage) {
  RunPlot("IP100,100,100,100;", false);
  EXPECT_DOUBLE_EQ(Plotter.charWidth, 0);
  EXPECT_DOUBLE_EQ(Plotter.directionCos, 1);
  EXPECT_DOUBLE_EQ(Plotter.directionSin, 0);
  EXPECT_TRUE(std::isfinite(Plotter.carriageX) && std::isfinite(Plotter.carriageY));
}

}  // namespace

namespace {

// Where the pen stands when the sink hears of a move or a dot: pen-up moves
// and dots of line type 0 come before the pen goes to the point; the move
// that ends a tick comes after the pen is back at the tick's point.
TEST(SinkOrder, PenPositionAtMovesAndDots) {
  auto calls = RunPlot("PA100,200;LT0;PD300,400;LT;PU500,600;XT;");
  ASSERT_EQ(calls.size(), 7u);
  struct {
    int kind;
    double x, y, penX, penY;
  } expected[] = {{SinkMove, 100, 200, 5150, 3825}, {SinkPoint, 300, 400, 100, 200},
                  {SinkMove, 500, 600, 300, 400},   {SinkDraw, 500, 600 + 36, 500, 600},
                  {SinkMove, 500, 600, 500, 636},   {SinkDraw, 500, 600 - 36, 500, 600},
                  {SinkMove, 500, 600, 500, 600}};
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].kind, expected[i].kind) << i;
    EXPECT_NEAR(calls[i].absX, expected[i].x, 1e-9) << i;
    EXPECT_NEAR(calls[i].absY, expected[i].y, 1e-9) << i;
    EXPECT_NEAR(AbsoluteX(calls[i].penX), expected[i].penX, 1e-9) << i;
    EXPECT_NEAR(AbsoluteY(calls[i].penY), expected[i].penY, 1e-9) << i;
  }
}

}  // namespace
