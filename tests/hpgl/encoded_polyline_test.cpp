// PE, the encoded polyline: the number encoding worked out by hand, the
// flags, the pen's steps as PA and PR take them, and data cut by a block
// boundary or by the end of the file.
#include "hpgl/encoded_polyline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "hpgl/input_reader.h"
#include "tests/support/recording_sink.h"

namespace {

// The largest window there is: its centre is the origin, so the centred
// frame is the absolute one and nearly every point is inside.
const std::string BigWindow = "IW-32768,-32768,32767,32767;";

// The encoding rules, for values the tests do not spell out by hand: the
// sign into the lowest bit, then digits least significant first, each
// 63 + d but the last, which is 191 + d (base 64) or 95 + d (base 32).
std::string Encoded(long long value, int base = 64) {
  unsigned long long n = value >= 0 ? 2ull * static_cast<unsigned long long>(value)
                                    : 2ull * static_cast<unsigned long long>(-value) + 1;
  std::string bytes;
  while (n >= static_cast<unsigned long long>(base)) {
    bytes += static_cast<char>(63 + n % base);
    n /= base;
  }
  bytes += static_cast<char>((base == 64 ? 191 : 95) + n);
  return bytes;
}

std::string Pair(long long x, long long y, int base = 64) { return Encoded(x, base) + Encoded(y, base); }

struct Point {
  double x, y;
};

Point PenAt() { return {Plotter.penX + Plotter.windowCentreX, Plotter.penY + Plotter.windowCentreY}; }

// The encoder of the tests agrees with the bytes worked out by hand.
TEST(EncodedPolylineEncoding, TheTestsEncoderFollowsTheHandWorkedBytes) {
  EXPECT_EQ(Encoded(0), "\xBF");
  EXPECT_EQ(Encoded(-1), "\xC2");
  EXPECT_EQ(Encoded(100), "G\xC2");        // 200 = 3 x 64 + 8
  EXPECT_EQ(Encoded(100000), "?t\xEF");    // 200000 = 48 x 4096 + 53 x 64 + 0
  EXPECT_EQ(Encoded(100, 32), "Ge");       // 200 = 6 x 32 + 8
  EXPECT_EQ(Encoded(16, 32), "?`");        // 32 = 1 x 32 + 0
}

// One absolute pen-up move "PE<=x y;" per case, the two values spelled out
// byte by byte from the encoding rules.
TEST(EncodedPolyline, ValuesWorkedOutByHand) {
  struct Case {
    const char* bytes;  // x then y
    double x, y;
    const char* why;
  } const cases[] = {
      {"\xBF\xBF", 0, 0, "0 is the one last digit 0: 191"},
      {"\xC1\xC2", 1, -1, "+1 is 2: 193; -1 is 2 x 1 + 1 = 3: 194"},
      {"\xFD?\xC0", 31, 32, "31 is 62: 253; 32 is 64 = 1 x 64 + 0: '?' then 192"},
      {"G\xC2H\xC2", 100, -100, "100 is 200 = 3 x 64 + 8: 'G' 194; -100 is 201: 'H' 194"},
      {"?t\xEF\xBF", 100000, 0, "100000 is 200000 = 48 x 4096 + 53 x 64: '?' 't' 239"},
      {"??????\xDF\xBF", 1099511627776.0, 0, "2^40 is 2^41 = 32 x 64^6: six '?' then 223"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    RunPlot(BigWindow + "PE<=" + c.bytes + ";");
    EXPECT_EQ(PenAt().x, c.x);
    EXPECT_EQ(PenAt().y, c.y);
    EXPECT_FALSE(Plotter.penDown);
  }
}

TEST(EncodedPolyline, FractionalBinaryDigits) {
  struct Case {
    std::string data;
    double x, y;
  } const cases[] = {
      // 3 fractional digits ('>' then 6 = 197): 100 / 8 and -1 / 8.
      {">\xC5<=G\xC2\xC2", 12.5, -0.125},
      // The manual's own example: 82.83 with 7 fractional digits is 10525,
      // 21050 = 5 x 4096 + 8 x 64 + 58: 'y' 'G' 196; 7 is 14: 205.
      {">\xCD<=yG\xC4\xBF", 10525.0 / 128, 0},
      // Negative counts multiply: -2 is 5 (196), so 4 (199) is 16.
      {">\xC4<=\xC7\xBF", 16, 0},
      // The count holds for the rest of the instruction, across pairs: two
      // digits (195), then 1/4 and 3/4 (197) relative.
      {">\xC3<=\xC1\xC1\xC5\xC5", 1, 1},
      // A count past 26 is held at 26: 60 is 120 = 1 x 64 + 56: 'w' 192.
      {">w\xC0<=\xC1\xBF", 1.0 / (1 << 26), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    RunPlot(BigWindow + "PE" + c.data + ";");
    EXPECT_EQ(PenAt().x, c.x);
    EXPECT_EQ(PenAt().y, c.y);
  }
}

TEST(EncodedPolyline, Base32ForTheRestOfTheInstruction) {
  // Base 64 before the '7', base 32 after it: 100 is "Ge" there, -1 is 3:
  // 98 ('b'), 15 is 30: 125 ('}'), 16 is 32 = 1 x 32 + 0: '?' '`'.
  RunPlot(BigWindow + "PE<=G\xC2G\xC2" "7bGe;");
  EXPECT_EQ(PenAt().x, 99);   // -1 and 100 relative
  EXPECT_EQ(PenAt().y, 200);
  RunPlot(BigWindow + "PE7<=}?`;");
  EXPECT_EQ(PenAt().x, 15);
  EXPECT_EQ(PenAt().y, 16);
  // The eighth bit is dropped in base 32: 0xE5 is 'e', 0xBF '?' and 0xDF '_'.
  RunPlot(BigWindow + "PE7<=G\xE5\xBF\xDF;");
  EXPECT_EQ(PenAt().x, 100);
  EXPECT_EQ(PenAt().y, 0);
}

TEST(EncodedPolyline, ATableOfValuesEncodedByTheRules) {
  const long long values[] = {0,     1,      -1,      2,         31,          32,           -32,
                              63,    64,     1000,    -1000,     4095,        4096,         262143,
                              262144, -999999, 16777215, 1073741823, -1073741824, 123456789012LL};
  for (int base : {64, 32}) {
    for (long long x : values) {
      for (long long y : {0LL, -7LL, 5000LL}) {
        SCOPED_TRACE(std::to_string(base) + ": " + std::to_string(x) + ", " + std::to_string(y));
        RunPlot(BigWindow + "PE" + (base == 32 ? "7" : "") + "<=" + Pair(x, y, base) + ";");
        EXPECT_EQ(PenAt().x, double(x));
        EXPECT_EQ(PenAt().y, double(y));
      }
    }
  }
}

TEST(EncodedPolyline, PairsAreRelativeToThePenUnlessFlaggedAbsolute) {
  auto calls = RunPlot(BigWindow + "PE<=" + Pair(1000, 2000) + Pair(500, 0) + Pair(0, -300) + "=" +
                       Pair(-4000, -4000) + Pair(10, 10) + ";");
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].kind, SinkMove);
  const double expected[5][2] = {{1000, 2000}, {1500, 2000}, {1500, 1700}, {-4000, -4000}, {-3990, -3990}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(calls[i].absX, expected[i][0]);
    EXPECT_EQ(calls[i].absY, expected[i][1]);
    if (i > 0) {
      EXPECT_EQ(calls[i].kind, SinkDraw);
      EXPECT_EQ(AbsoluteX(calls[i].penX), expected[i - 1][0]);  // drawn from the last point
      EXPECT_EQ(AbsoluteY(calls[i].penY), expected[i - 1][1]);
    }
  }
  EXPECT_TRUE(Plotter.penDown);  // the last move was drawn
}

TEST(EncodedPolyline, PenUpFlagMovesForOnePairOnly) {
  auto calls = RunPlot(BigWindow + "PE=" + Pair(100, 100) + "<" + Pair(100, 0) + Pair(0, 100) + "<" + Pair(5, 5) +
                       ";PA;");
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].kind, SinkDraw);  // pen down from where the pen stood
  EXPECT_EQ(calls[1].kind, SinkMove);
  EXPECT_EQ(calls[1].absX, 200);
  EXPECT_EQ(calls[1].absY, 100);
  EXPECT_EQ(calls[2].kind, SinkDraw);
  EXPECT_EQ(calls[2].absX, 200);
  EXPECT_EQ(calls[2].absY, 200);
  EXPECT_EQ(calls[3].kind, SinkMove);
  EXPECT_EQ(calls[3].absX, 205);
  EXPECT_EQ(calls[3].absY, 205);
  EXPECT_FALSE(Plotter.penDown);  // the pen stays up after a last pen-up move
}

