// The block reader, the number syntax and the dispatch of instructions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "hpgl/hpgl_output.h"
#include "hpgl/input_reader.h"
#include "hpgl/interpreter.h"
#include "hpgl/numbers.h"
#include "tests/support/recording_sink.h"

namespace {

struct NumberCase {
  const char* text;
  double value;
  const char* console;  // what NumberValue reports
};

class NumberValueTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberValueTest, ConvertsOrReportsTheFirstMisfit) {
  const NumberCase& c = GetParam();
  std::string text = c.text;
  // Run through the interpreter's own console capture: SP takes one number.
  RunPlot("SP" + text + ";");
  std::string expected = c.console;
  EXPECT_EQ(CapturedConsole, expected) << c.text;
  ASSERT_EQ(SelectedPens.size(), 1u);
  EXPECT_EQ(SelectedPens[0], TruncateToInt16(c.value)) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Syntax, NumberValueTest,
    ::testing::Values(NumberCase{"12.5", 12.5, ""}, NumberCase{"7", 7, ""},
                      NumberCase{"1.2.3", 0, "Error code : 4\n"},
                      NumberCase{"1..2", 0, "Error code : 3\n"}, NumberCase{".", 0, ""},
                      NumberCase{"-.5", 0, ""},
                      NumberCase{"5.", 5, ""}, NumberCase{"-5.", -5, ""},
                      NumberCase{"+9", 9, ""}, NumberCase{"3.99", 3, ""}));

TEST(NumberValue, ValuesOfTheCompletedForms) {
  struct {
    const char* text;
    double value;
  } cases[] = {{".5", 0.5}, {"-.5", -0.5}, {"5.", 5}, {"-5.", -5}, {"+.5", 0.5},
               {"12.5", 12.5}, {"-0.25", -0.25}, {"1234567890123456789", 1234567890123456789.0}};
  for (auto& c : cases) {
    std::string t = c.text;
    EXPECT_DOUBLE_EQ(NumberValue(reinterpret_cast<const unsigned char*>(t.data()), int(t.size())),
                     c.value)
        << c.text;
  }
}

TEST(NumberValue, MisfitsAreCountedInTheCompletedText) {
  // Positions count from 1 in the text after .5, -.5 and 5. were completed.
  struct {
    const char* text;
    const char* console;
  } cases[] = {{".5.", "Error code : 4\n"},  {"-.5.", "Error code : 5\n"}, {"5..", "Error code : 3\n"},
               {"1.2.", "Error code : 4\n"}, {"-5..", "Error code : 4\n"}, {"+.5.", "Error code : 4\n"},
               {"+", "Error code : 2\n"},    {"", "Error code : 1\n"},     {"..", "Error code : 3\n"},
               {"-", "Error code : 2\n"},    {"+.", ""},                    {"-.", ""}};
  for (auto& c : cases) {
    std::string t = c.text;
    ::testing::internal::CaptureStdout();
    double value = NumberValue(reinterpret_cast<const unsigned char*>(t.data()), int(t.size()));
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.console) << c.text;
    EXPECT_EQ(value, 0) << c.text;
  }
}

TEST(NumberValue, LoneSignIsReportedAtPositionTwo) {
  // The y of the pair is a minus sign directly before the next instruction.
  RunPlot("PA100,-PA0,0;");
  EXPECT_EQ(CapturedConsole, "Error code : 2\n");
}

TEST(NumberValue, EmptyTextIsReportedAtPositionOne) {
  // A missing y: PA with one value.
  RunPlot("PA100;");
  EXPECT_EQ(CapturedConsole, "Error code : 1\n");
}

TEST(Truncation, KeepsTheLowSixteenBitsOfTheTruncatedValue) {
  struct {
    double in;
    int out;
  } cases[] = {{40000, -25536}, {-40000, 25536}, {2.7, 2}, {-2.7, -2}, {65536, 0}, {65537, 1},
               {32767, 32767}, {32768, -32768}, {4294967296.0 + 5, 5}, {1e300, 0}};
  for (auto& c : cases) EXPECT_EQ(TruncateToInt16(c.in), c.out) << c.in;
  EXPECT_EQ(TruncateToInt16(std::nan("")), 0);
  EXPECT_EQ(TruncateToInt16(HUGE_VAL), 0);
}

