#include "format.h"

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
class RealDigits : public ::testing::Test {
 protected:
  int checked = 0;
  int differing = 0;
  void Check(double value, int width, int decimals) {
    char text[MaxFieldWidth + MaxRealLength];
    const std::string fast(text, WriteReal(text, value, width, decimals));
    const std::string slow = FormatRealByLibrary(value, width, decimals);
    ++checked;
    if (fast != slow && ++differing <= 10) {
      ADD_FAILURE() << std::hexfloat << value << " " << width << ":" << decimals << " gives \"" << fast
                    << "\", the library \"" << slow << "\"";
    }
  }
  void CheckAllDecimals(double value, int width) {
    for (int decimals = 0; decimals <= 15; ++decimals) Check(value, width, decimals);
  }
};

// About ten million comparisons in all; the library's way takes a few
// microseconds for a number of 300 digits.
#if defined(__SANITIZE_ADDRESS__)
constexpr int Scale = 10;  // the sanitizers make every call far slower
#else
constexpr int Scale = 1;
#endif
constexpr int RandomValues = 200000 / Scale;

TEST_F(RealDigits, AnyBitPatternAtEveryNumberOfDecimals) {
  std::mt19937_64 random(20240601);
  for (int i = 0; i < RandomValues / 4; ++i) CheckAllDecimals(std::bit_cast<double>(random()), 0);
  EXPECT_EQ(differing, 0) << "of " << checked;
}

TEST_F(RealDigits, PlotSizedValuesAndTheirNeighbours) {
  // Centimetres and plotter units as the programs write them, with the
  // doubles just beside them, where a rounding error would show first.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> centimetres(-300, 300);
  std::uniform_int_distribution<int> thousandths(-300000, 300000);
  for (int i = 0; i < RandomValues; ++i) {
    const double value = i % 2 == 0 ? centimetres(random) : thousandths(random) / 1000.0 + 0.0005;
    for (double v : {value, std::nextafter(value, -1e300), std::nextafter(value, 1e300)}) {
      Check(v, 6, 3);
      Check(v, 7, 3);
      Check(v, 5, 2);
      Check(v, 6, 1);
      Check(v, 0, 0);
    }
  }
  EXPECT_EQ(differing, 0) << "of " << checked;
}

TEST_F(RealDigits, ExactHalvesOfTheLastDecimal) {
  // j / 2^(d+1) with j odd is exactly half way between two values of d
  // decimals; its neighbours lie just below and just above the half.
  std::mt19937_64 random(11);
  for (int i = 0; i < RandomValues / 2; ++i) {
    for (int decimals = 0; decimals <= 14; ++decimals) {
      const int bits = 1 + static_cast<int>(random() % 52);
      const double j = static_cast<double>((random() >> (64 - bits)) | 1);
      const double half = std::ldexp(j, -(decimals + 1));
      for (double v : {half, -half, std::nextafter(half, 0.0), std::nextafter(half, 1e300)}) Check(v, 0, decimals);
    }
  }
  EXPECT_EQ(differing, 0) << "of " << checked;
}

TEST_F(RealDigits, PowersOfTenHugeTinyAndSpecialValues) {
  std::vector<double> values = {0.0, -0.0, std::numeric_limits<double>::denorm_min(),
                                -std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
                                18446744073709551615.0, 18446744073709549568.0, 9007199254740993.0, 1e20 / 3};
  for (int k = -30; k <= 30; ++k) {
    const double power = std::pow(10.0, k);
    double below = power, above = power;
    for (int step = 0; step < 40; ++step) {
      values.push_back(below);
      values.push_back(above);
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, 1e300);
    }
    // Just under a carry into the next power at each number of decimals.
    for (int decimals = 0; decimals <= 14; ++decimals) values.push_back(power - 0.5 * std::pow(10.0, -decimals));
  }
  for (int e = -1074; e <= 1023; e += 7) values.push_back(std::ldexp(1.0, e));
  for (double value : values) {
    for (int width : {-5, 0, 1, 6, 7, 40, 1000, 5000}) {
      CheckAllDecimals(value, width);
      CheckAllDecimals(-value, width);
    }
    for (int decimals : {-3, 20, 60, 61, 200}) Check(value, 8, decimals);
  }
  EXPECT_EQ(differing, 0) << "of " << checked;
}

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