TEST(EncodedPolyline, PenFlagSelectsThePenAsSpDoes) {
  auto calls = RunPlot(BigWindow + "SP1;PE:\xC5<=" + Pair(10, 10) + ":\xC2" + Pair(1, 1) + ";");
  EXPECT_EQ(SelectedPens, (std::vector<int>{1, 3, -1}));
  EXPECT_EQ(Plotter.penNumber, -1);
  EXPECT_EQ(Plotter.selectedPen, -1);  // the pen whose width and colour draw
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].kind, SinkDraw);
  EXPECT_EQ(calls[1].absX, 11);
}

TEST(EncodedPolyline, PenFlagTakesThePensWidthAsSpDoes) {
  // PW gives pen 3 a width; selecting it inside PE makes it the width drawn.
  RunPlot(BigWindow + "PW0.7,3;SP1;PE:\xC5<=" + Pair(10, 10) + ";");
  const double bySelectInPe = Plotter.selectedPenWidthMm;
  EXPECT_EQ(Plotter.selectedPen, 3);
  RunPlot(BigWindow + "PW0.7,3;SP3;");
  EXPECT_EQ(bySelectInPe, Plotter.selectedPenWidthMm);
  EXPECT_GT(bySelectInPe, 0);
}

TEST(EncodedPolyline, ThePlotModeOfPaAndPrIsKept) {
  RunPlot(BigWindow + "PR;PE=" + Pair(100, 100) + ";PD10,10;");
  EXPECT_EQ(PenAt().x, 110);  // PR still in force
  RunPlot(BigWindow + "PA;PE" + Pair(100, 100) + ";PD10,10;");
  EXPECT_EQ(PenAt().x, 10);   // PA still in force
}