TEST(Rounding, WholeNumbersRoundHalvesAwayFromZeroExactly) {
  // Against the library's rounding: exact halves and their neighbours one
  // unit in the last place either side, near zero, near powers of two and
  // near the ends of the 32-bit range, and many values in between.
  std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994,
                                -0.49999999999999994, 59.295, 200.5, -200.5, 2147483646.5, -2147483647.5};
  for (double k = 1; k < 2147483647.0; k *= 2)
    for (double half : {k - 0.5, k + 0.5, k, 3 * k / 2 + 0.5}) {
      values.push_back(half);
      values.push_back(-half);
    }
  std::mt19937_64 random(31);
  std::uniform_real_distribution<double> wide(-2147483000.0, 2147483000.0), narrow(-70000.0, 70000.0);
  std::uniform_int_distribution<int> whole(-40000, 40000);
  for (int i = 0; i < 200000; ++i) {
    values.push_back(wide(random));
    values.push_back(narrow(random));
    values.push_back(whole(random) + 0.5);
    values.push_back(whole(random) * 0.295);
  }
  for (const double base : std::vector<double>(values)) {
    for (const double v : {base, std::nextafter(base, HUGE_VAL), std::nextafter(base, -HUGE_VAL)}) {
      if (std::fabs(v) >= 2147483647.0) continue;
      ASSERT_EQ(RoundToInt32(v), static_cast<std::int32_t>(std::round(v))) << std::hexfloat << v;
    }
  }
}

TEST(PenSelection, NumbersAndDefaults) {
  RunPlot("SP;SPPA0,0;SP2.7;SP-1;SP40000;");
  EXPECT_EQ(SelectedPens, (std::vector<int>{0, 0, 2, -1, -25536}));
}

TEST(Signs, TheCharacterBeforeTheFirstDigitDecides) {
  auto calls = RunPlot("IW-10000,-10000,10000,10000;PA 100 , -50;PA100- 50;");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_DOUBLE_EQ(AbsoluteX(calls[0].x), 100);
  EXPECT_DOUBLE_EQ(AbsoluteY(calls[0].y), -50);
  EXPECT_DOUBLE_EQ(AbsoluteY(calls[1].y), 50);
}

TEST(Signs, MalformedNumberCountsAsZero) {
  auto calls = RunPlot("PA12.5.5,3;");
  EXPECT_EQ(CapturedConsole, "Error code : 5\n");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_DOUBLE_EQ(AbsoluteX(calls[0].x), 0);
  EXPECT_DOUBLE_EQ(AbsoluteY(calls[0].y), 3);
}

TEST(Dispatch, EmptyFileSendsNothing) { EXPECT_TRUE(RunPlot("").empty()); }

TEST(Dispatch, LastInstructionWithoutTerminatorIsCarriedOut) {
  auto calls = RunPlot("SP1;PD;PA100,100");
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().kind, SinkDraw);
  EXPECT_DOUBLE_EQ(AbsoluteX(calls.back().x), 100);
}

TEST(Dispatch, LowerCaseMnemonicsWork) {
  auto calls = RunPlot("pa100,100;");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, SinkMove);
}

TEST(Dispatch, UnknownInstructionsAreSkippedWithTheirParameters) {
  auto calls = RunPlot("XY1,2;PA0,0;PT5;LO3;PA10,10;");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_DOUBLE_EQ(AbsoluteX(calls[0].x), 0);
  EXPECT_DOUBLE_EQ(AbsoluteX(calls[1].x), 10);
}

// A plot of many short PD instructions, padded so its size is exact; the
// block boundaries fall inside numbers and mnemonics.
std::string PlotOfSize(std::size_t size, int& lastX) {
  std::string text = "SP1;PU;";
  int x = 0;
  for (;;) {
    std::string piece = "PD" + std::to_string(x % 9000) + "," + std::to_string(x % 7000) + ";";
    if (text.size() + piece.size() + 12 > size) break;
    text += piece;
    ++x;
  }
  lastX = x;
  std::string tail = "PD" + std::to_string(x) + ",1";
  text += std::string(size - text.size() - tail.size(), ' ');
  text += tail;
  return text;
}

