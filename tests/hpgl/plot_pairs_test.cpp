// The coordinate pairs of PA, PR, PU and PD in every spelling the short
// pair reading takes or leaves to the general number reading, anywhere
// relative to the reader's block end, and the runs of plot instructions
// that HandlePlot takes without returning to the main loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hpgl/input_reader.h"
#include "tests/support/recording_sink.h"

namespace {

struct PairCase {
  const char* text;  // follows "PU" in a file of its own
  double x, y;       // the pen's last position, absolute plotter units
};

// Where a pair ends the pen stands, whether the point lies in the window or
// not; values come from the number syntax: whole numbers of any length, a
// sign before the first digit, the separator's own sign for y.
const PairCase PairCases[] = {
    {"7,9;", 7, 9},
    {"0,0;", 0, 0},
    {"12345678,87654321;", 12345678, 87654321},    // eight digits: the longest short numbers
    {"123456789,1;", 123456789, 1},                 // nine digits in x
    {"1,123456789;", 1, 123456789},                 // and in y
    {"00000007,00000009;", 7, 9},                   // leading zeros count as digits
    {"999999999999999,5;", 999999999999999, 5},     // fifteen digits, exact
    {"-5,-7;", -5, -7},
    {"+5,+7;", 5, 7},
    {"5-7;", 5, -7},                                // the minus sign separates and signs y
    {"5+7;", 5, 7},
    {"-5-7;", -5, -7},
    {"5 7;", 5, 7},
    {"5 , 7 ;", 5, 7},
    {"5,,7;", 5, 7},
    {"5a7;", 5, 7},                                 // the character after x is passed over
    {"1.5,2;", 1.5, 2},
    {"1,2.5;", 1, 2.5},
    {"1.,2.;", 1, 2},
    {".5,.25;", 0.5, 0.25},
    {"1,2,30,40;", 30, 40},                         // the pen ends at the last pair
    {"100,200", 100, 200},                          // the file ends after y
    {"100,2", 100, 2},
    {"12345678,12345678", 12345678, 12345678},
};

class PlotPairTest : public ::testing::TestWithParam<PairCase> {
 protected:
  void SetUp() override { Variant = PlainVariant(); }
};

// Bytes after the plot that no instruction reads: with them the pair lies
// well inside the block, where it is read in one step; without them close
// to the file's end, where it is read number by number.
const std::string Trailer(32, ' ');

TEST_P(PlotPairTest, ThePenEndsAtThePair) {
  const PairCase& c = GetParam();
  for (const std::string& after : {std::string(), Trailer}) {
    RunPlot(std::string("PU") + c.text + after);
    EXPECT_EQ(AbsoluteX(Plotter.penX), c.x) << c.text << " with " << after.size() << " bytes after it";
    EXPECT_EQ(AbsoluteY(Plotter.penY), c.y) << c.text << " with " << after.size() << " bytes after it";
    EXPECT_EQ(CapturedConsole, "") << c.text;
  }
}

TEST_P(PlotPairTest, EveryPlaceOfTheBlockEndGivesTheSamePair) {
  // Fillers before the instruction put the end of the first block on every
  // byte of the plot; shorter fillers end the file or the plot up to 20
  // bytes before the block's end.
  const PairCase& c = GetParam();
  for (const std::string& after : {std::string(), Trailer}) {
    const std::string plot = std::string("PU") + c.text + after;
    for (int before = 1; before <= int(plot.size()) + 20; ++before) {
      RunPlot(BlockEndFiller(before) + plot);
      EXPECT_EQ(AbsoluteX(Plotter.penX), c.x) << c.text << ", the block end " << before << " bytes before the end";
      EXPECT_EQ(AbsoluteY(Plotter.penY), c.y) << c.text << ", the block end " << before << " bytes before the end";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Spellings, PlotPairTest, ::testing::ValuesIn(PairCases));

TEST(PlotPair, AFileEndingInsideThePairReportsTheMissingY) {
  // "PU12," ends before y: the empty number is malformed at its first
  // position and counts as 0.
  RunPlot("PU12,");
  EXPECT_EQ(CapturedConsole, "Error code : 1\n");
  EXPECT_EQ(AbsoluteX(Plotter.penX), 12);
  EXPECT_EQ(AbsoluteY(Plotter.penY), 0);
}

struct Step {
  int kind;
  double x, y;
};

void ExpectSteps(const std::vector<SinkCall>& calls, const std::vector<Step>& expected, const char* plot) {
  ASSERT_EQ(calls.size(), expected.size()) << plot;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].kind, expected[i].kind) << plot << ", call " << i;
    EXPECT_EQ(calls[i].absX, expected[i].x) << plot << ", call " << i;
    EXPECT_EQ(calls[i].absY, expected[i].y) << plot << ", call " << i;
  }
}

class PlotRunTest : public ::testing::Test {
 protected:
  void SetUp() override { Variant = PlainVariant(); }
};

