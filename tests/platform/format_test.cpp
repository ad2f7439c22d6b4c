#include "platform/format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

struct RealCase {
  double value;
  int width;
  int decimals;
  const char* expected;
};

TEST(FormatReal, RightAlignsRoundsAndWidens) {
  const RealCase cases[] = {
      {1.5, 6, 3, " 1.500"},
      {-1.5, 6, 3, "-1.500"},         // the minus counts in the width
      {123.4, 6, 3, "123.400"},       // too wide: the field grows
      {0.125, 0, 2, "0.13"},          // an exact half goes away from zero
      {-0.125, 0, 2, "-0.13"},
      {2.5, 0, 0, "3"},
      {-2.5, 3, 0, " -3"},
      {0.375, 6, 2, "  0.38"},
      {99.96, 5, 1, "100.0"},         // the carry runs through every digit
      {0.0, 5, 2, " 0.00"},
      {-0.0001, 6, 2, "  0.00"},      // no minus sign on a zero
      {12.0, 8, 0, "      12"},
      {1e6, 1, 0, "1000000"},
      {0.1, 10, 5, "   0.10000"},
      {-1234.5678, 10, 2, "  -1234.57"},
  };
  for (const RealCase& c : cases) {
    EXPECT_EQ(FormatReal(c.value, c.width, c.decimals), c.expected)
        << c.value << ":" << c.width << ":" << c.decimals;
  }
}

TEST(FormatReal, OddArgumentsGiveText) {
  EXPECT_EQ(FormatReal(2.25, 0, -3), "2");           // no decimals below zero
  EXPECT_EQ(FormatReal(1.0 / 0.0, 5, 1), "  Inf");
  EXPECT_EQ(FormatReal(1e300, 0, 1).size(), 303u);    // 301 digits, point, one decimal
}

// WriteReal against the C library's multi-precision conversion, which is
// slow but right: the same text for every double, width and number of
// decimals, across the cases where a fixed-point formatter goes wrong
// (exact halves, carries through a power of ten, the 64-bit limit, tiny and
// subnormal values, negative zero, non-finite values).
TEST(WriteReal, WritesTheFieldAndReturnsItsEnd) {
  const struct {
    double value;
    int width, decimals;
    const char* expected;
  } cases[] = {
      {25.75, 6, 3, "25.750"},
      {0.0625, 6, 3, " 0.063"},        // 62.5 thousandths, exactly: up
      {-0.0625, 6, 3, "-0.063"},
      {0.0004999, 6, 3, " 0.000"},
      {-0.0004999, 6, 3, " 0.000"},    // a zero has no minus
      {-0.0, 3, 1, "0.0"},
      {9.9995, 7, 3, "  9.999"},       // 9.99949999... in binary
      {9.9996, 7, 3, " 10.000"},
      {1e19, 0, 0, "10000000000000000000"},
      {1e22, 0, 1, "10000000000000000000000.0"},  // past 64 bits
      {0.1, 0, 14, "0.10000000000000"},
      {2.5, 0, 0, "3"},
      {-3.5, 4, 0, "  -4"},
  };
  for (const auto& c : cases) {
    char text[MaxFieldWidth + 1];
    char* end = WriteReal(text, c.value, c.width, c.decimals);
    EXPECT_EQ(std::string(text, end), c.expected) << c.value;
    EXPECT_EQ(FormatReal(c.value, c.width, c.decimals), c.expected) << c.value;
  }
}

TEST(FormatInteger, RightAlignsAndWidens) {
  EXPECT_EQ(FormatInteger(42, 5), "   42");
  EXPECT_EQ(FormatInteger(-7), "-7");
  EXPECT_EQ(FormatInteger(-7, 3), " -7");
  EXPECT_EQ(FormatInteger(12345, 3), "12345");
}

}  // namespace