TEST(BlockReader, FilesOfWholeBlocksAreReadCompletely) {
  for (std::size_t size : {std::size_t(10000), std::size_t(20000), std::size_t(9999),
                           std::size_t(10001)}) {
    int lastX = 0;
    std::string text = PlotOfSize(size, lastX);
    ASSERT_EQ(text.size(), size);
    auto calls = RunPlot(text);
    EXPECT_EQ(CapturedConsole, "") << size;
    // Every point after the first is drawn (the first goes from the centre).
    ASSERT_EQ(calls.size(), std::size_t(lastX) + 1) << size;
    for (int i = 1; i < lastX; ++i) {
      ASSERT_DOUBLE_EQ(AbsoluteX(calls[i].x), (i % 9000)) << size << " at " << i;
      ASSERT_DOUBLE_EQ(AbsoluteY(calls[i].y), (i % 7000)) << size << " at " << i;
    }
    EXPECT_DOUBLE_EQ(AbsoluteX(calls.back().x), lastX) << size;
    EXPECT_DOUBLE_EQ(AbsoluteY(calls.back().y), 1) << size;
  }
}

TEST(BlockReader, NumbersAcrossABlockBoundaryAreReadWhole) {
  // Every position of the boundary inside "SP12345.75;SP-23456;", also
  // between the sign and its digits, and at the end of the second block.
  const std::string plot = "SP12345.75;SP-23456;";
  for (std::size_t boundary : {std::size_t(10000), std::size_t(20000)}) {
    for (std::size_t cut = 0; cut <= plot.size(); ++cut) {
      RunPlot(std::string(boundary - cut, ' ') + plot);
      EXPECT_EQ(CapturedConsole, "") << boundary << " " << cut;
      EXPECT_EQ(SelectedPens, (std::vector<int>{12345, -23456})) << boundary << " " << cut;
    }
  }
}

// Blanks after the last instruction, so that the numbers before them are
// read in one step wherever the block lets them.
const std::string Padding(40, ' ');