TEST_F(PlotRunTest, RunsOfPlotInstructionsDrawAsSeparateOnes) {
  struct {
    const char* plot;
    std::vector<Step> steps;
  } cases[] = {
      // PU without a pair changes the pen only; the pen-up move follows.
      {"PU100,200PD300,400PU;PA500,600;",
       {{SinkMove, 100, 200}, {SinkDraw, 300, 400}, {SinkMove, 500, 600}}},
      {"PU;PA100,200;\nPD;PA300,400;\nPD;PA300,500;\n",
       {{SinkMove, 100, 200}, {SinkPoint, 100, 200}, {SinkDraw, 300, 400}, {SinkPoint, 300, 400},
        {SinkDraw, 300, 500}}},
      // Relative pairs after absolute ones, and back.
      {"PA100,100PR10,20,-5,5PA1000,1000", {{SinkMove, 100, 100}, {SinkMove, 110, 120}, {SinkMove, 105, 125},
                                            {SinkMove, 1000, 1000}}},
      // An unknown P instruction is skipped with its parameters.
      {"PA10,10PX5;PA20,20", {{SinkMove, 10, 10}, {SinkMove, 20, 20}}},
      // Another instruction ends the run; the one after it starts a new one.
      {"PA10,10SP2PA20,20", {{SinkMove, 10, 10}, {SinkMove, 20, 20}}},
      // A PD that is the file's last instruction still marks its dot; a P
      // that is its last byte is no instruction.
      {"PA10,10PD", {{SinkMove, 10, 10}, {SinkPoint, 10, 10}}},
      {"PA10,10P", {{SinkMove, 10, 10}}},
      {"pa10,10pd20,20", {{SinkMove, 10, 10}, {SinkDraw, 20, 20}}},
  };
  for (auto& c : cases) {
    ExpectSteps(RunPlot(c.plot), c.steps, c.plot);
    ExpectSteps(RunPlot(c.plot + Trailer), c.steps, c.plot);
  }
}

// Compares every sink call, the pen and the pattern state at the call.
void ExpectSameCalls(const std::vector<SinkCall>& calls, const std::vector<SinkCall>& expected,
                     const std::string& what) {
  ASSERT_EQ(calls.size(), expected.size()) << what;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].kind, expected[i].kind) << what << ", call " << i;
    EXPECT_EQ(calls[i].x, expected[i].x) << what << ", call " << i;
    EXPECT_EQ(calls[i].y, expected[i].y) << what << ", call " << i;
    EXPECT_EQ(calls[i].penX, expected[i].penX) << what << ", call " << i;
    EXPECT_EQ(calls[i].penY, expected[i].penY) << what << ", call " << i;
  }
}

TEST_F(PlotRunTest, GnuplotsPenInstructionBeforeEachPairActsAsAnyOtherSpelling) {
  // "PD;PA" and "PU;PA" as gnuplot writes them before every point: the dot
  // of PD, PU's restart of the dash pattern and polygon mode's silence are
  // the same as with a blank after the pen's letter, which is read the
  // general way, wherever the block ends.
  const std::string Solid = "PU;PA100,200;\nPD;PA300,400;\nPU;PA500,600;\nPD;PA500,700;\n";
  ExpectSteps(RunPlot(Solid + Trailer),
              {{SinkMove, 100, 200}, {SinkPoint, 100, 200}, {SinkDraw, 300, 400}, {SinkMove, 500, 600},
               {SinkPoint, 500, 600}, {SinkDraw, 500, 700}},
              Solid.c_str());
  const std::string plots[] = {
      Solid,
      "IP0,0,3000,4000;LT2,2;PU;PA100,200;PD;PA330,400;PD;PA345,470;PU;PA500,600;PD;PA520,780;PD;PA600,600;",
      "LT0;PU;PA100,200;PD;PA300,400;PU;PA500,600;PD;PA500,700;",
      "PM0;PU;PA100,100;PD;PA200,100;PD;PA200,200;PU;PA300,300;PD;PA400,300;PM2;FP;EP;",
      "PD;PA100,100;PD;PR10,10;PU;PA-5,-7;PD;PA;PU;PA1,2;",
  };
  for (const std::string& plot : plots) {
    std::string general = plot;
    for (std::size_t at = general.find(";PA"); at != std::string::npos; at = general.find(";PA", at + 3))
      general.insert(at, " ");
    const std::vector<SinkCall> expected = RunPlot(general + Trailer);
    ASSERT_FALSE(expected.empty()) << general;
    ExpectSameCalls(RunPlot(plot + Trailer), expected, plot);
    for (std::size_t before = 1; before <= plot.size() + 8; ++before)
      ExpectSameCalls(RunPlot(BlockEndFiller(before) + plot + Trailer), expected,
                      plot + " with the block end " + std::to_string(before) + " bytes in");
  }
}

TEST_F(PlotRunTest, APAsLetterThatEndsTheFileIsNoInstruction) {
  // The P is the file's last byte: no PA follows to end relative plotting.
  RunPlot("PR10,10P");
  EXPECT_TRUE(Plotter.relativePlot);
  RunPlot("PR10,10PA");
  EXPECT_FALSE(Plotter.relativePlot);
}

}  // namespace
