// Numbers for the console messages and logs: fixed decimals, right-aligned,
// rounded half away from zero on the last decimal written. The rounding is
// done on the exact binary value: a double is m * 2^e, so |value| * 10^d is
// m * 10^d shifted by e bits, an integer of at most 100 bits for up to 14
// decimals, and the bits shifted out tell exactly whether it lies at or
// above a half.
#include "platform/format.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Decimals that the fixed-point rounding takes; the programs write at most 3.
// Up to 14 the library's thirty guard digits decide every half exactly as
// well (no double's scaled fraction comes closer to a half than 10^-30
// without being one), so both ways give the same digits.
constexpr int FixedPointDecimals = 14;

constexpr std::uint64_t PowersOfTen[FixedPointDecimals + 1] = {
    1ull,          10ull,          100ull,          1000ull,          10000ull,
    100000ull,     1000000ull,     10000000ull,     100000000ull,     1000000000ull,
    10000000000ull, 100000000000ull, 1000000000000ull, 10000000000000ull, 100000000000000ull,
};

int ClampWidth(int width) { return width > MaxFieldWidth ? MaxFieldWidth : width; }

int ClampDecimals(int decimals) { return decimals < 0 ? 0 : (decimals > 60 ? 60 : decimals); }

// A short text copied byte by byte: a library call would cost more.
char* WritePadded(char* out, const char* text, int length, int width) {
  for (int blanks = width - length; blanks > 0; --blanks) *out++ = ' ';
  for (int i = 0; i < length; ++i) *out++ = text[i];
  return out;
}

std::string PadLeft(std::string text, int width) {
  if (width > 0 && static_cast<int>(text.size()) < width) {
    text.insert(0, static_cast<std::size_t>(width - static_cast<int>(text.size())), ' ');
  }
  return text;
}

// Adds one unit in the last place of a string of decimal digits with an
// optional point ("9.99" -> "10.00").
void RoundUpDigits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] == '.') continue;
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(0, 1, '1');
}

// |value| * 10^decimals rounded half away from zero, when it fits 64 bits.
bool ScaledWhole(double magnitude, int decimals, std::uint64_t& whole) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(magnitude);
  const int exponentField = static_cast<int>(bits >> 52 & 0x7ff);
  std::uint64_t mantissa = bits & ((1ull << 52) - 1);
  int exponent = -1074;  // subnormal
  if (exponentField != 0) {
    mantissa |= 1ull << 52;
    exponent = exponentField - 1075;
  }
  if (mantissa == 0) {
    whole = 0;
    return true;
  }
  // Numbers of the page with up to 3 decimals, the programs' own, in 64
  // bits: below 2^53 * 10^3 < 2^63.
  if (decimals <= 3 && exponent < 0) {
    const std::uint64_t small = mantissa * PowersOfTen[decimals];
    const int shift = -exponent;
    if (shift > 63) {  // below a half
      whole = 0;
      return true;
    }
    const std::uint64_t quotient = small >> shift;
    const std::uint64_t rest = small - (quotient << shift);
    whole = quotient + (rest >= (1ull << (shift - 1)) ? 1 : 0);
    return true;
  }
  // Below 2^53 * 10^14 < 2^100.
  const unsigned __int128 product = static_cast<unsigned __int128>(mantissa) * PowersOfTen[decimals];
  if (exponent >= 0) {
    if (exponent >= 64 || (product >> (64 - exponent)) != 0) return false;
    whole = static_cast<std::uint64_t>(product << exponent);
    return true;
  }
  const int shift = -exponent;
  if (shift > 100) {  // below a half
    whole = 0;
    return true;
  }
  unsigned __int128 quotient = product >> shift;
  const unsigned __int128 rest = product - (quotient << shift);
  if (rest >= static_cast<unsigned __int128>(1) << (shift - 1)) ++quotient;
  if ((quotient >> 64) != 0) return false;
  whole = static_cast<std::uint64_t>(quotient);
  return true;
}

}  // namespace

std::string FormatRealByLibrary(double value, int width, int decimals) {
  width = ClampWidth(width);
  decimals = ClampDecimals(decimals);
  if (std::isnan(value)) return PadLeft("NaN", width);
  if (std::isinf(value)) return PadLeft(value < 0 ? "-Inf" : "Inf", width);

  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  // Thirty guard digits: the digit after the last decimal tells whether the
  // value lies at or above a half (exact halves such as 0.125 are written
  // out in full).
  const int guard = 30;
  std::vector<char> buffer(static_cast<std::size_t>(400 + decimals + guard));
  std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals + guard, magnitude);
  std::string digits(buffer.data());
  const std::size_t point = digits.find('.');
  const std::size_t keep = decimals == 0 ? point : point + 1 + static_cast<std::size_t>(decimals);
  const bool roundUp = digits[point + 1 + static_cast<std::size_t>(decimals)] >= '5';
  digits.resize(keep);
  if (roundUp) RoundUpDigits(digits);

  bool allZero = true;
  for (char c : digits) {
    if (c != '0' && c != '.') allZero = false;
  }
  if (negative && !allZero) digits.insert(0, 1, '-');
  return PadLeft(digits, width);
}

char* WriteRealInFull(char* out, double value, int width, int decimals) {
  width = ClampWidth(width);
  decimals = ClampDecimals(decimals);
  std::uint64_t whole;
  if (decimals > FixedPointDecimals || !std::isfinite(value) || !ScaledWhole(std::fabs(value), decimals, whole)) {
    const std::string text = FormatRealByLibrary(value, width, decimals);
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }
  // At most 20 digits, the point, 14 leading zeros and the sign.
  char text[40];
  char* const end = text + sizeof text;
  char* const first = WriteRealDigits(end, whole, decimals, std::signbit(value) && whole != 0);
  return WritePadded(out, first, static_cast<int>(end - first), width);
}

std::string FormatReal(double value, int width, int decimals) {
  char text[MaxFieldWidth > MaxRealLength ? MaxFieldWidth : MaxRealLength];
  return std::string(text, WriteReal(text, value, width, decimals));
}

std::string FormatInteger(long value, int width) {
  width = ClampWidth(width);
  return PadLeft(std::to_string(value), width);
}