TEST(BlockReader, NumbersOfEveryFormAtEveryDistanceFromTheBlockEnd) {
  // Short whole numbers are read eight bytes at a time, up to the block's
  // last byte; every other form, and any number near the block end, the
  // general way. Both must give NumberValue's value, take the character
  // after the number and go on from there (SL keeps the value as read).
  const char* const numbers[] = {"0",        "7",         "42",          "123",      "1234",
                                 "12345",    "123456",    "1234567",     "12345678", "123456789",
                                 "99999999", "00012",     "123456789012345", "1234567890123456",
                                 "-5",       "+5",        "-12345678",   "12.5",     "0.125",
                                 ".5",       "5.",        "-.25",        "3.1415926535"};
  const char afters[] = {',', ';', ' ', '\n', '*'};
  for (const char* number : numbers) {
    const std::string text(number);
    const double expected = NumberValue(reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    for (char after : afters) {
      for (int distance : {1, 2, 3, 5, 8, 9, 10, 11, 12, 16, 20, 24, 5000}) {
        RunPlot(BlockEndFiller(distance + 2) + "SL" + text + after + "SP3;" + Padding);
        ASSERT_EQ(CapturedConsole, "") << number << " at " << distance;
        ASSERT_EQ(Plotter.slant, expected) << number << " then '" << after << "' at " << distance;
        ASSERT_EQ(SelectedPens, std::vector<int>{3}) << number << " then '" << after << "' at " << distance;
      }
    }
  }
}

TEST(BlockReader, CoordinatePairsOfEveryFormAtEveryDistanceFromTheBlockEnd) {
  // Numbers, separators and signs of a pair in every form, each number in
  // its short or its general form; every pair must give its point and go on
  // with the next instruction (the window is the largest there is, so that
  // every point is drawn).
  struct PairCase {
    const char* text;
    double x, y;
  } const pairs[] = {
      {"12,34", 12, 34},         {"1234,5678", 1234, 5678}, {"1234 -567", 1234, -567}, {"7,-8", 7, -8},
      {"-7,+8", -7, 8},          {"7, 8", 7, 8},            {"7 , 8", 7, 8},          {"7,,8", 7, 8},
      {"0012345,2", 12345, 2},   {"00000030000,9", 30000, 9}, {"3.5,4", 3.5, 4},    {"3,4.5", 3, 4.5},
      {"3,.5", 3, 0.5},          {"0,0", 0, 0},             {"9-9", 9, -9},           {"12a34", 12, 34},
  };
  for (const PairCase& pair : pairs) {
    for (const char* after : {";", ",", " ;", "\n"}) {
      for (int distance : {1, 2, 3, 4, 6, 8, 10, 12, 14, 16, 20, 24, 30, 5000}) {
        // The pair begins `distance` bytes before the end of the first block.
        const std::string window = "IW-32768,-32768,32767,32767;";
        const auto calls = RunPlot(window + BlockEndFiller(window.size() + distance + 2) + "PA" +
                                   pair.text + after + "SP3;" + Padding);
        ASSERT_EQ(CapturedConsole, "") << pair.text << " at " << distance;
        ASSERT_EQ(calls.size(), 1u) << pair.text << " at " << distance;
        ASSERT_EQ(calls[0].absX, pair.x) << pair.text << " at " << distance;
        ASSERT_EQ(calls[0].absY, pair.y) << pair.text << " at " << distance;
        ASSERT_EQ(SelectedPens, std::vector<int>{3}) << pair.text << "'" << after << "' at " << distance;
      }
    }
  }
}

// Pass-through of the printing programs into a real file.
class PassThrough : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = Variant;
    Variant = PlainVariant();
    Variant.passThrough = true;
    Variant.knowsVelocity = true;
    // One file per test process: ctest runs the tests side by side.
    path = ::testing::TempDir() + "/pass-through-" + std::to_string(getpid()) + ".plt";
    CreateTextFile(HpglOutput.file, path);
    HpglOutput.on = true;
  }
  void TearDown() override {
    if (IsOpen(HpglOutput.file)) CloseTextFile(HpglOutput.file);
    HpglOutput.on = false;
    DialogActive = false;
    Variant = saved;
    std::remove(path.c_str());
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

TEST_F(PassThrough, InitializeAndScalingPoints) { EXPECT_EQ(Echo("IN;IP;"), "IN;IP250,279,10250,7479;"); }

TEST_F(PassThrough, VelocityNeedsAnUpperCaseS) {
  EXPECT_EQ(Echo("VS;VS5;vs10;DF;"), "VS38.1;VS 5.0;DF;");
}

TEST_F(PassThrough, DeviceControlSequencesAreCopiedUnchanged) {
  EXPECT_EQ(Echo("\x1b.I81;;17:PA0,0;\x1b.(IN;"), "\x1b.I81;;17:\x1b.(IN;");
}

TEST_F(PassThrough, NothingWhileTheDialogRunsWhenTheProgramSaysSo) {
  Variant.passThroughNeedsDialogOff = true;
  DialogActive = true;
  std::string echoed = Echo("IN;");
  DialogActive = false;
  EXPECT_EQ(echoed, "");
}

TEST_F(PassThrough, LongDeviceControlSequenceIsEchoedWhole) {
  std::string sequence = "\x1b.M" + std::string(120, '7') + ":";
  EXPECT_EQ(Echo(sequence + "IN;"), sequence + "IN;");
}

TEST_F(PassThrough, DeviceControlCutByTheEndOfTheFileStillTakesTwoCharacters) {
  // After the last byte the reader delivers the letter A.
  EXPECT_EQ(Echo("IN;\x1b."), "IN;\x1b.A");
}

TEST(DeviceControl, SequenceIsConsumedUpToTheColon) {
  // The parameters would draw if they were read as an instruction.
  auto calls = RunPlot("\x1b.I81;PD;17:PA0,0;");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, SinkMove);
}

}  // namespace
