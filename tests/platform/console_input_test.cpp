// The Pascal reading rules on an input buffer, without a console.
#include "platform/console_input.h"

#include <gtest/gtest.h>

namespace {

// Input handed out one byte per refill, so that every read crosses a
// buffer boundary at every position.
struct Trickle {
  static inline std::string pending;
  static bool Refill(InputBuffer& buffer) {
    if (pending.empty()) return false;
    buffer.bytes.push_back(pending.front());
    pending.erase(0, 1);
    return true;
  }
};

InputBuffer TrickleOf(const std::string& text) {
  Trickle::pending = text;
  InputBuffer buffer;
  buffer.refill = Trickle::Refill;
  return buffer;
}

InputBuffer WholeOf(const std::string& text) {
  InputBuffer buffer;
  buffer.bytes = text;
  return buffer;
}

TEST(RealToken, AcceptsTheUsualForms) {
  const std::pair<const char*, double> good[] = {
      {"12", 12.0},   {"-3.5", -3.5}, {".5", 0.5},     {"5.", 5.0},   {"1e3", 1000.0},
      {"+2", 2.0},    {"2.5E-2", 0.025}, {"-.25", -0.25}, {"0", 0.0}, {"1e-400", 0.0},
  };
  for (const auto& [text, value] : good) {
    double parsed = -99;
    EXPECT_TRUE(ParseRealToken(text, parsed)) << text;
    EXPECT_DOUBLE_EQ(parsed, value) << text;
  }
}

TEST(RealToken, RejectsWhatIsNoNumber) {
  for (const char* text : {"", "-", ".", "e3", "1e", "1e+", "1.2.3", "12a", "abc", "1,5", "--1", "1e999",
                           "nan", "inf", "0x10"}) {
    double parsed = 0;
    EXPECT_FALSE(ParseRealToken(text, parsed)) << text;
  }
}

TEST(IntegerToken, ReadsSignedNumbersAndRejectsTheRest) {
  long value = 0;
  EXPECT_TRUE(ParseIntegerToken("-42", value));
  EXPECT_EQ(value, -42);
  EXPECT_TRUE(ParseIntegerToken("+7", value));
  EXPECT_EQ(value, 7);
  EXPECT_TRUE(ParseIntegerToken("-9223372036854775808", value));
  EXPECT_EQ(value, LONG_MIN);
  for (const char* text : {"", "+", "1.5", "12x", "9223372036854775808", "1e3", " 1"}) {
    EXPECT_FALSE(ParseIntegerToken(text, value)) << text;
  }
}

TEST(InputLines, EndAtLfOrCrLfAndReportTheEnd) {
  InputBuffer input = TrickleOf("first\r\nsecond\n\nlast");
  std::string line;
  ASSERT_TRUE(ReadInputLine(input, line));
  EXPECT_EQ(line, "first");
  ASSERT_TRUE(ReadInputLine(input, line));
  EXPECT_EQ(line, "second");
  ASSERT_TRUE(ReadInputLine(input, line));
  EXPECT_EQ(line, "");
  ASSERT_TRUE(ReadInputLine(input, line));  // the last line needs no line end
  EXPECT_EQ(line, "last");
  EXPECT_FALSE(ReadInputLine(input, line));
}

TEST(InputNumbers, SkipBlanksAndLineEndsBeforeANumber) {
  InputBuffer input = TrickleOf("  \n\t\r\n  -17  9\n");
  long value = 0;
  ASSERT_EQ(ReadInputInteger(input, value), NumberRead::Ok);
  EXPECT_EQ(value, -17);
  ASSERT_EQ(ReadInputInteger(input, value), NumberRead::Ok);
  EXPECT_EQ(value, 9);
  EXPECT_EQ(ReadInputInteger(input, value), NumberRead::EndOfInput);
}

TEST(InputNumbers, ANumberMustEndAtABlankOrLineEnd) {
  InputBuffer input = WholeOf("12x\n");
  long value = 0;
  EXPECT_EQ(ReadInputInteger(input, value), NumberRead::BadFormat);
  InputBuffer real = WholeOf("3.5;\n");
  double number = 0;
  EXPECT_EQ(ReadInputReal(real, number), NumberRead::BadFormat);
  InputBuffer word = WholeOf("yes\n");
  EXPECT_EQ(ReadInputReal(word, number), NumberRead::BadFormat);
}

TEST(InputNumbers, TheRestOfTheLineIsDroppedAfterTheLastNumber) {
  // As readln does: "1 2 3" read as two numbers leaves the next line next.
  InputBuffer input = TrickleOf("1.5 2.5 junk 3\nnext\n");
  double a = 0;
  double b = 0;
  ASSERT_EQ(ReadInputReal(input, a), NumberRead::Ok);
  ASSERT_EQ(ReadInputReal(input, b), NumberRead::Ok);
  SkipInputLine(input);
  EXPECT_DOUBLE_EQ(a, 1.5);
  EXPECT_DOUBLE_EQ(b, 2.5);
  std::string line;
  ASSERT_TRUE(ReadInputLine(input, line));
  EXPECT_EQ(line, "next");
}

TEST(InputNumbers, NumbersMaySpreadOverLines) {
  InputBuffer input = TrickleOf("10\n\n  20.5\r\n");
  double a = 0;
  double b = 0;
  ASSERT_EQ(ReadInputReal(input, a), NumberRead::Ok);
  ASSERT_EQ(ReadInputReal(input, b), NumberRead::Ok);
  EXPECT_DOUBLE_EQ(a, 10.0);
  EXPECT_DOUBLE_EQ(b, 20.5);
}

TEST(InputNumbers, ANumberAtTheVeryEndIsRead) {
  InputBuffer input = TrickleOf("  42");
  long value = 0;
  ASSERT_EQ(ReadInputInteger(input, value), NumberRead::Ok);
  EXPECT_EQ(value, 42);
  SkipInputLine(input);
  EXPECT_EQ(ReadInputInteger(input, value), NumberRead::EndOfInput);
}

TEST(InputBytes, PeekDoesNotTakeAndTheEndIsMinusOne) {
  InputBuffer input = TrickleOf("ab");
  EXPECT_FALSE(InputBytesBuffered(input));
  EXPECT_EQ(PeekInputByte(input), 'a');
  EXPECT_TRUE(InputBytesBuffered(input));
  EXPECT_EQ(TakeInputByte(input), 'a');
  EXPECT_EQ(TakeInputByte(input), 'b');
  EXPECT_EQ(TakeInputByte(input), -1);
  EXPECT_TRUE(input.ended);
}

}  // namespace