TEST(EncodedPolyline, PointsAreUserUnitsAfterScale) {
  // 100 plotter units a user unit, the user origin at P1 = (1000, 1000).
  auto calls = RunPlot(BigWindow + "IP1000,1000,11000,11000;SC0,100,0,100;PE<=" + Pair(2, 3) + Pair(1, -1) + ";");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].absX, 1200);
  EXPECT_EQ(calls[0].absY, 1300);
  EXPECT_EQ(calls[1].absX, 1300);
  EXPECT_EQ(calls[1].absY, 1200);
}

TEST(EncodedPolyline, AnOddCountOfValuesDropsTheLastX) {
  auto calls = RunPlot(BigWindow + "PE<=" + Pair(100, 200) + Pair(50, 50) + Encoded(7) + ";PR0,0;");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(PenAt().x, 150);
  EXPECT_EQ(PenAt().y, 250);
}

TEST(EncodedPolyline, IgnoredBytesInsideTheData) {
  // Spaces, line ends, DEL, bytes 128 to 160 and 255 may stand anywhere,
  // inside a value too; so may bytes that mean nothing here ('0', ',').
  const std::string plain = BigWindow + "PE<=" + Pair(100000, -100) + ";";
  const std::string noisy = BigWindow + "PE \r\n<\t=?\x80t\xA0\xEF\x7FH\xFF\x01\xC2 0,;";
  RunPlot(plain);
  const Point expected = PenAt();
  ASSERT_EQ(expected.x, 100000);
  RunPlot(noisy);
  EXPECT_EQ(PenAt().x, expected.x);
  EXPECT_EQ(PenAt().y, expected.y);
}

