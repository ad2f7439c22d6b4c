// UL's user patterns and the adaptive patterns of negative LT in HP-GL/2
// files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "hpgl/line_types.h"
#include "tests/support/recording_sink.h"

namespace {

using Piece = std::pair<double, double>;

// The drawn stretches along x of a horizontal segment's sink calls, pieces
// that touch joined into one; a dot is a piece of no length.
std::vector<Piece> DrawnPieces(const std::vector<SinkCall>& calls) {
  std::vector<Piece> pieces;
  for (const SinkCall& c : calls) {
    if (c.kind != SinkDraw) continue;
    Piece piece{std::fmin(c.penX, c.x), std::fmax(c.penX, c.x)};
    if (!pieces.empty() && std::fabs(pieces.back().second - piece.first) < 1e-9 && piece.second > piece.first)
      pieces.back().second = piece.second;
    else
      pieces.push_back(piece);
  }
  return pieces;
}

void ExpectPieces(const std::vector<SinkCall>& calls, const std::vector<Piece>& expected, const std::string& what) {
  const std::vector<Piece> pieces = DrawnPieces(calls);
  ASSERT_EQ(pieces.size(), expected.size()) << what;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_NEAR(pieces[i].first, expected[i].first, 1e-9) << what << " piece " << i;
    EXPECT_NEAR(pieces[i].second, expected[i].second, 1e-9) << what << " piece " << i;
  }
}

// P1 = (0, 0), P2 = (3000, 4000): a pattern of 10 % is 500 plotter units.
// WU marks the file as HP-GL/2 (and changes nothing else here).
class Patterns : public ::testing::Test {
 protected:
  static std::vector<SinkCall> Draw(const std::string& setup, double x1, double x2) {
    RunPlot("WU;IP0,0,3000,4000;" + setup);
    SinkCalls.clear();
    DrawSegment(x1, 0, x2, 0);
    return SinkCalls;
  }
};

TEST_F(Patterns, AdaptiveDashesFitAWholeNumberOfPatterns) {
  // 1100 units hold 2.2 patterns of 500: two patterns of 550, starting and
  // ending in the middle of a dash.
  const auto calls = Draw("LT-2,10;", 0, 1100);
  ASSERT_EQ(calls.size(), 6u);
  const double expectedX[] = {0, 137.5, 412.5, 687.5, 962.5, 1100};
  const int expectedKind[] = {SinkMove, SinkDraw, SinkMove, SinkDraw, SinkMove, SinkDraw};
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].kind, expectedKind[i]) << i;
    EXPECT_NEAR(calls[i].x, expectedX[i], 1e-9) << i;
  }
}

TEST_F(Patterns, AdaptivePatternsDrawBothEndsOfEverySegment) {
  struct {
    const char* setup;
    double x2;
    std::vector<Piece> pieces;
  } cases[] = {
      // Shorter than one pattern: one stretched pattern.
      {"LT-2,10;", 300, {{0, 75}, {225, 300}}},
      // Dots: a dot at both ends and between the patterns.
      {"LT-1,10;", 1000, {{0, 0}, {500, 500}, {1000, 1000}}},
      {"LT-1,10;", 1200, {{0, 0}, {600, 600}, {1200, 1200}}},
      // 2.5 patterns round to 3 (halves away from zero).
      {"LT-3,10;", 1250, {{0, 1250 / 3.0 * 0.35}, {1250 / 3.0 * 0.65, 1250 / 3.0 * 1.35},
                          {1250 / 3.0 * 1.65, 1250 / 3.0 * 2.35}, {1250 / 3.0 * 2.65, 1250}}},
      // UL's patterns are stretched too.
      {"UL8,50,50;LT-8,10;", 1000, {{0, 125}, {375, 625}, {875, 1000}}},
  };
  for (auto& c : cases) ExpectPieces(Draw(c.setup, 0, c.x2), c.pieces, std::string(c.setup) + std::to_string(c.x2));
}

