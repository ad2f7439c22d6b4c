// Numbers written the way the system's messages give them: right-aligned in a
// field of a given width with a given number of decimals, widening when the
// number needs more room (a minus sign counts in the width).
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

std::string FormatReal(double value, int width, int decimals);
std::string FormatInteger(long value, int width = 0);

// The longest number that FormatReal writes before its padding: a minus
// sign, 309 digits before the point, the point and 60 decimals.
constexpr int MaxRealLength = 371;
// Widths above this count as this.
constexpr int MaxFieldWidth = 1000;

// "00" to "99", for two digits a step.
inline constexpr char RealDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digits of whole / 10^decimals (at least one before the point, a minus
// sign when `negative`) written backwards to end there; returns their start.
inline char* WriteRealDigits(char* end, std::uint64_t whole, int decimals, bool negative) {
  char* digit = end;
  // Two digits a step where there are two.
  int written = 0;
  for (; written + 2 <= decimals; written += 2) {
    const char* pair = RealDigitPairs + 2 * (whole % 100);
    whole /= 100;
    *--digit = pair[1];
    *--digit = pair[0];
  }
  if (written < decimals) {
    *--digit = static_cast<char>('0' + whole % 10);
    whole /= 10;
  }
  if (decimals > 0) *--digit = '.';
  while (whole >= 100) {
    const char* pair = RealDigitPairs + 2 * (whole % 100);
    whole /= 100;
    *--digit = pair[1];
    *--digit = pair[0];
  }
  if (whole >= 10) {
    *--digit = RealDigitPairs[2 * whole + 1];
    *--digit = RealDigitPairs[2 * whole];
  } else {
    *--digit = static_cast<char>('0' + whole);
  }
  if (negative) *--digit = '-';
  return digit;
}

// WriteReal for every number, out of line (see WriteReal).
char* WriteRealInFull(char* out, double value, int width, int decimals);

// FormatReal's text written at `out`, for lines that are put together in a
// buffer of their own; returns the end of the text. `out` must have room for
// the larger of MaxRealLength and the width (bytes past the end of the text
// may be overwritten).
//
// The page's numbers (up to 3 decimals, a magnitude from 2^-11 up to 2^31,
// a field of up to 32) are written inline, as a converter writes millions
// of them. A normal double is m * 2^-s with a 53-bit m, so |value| * 10^d
// is m * 10^d (below 2^63) shifted right by s (22 to 63) bits, and the last
// bit shifted out tells whether the rest lies at or above a half: rounding
// half away from zero is exact. Every other number goes to WriteRealInFull.
inline char* WriteReal(char* out, double value, int width, int decimals) {
  constexpr std::uint64_t Scales[4] = {1, 10, 100, 1000};
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const int exponentField = static_cast<int>(bits >> 52 & 0x7ff);
  if (decimals < 0 || decimals > 3 || width < 0 || width > 32 || exponentField < 1075 - 63 || exponentField >= 1023 + 31)
    [[unlikely]]
    return WriteRealInFull(out, value, width, decimals);
  const std::uint64_t scaled = ((bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52) * Scales[decimals];
  const int shift = 1075 - exponentField;
  std::uint64_t whole = (scaled >> shift) + (scaled >> (shift - 1) & 1);
  const bool negative = (bits >> 63) != 0 && whole != 0;
  int length = decimals + (decimals > 0 ? 1 : 0) + (negative ? 1 : 0) + 1;
  for (std::uint64_t rest = whole / Scales[decimals]; rest >= 10; rest /= 10) ++length;
  // Blanks over the whole field first, a fixed-size store.
  std::memset(out, ' ', 32);
  char* const end = out + (length > width ? length : width);
  WriteRealDigits(end, whole, decimals, negative);
  return end;
}

// The same text by way of the C library's multi-precision conversion with
// thirty guard digits: much slower, and kept as the reference that the exact
// fixed-point formatter is checked against; WriteReal takes this way itself
// for numbers that do not fit its 64-bit digits or need many decimals.
std::string FormatRealByLibrary(double value, int width, int decimals);