TEST(EncodedPolyline, FlagsWithTheEighthBitSet) {
  // 0xBC is '<' and 0xBD '=' with the eighth bit; 0xBA ':' selects a pen.
  RunPlot(BigWindow + "PE\xBA\xC5\xBC\xBD" + Pair(40, 50) + ";");
  EXPECT_EQ(SelectedPens, std::vector<int>{3});
  EXPECT_EQ(PenAt().x, 40);
  EXPECT_FALSE(Plotter.penDown);
}

TEST(EncodedPolyline, LettersAndDigitsInTheDataAreNotInstructions) {
  // 'P' and 'D' are digits 17 and 5, '5' means nothing: none of them may
  // start an instruction, and the instruction after the semicolon runs.
  RunPlot(BigWindow + "PE<=PD\xC0" "5\xBF;SP4;");
  EXPECT_EQ(PenAt().x, -2216);  // 17 + 5 x 64 + 1 x 4096 = 4433, odd
  EXPECT_EQ(PenAt().y, 0);
  EXPECT_EQ(SelectedPens, std::vector<int>{4});
}

TEST(EncodedPolyline, LineTypesAndClippingApply) {
  // Line type 0 marks each pen-down point with a dot; the pen-up move is a move.
  auto dots = RunPlot(BigWindow + "LT0;PE<=" + Pair(10, 10) + Pair(10, 0) + Pair(10, 0) + ";");
  ASSERT_EQ(dots.size(), 3u);
  EXPECT_EQ(dots[0].kind, SinkMove);
  EXPECT_EQ(dots[1].kind, SinkPoint);
  EXPECT_EQ(dots[2].kind, SinkPoint);
  EXPECT_EQ(dots[2].absX, 30);
  // A dashed line (pattern 2 of 500 units: 250 drawn, 250 not) along 1000 units.
  auto dashes = RunPlot("IP0,0,3000,4000;" + BigWindow + "LT2,10;PE<=" + Pair(0, 0) + Pair(1000, 0) + ";");
  int draws = 0;
  for (const SinkCall& c : dashes) draws += c.kind == SinkDraw;
  EXPECT_EQ(draws, 2);
  // The default window: a line out of it ends at its border.
  auto clipped = RunPlot("PE<=" + Pair(5000, 3000) + Pair(10000, 0) + ";");
  ASSERT_EQ(clipped.size(), 2u);
  EXPECT_EQ(clipped[1].kind, SinkDraw);
  EXPECT_EQ(clipped[1].absX, 10300);
}

TEST(EncodedPolyline, PenUpFlagRestartsTheDashPattern) {
  // 600 units leave the pattern within its second dash; the pen-up move
  // restarts it, so the next line begins with a whole dash of 250.
  auto calls = RunPlot("IP0,0,3000,4000;" + BigWindow + "LT2,10;PE<=" + Pair(0, 0) + Pair(600, 0) + "<" +
                       Pair(0, 100) + Pair(300, 0) + ";");
  ASSERT_FALSE(calls.empty());
  const SinkCall& last = calls.back();
  EXPECT_EQ(last.kind, SinkMove);  // into the gap after the first dash
  ASSERT_GE(calls.size(), 3u);
  const SinkCall& dash = calls[calls.size() - 2];
  EXPECT_EQ(dash.kind, SinkDraw);
  EXPECT_EQ(dash.absX, 850);  // 750 if the pattern went on from 1.2 patterns
  EXPECT_EQ(dash.absY, 100);
}