TEST_F(Patterns, AdaptivePatternsRestartOnEverySegment) {
  // The second segment of the polyline starts with half a dash again.
  RunPlot("WU;IP0,0,3000,4000;LT-2,10;PU0,0;");
  SinkCalls.clear();
  RunPlot("PD1000,0,2000,0;", false);
  std::vector<double> drawnFrom;
  for (const SinkCall& c : SinkCalls)
    if (c.kind == SinkDraw) drawnFrom.push_back(AbsoluteX(c.penX));
  const std::vector<double> expected = {0, 375, 875, 1000, 1375, 1875};
  ASSERT_EQ(drawnFrom.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(drawnFrom[i], expected[i], 1e-9) << i;
}

TEST(AdaptiveLineTypes, AreSolidInHpgl1FilesAndOnANewPage) {
  for (const char* plot : {"LT-2;PU0,0;PD1000,0;", "LT-2,10;PU0,0;PD5000,0;"}) {
    RunPlot("WU;");  // an HP-GL/2 instruction on the page before
    const auto calls = RunPlot(plot);
    ASSERT_EQ(calls.size(), 2u) << plot;
    EXPECT_EQ(calls[1].kind, SinkDraw) << plot;
  }
  // Types below -8 have no pattern: solid, also in HP-GL/2.
  for (const char* lt : {"LT-9;", "LT-32767;", "LT-32760;", "LT-8;"}) {
    const auto calls = RunPlot(std::string("PW;") + lt + "PU0,0;PD5000,0;");
    ASSERT_EQ(calls.size(), 2u) << lt;
  }
  // And in an HP-GL/1 file the codes of the adaptive types draw solid.
  const auto calls = RunPlot("LT-32766;PU0,0;PD5000,0;");
  EXPECT_EQ(calls.size(), 2u);
}

TEST(AdaptiveLineTypes, AreAdaptiveInTheHpgl2PartOfAPclJob) {
  // No HP-GL/2 instruction before LT: the PCL job's HP-GL/2 mode says it.
  const auto calls = RunPlot("\x1b" "E\x1b%0BIN;SP1;LT-2;PU0,0;PD5000,0;");
  int draws = 0;
  for (const SinkCall& c : calls) draws += c.kind == SinkDraw;
  EXPECT_GT(draws, 2);
}

TEST(AdaptiveLineTypes, LabelsAndTicksStaySolid) {
  // Every stroke of a label is one draw, as without the line type.
  const std::string label = "PU1000,1000;LBAB\x03XT;";
  const auto solid = RunPlot("WU;" + label);
  for (const char* lt : {"LT-1;", "LT-2;"}) {
    const auto calls = RunPlot(std::string("WU;") + lt + label);
    EXPECT_EQ(calls.size(), solid.size()) << lt;
  }
}

TEST_F(Patterns, UserPatternsReplaceTheBuiltInOnes) {
  struct {
    const char* setup;
    std::vector<Piece> pieces;
  } cases[] = {
      {"LT3,10;", {{0, 350}, {500, 850}}},                             // the built-in 70 %
      {"UL3,60,40;LT3,10;", {{0, 300}, {500, 800}}},                   // UL's 60 %
      {"UL3,3,2;LT3,10;", {{0, 300}, {500, 800}}},                     // gaps are shares
      {"UL3,60,40;UL3;LT3,10;", {{0, 350}, {500, 850}}},               // UL n: built-in again
      {"UL3,60,40;UL;LT3,10;", {{0, 350}, {500, 850}}},                // UL: every one
      {"UL3,60,40;DF;LT3,10;", {{0, 350}, {500, 850}}},                // DF too
      {"UL7,20,30,10,40;LT7,10;", {{0, 100}, {250, 300}, {500, 600}, {750, 800}}},
      // An odd count: every repetition starts with its first (drawn) gap.
      {"UL7,50,25,25;LT7,10;", {{0, 250}, {375, 750}, {875, 1000}}},
      // A drawn gap of zero is a dot.
      {"UL6,40,10,0,50;LT6,10;", {{0, 200}, {250, 250}, {500, 700}, {750, 750}}},
      // Wrong patterns are ignored: the pattern before stays.
      {"UL3,60,40;UL3,-1,5;LT3,10;", {{0, 300}, {500, 800}}},
      {"UL3,60,40;UL3,0,0;LT3,10;", {{0, 300}, {500, 800}}},
      {"UL3,60,40;UL9,10,10;UL0,5,5;LT3,10;", {{0, 300}, {500, 800}}},
      {"UL3,60,40;UL3,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1;LT3,10;", {{0, 300}, {500, 800}}},
  };
  for (auto& c : cases) ExpectPieces(Draw(c.setup, 0, 1000), c.pieces, c.setup);
}

TEST_F(Patterns, RedefiningThePatternInForceStartsItAgainWithTheNewElements) {
  // Four elements in force, then UL gives pattern 1 two: the pattern goes
  // on as the new one from its start, never past the elements it has.
  ExpectPieces(Draw("UL1,25,25,25,25;LT1,10;PU0,0;PD100,0;UL1,60,40;", 0, 1000), {{0, 300}, {500, 800}},
               "redefined in force");
  // Another pattern's new elements leave the one in force alone.
  ExpectPieces(Draw("UL1,25,25,25,25;LT1,10;UL2,60,40;", 0, 1000), {{0, 125}, {250, 375}, {500, 625}, {750, 875}},
               "another redefined");
}

TEST(UserLinePatterns, LeaveTheNextInstructionIntactAndMarkHpgl2) {
  const std::string plot = "PU100,100;PD1000,-50;";
  const std::vector<SinkCall> plain = RunPlot(plot);
  for (const char* instruction : {"UL;", "UL2,8,8,9;", "UL 2 , 8 , 8 ", "UL7", "ul1,50,50;"}) {
    const auto calls = RunPlot(std::string(instruction) + plot);
    ASSERT_EQ(calls.size(), plain.size()) << instruction;
    for (std::size_t i = 0; i < calls.size(); ++i) EXPECT_DOUBLE_EQ(calls[i].x, plain[i].x) << instruction;
    EXPECT_TRUE(Plotter.hpgl2Seen) << instruction;
    EXPECT_TRUE(CapturedConsole.empty()) << instruction;
  }
}

}  // namespace
