// The fast fixed-point rounding of reals against the C library's exact
// digits, on millions of values: a binary of its own, since it takes a
// while, so that the other platform tests stay quick to run whole.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/format.h"

namespace {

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

TEST_F(RealDigits, TheInlineWayAtTheEdgesOfItsRange) {
  // WriteReal writes short numbers inline: up to 3 decimals, magnitudes
  // from 2^-11 below 2^31, fields up to 32. Values on both sides of each
  // edge, at every field width around those limits.
  std::vector<double> values;
  auto around = [&values](double edge) {
    double below = edge, above = edge;
    for (int step = 0; step < 8; ++step) {
      values.push_back(below);
      values.push_back(above);
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, 1e300);
    }
  };
  for (double edge : {0x1p-11, 0x1p-12, 0x1p31, 0x1p32, 99999.9995, 99999.9994999, 9999.9995, 0.0005, 0.0015})
    around(edge);
  for (double power = 1; power <= 1e6; power *= 10) {
    around(power);
    around(power - 0.0005);
  }
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> exponent(-12, 32);
  for (int i = 0; i < RandomValues / 20; ++i) values.push_back(std::exp2(exponent(random)));
  for (double value : values) {
    for (int width = 0; width <= 14; ++width)
      for (int decimals = 0; decimals <= 4; ++decimals) {
        Check(value, width, decimals);
        Check(-value, width, decimals);
      }
    for (int width : {31, 32, 33})
      for (int decimals = 0; decimals <= 4; ++decimals) Check(-value, width, decimals);
  }
  EXPECT_EQ(differing, 0) << "of " << checked;
}

}  // namespace