TEST(EncodedPolyline, LabelsStartAtTheLastPoint) {
  RunPlot(BigWindow + "PE<=" + Pair(700, 800) + Pair(10, 20) + ";");
  EXPECT_EQ(Plotter.labelOriginX + Plotter.windowCentreX, 710);
  EXPECT_EQ(Plotter.labelOriginY + Plotter.windowCentreY, 820);
  // PE without data puts the carriage-return point at the pen.
  RunPlot(BigWindow + "PU300,400;LBAB\x03PE;");
  EXPECT_EQ(Plotter.labelOriginX + Plotter.windowCentreX, PenAt().x);
  EXPECT_EQ(Plotter.labelOriginY + Plotter.windowCentreY, PenAt().y);
  EXPECT_EQ(Plotter.carriageX, 0);
}

TEST(EncodedPolyline, SymbolModeMarksEveryPoint) {
  // The same points as PA takes them draw the same symbols.
  auto byPa = RunPlot(BigWindow + "SM*;PU100,100;PD200,100,200,300;");
  auto byPe = RunPlot(BigWindow + "SM*;PE<=" + Pair(100, 100) + Pair(100, 0) + Pair(0, 200) + ";");
  ASSERT_EQ(byPe.size(), byPa.size());
  for (std::size_t i = 0; i < byPa.size(); ++i) {
    EXPECT_EQ(byPe[i].kind, byPa[i].kind) << i;
    EXPECT_DOUBLE_EQ(byPe[i].absX, byPa[i].absX) << i;
    EXPECT_DOUBLE_EQ(byPe[i].absY, byPa[i].absY) << i;
  }
}

TEST(EncodedPolyline, ThePolylineDrawsWhatPaAndPrDraw) {
  // PE pairs and the same moves as PU/PD/PA/PR give the same sink calls,
  // under user scaling and in a coordinate system that RO turns.
  for (const std::string scene : {"SC0,1000,0,1000;", "RO90;SC0,1000,0,1000;", "RO270;IP0,0,4000,6000;SC0,1000,0,1000;"}) {
    SCOPED_TRACE(scene);
    auto byPa = RunPlot(scene + "PU100,100;PR;PD50,0,0,50;PA;PU300,300;PR;PD-20,-20;");
    auto byPe = RunPlot(scene + "PE<=" + Pair(100, 100) + Pair(50, 0) + Pair(0, 50) + "<=" + Pair(300, 300) +
                        Pair(-20, -20) + ";");
    ASSERT_EQ(byPe.size(), byPa.size());
    ASSERT_GE(byPa.size(), 4u);
    for (std::size_t i = 0; i < byPa.size(); ++i) {
      EXPECT_EQ(byPe[i].kind, byPa[i].kind) << i;
      EXPECT_EQ(byPe[i].absX, byPa[i].absX) << i;
      EXPECT_EQ(byPe[i].absY, byPa[i].absY) << i;
    }
  }
}

TEST(EncodedPolylineInput, ValuesReadWholeAndByteByByteAgree) {
  // Values standing close together are read several bytes at a time; with
  // a blank after every byte each is read byte by byte. Both must draw the
  // same, for values of every length, flags among them and both bases.
  std::uint64_t state = 12345;
  auto next = [&state](int limit) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(limit));
  };
  for (int round = 0; round < 200; ++round) {
    std::string data = "<=" + Pair(next(2000), next(2000));
    const bool base32 = round % 5 == 4;
    if (base32) data += "7";
    for (int i = 0; i < 40; ++i) {
      const int kind = next(12);
      if (kind == 0) data += "<";
      if (kind == 1) data += ">" + Encoded(next(5) - 2, base32 ? 32 : 64);
      if (kind == 2) data += ":" + Encoded(next(4), base32 ? 32 : 64);
      if (kind == 3) data += "=";
      const int reach = kind == 4 ? 1 << 20 : kind == 5 ? 4000 : 64;
      data += Pair(next(2 * reach) - reach, next(2 * reach) - reach, base32 ? 32 : 64);
      if (kind == 6) data += "\n";
    }
    std::string spaced;
    for (char c : data) spaced += std::string(1, c) + " ";
    SCOPED_TRACE(round);
    const auto whole = RunPlot(BigWindow + "PE" + data + ";");
    const auto pens = SelectedPens;
    const auto byByte = RunPlot(BigWindow + "PE" + spaced + ";");
    ASSERT_EQ(whole.size(), byByte.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
      ASSERT_EQ(whole[i].kind, byByte[i].kind) << i;
      ASSERT_EQ(whole[i].x, byByte[i].x) << i;
      ASSERT_EQ(whole[i].y, byByte[i].y) << i;
      ASSERT_EQ(whole[i].penX, byByte[i].penX) << i;
    }
    EXPECT_EQ(pens, SelectedPens);
  }
}

TEST(EncodedPolylineInput, CutByTheEndOfTheFile) {
  // A value without its last digit, a lone x, a pen flag without its pen,
  // and a file that ends right after PE: nothing more is drawn, nothing
  // breaks.
  const std::string head = BigWindow + "PE<=" + Pair(100, 100) + Pair(10, 10);
  for (const std::string& tail : {std::string("G"), std::string("?t"), Encoded(5), Encoded(5) + "G",
                                  std::string(":"), std::string("<="), std::string(">"), std::string()}) {
    SCOPED_TRACE(tail);
    auto calls = RunPlot(head + tail);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(PenAt().x, 110);
    EXPECT_EQ(PenAt().y, 110);
  }
  EXPECT_TRUE(RunPlot("PE").empty());
}

TEST(EncodedPolylineInput, ValuesCutByABlockBoundaryGoOnInTheNextBlock) {
  // Every position of the boundary inside the data, inside values of three
  // bytes and around the flags and the terminator.
  const std::string polyline = "PE:\xC5<=" + Pair(10000, -10000) + " " + Pair(-3, 25000) + "\n" +
                               Pair(-20000, 1) + ";SP5;";
  for (std::size_t blocksBefore : {0, 1}) {
    for (std::size_t cut = 0; cut <= polyline.size(); ++cut) {
      SCOPED_TRACE(std::to_string(blocksBefore) + " " + std::to_string(cut));
      std::string plot = BigWindow;
      plot += BlockEndFiller(plot.size() + cut) + std::string(blocksBefore * InputBlockSize, ' ') + polyline;
      auto calls = RunPlot(plot);
      ASSERT_EQ(calls.size(), 3u);
      EXPECT_EQ(calls[0].kind, SinkMove);
      EXPECT_EQ(calls[0].absX, 10000);
      EXPECT_EQ(calls[0].absY, -10000);
      EXPECT_EQ(calls[1].absX, 9997);
      EXPECT_EQ(calls[1].absY, 15000);
      EXPECT_EQ(calls[2].absX, -10003);
      EXPECT_EQ(calls[2].absY, 15001);
      EXPECT_EQ(SelectedPens, (std::vector<int>{3, 5}));
    }
  }
}

TEST(EncodedPolylineInput, CutAtTheEndOfABlockThatEndsTheFile) {
  // A file of exactly one block (whole blocks, where a block is shorter than
  // the plot) whose last bytes are an unfinished value.
  for (const std::string& tail : {std::string("?"), std::string("?t"), Encoded(9)}) {
    SCOPED_TRACE(tail);
    std::string plot = BigWindow + "PE<=" + Pair(40, 50);
    plot += BlockEndFiller(plot.size() + tail.size()) + tail;
    ASSERT_EQ(plot.size() % InputBlockSize, 0u);
    auto calls = RunPlot(plot);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(PenAt().x, 40);
  }
}

}  // namespace
