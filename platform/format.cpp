// Numbers for the console messages and logs: fixed decimals, right-aligned,
// rounded half away from zero on the last decimal written.
#include "format.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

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

}  // namespace

std::string FormatReal(double value, int width, int decimals) {
  if (width > 1000) width = 1000;
  if (decimals < 0) decimals = 0;
  if (decimals > 60) decimals = 60;
  if (std::isnan(value)) return PadLeft("NaN", width);
  if (std::isinf(value)) return PadLeft(value < 0 ? "-Inf" : "Inf", width);

  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  // Thirty guard digits are far below the precision of a double, so the digit
  // after the last decimal tells exactly whether the value lies at or above a
  // half (exact halves such as 0.125 are written out in full).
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

std::string FormatInteger(long value, int width) {
  if (width > 1000) width = 1000;
  return PadLeft(std::to_string(value), width);
}
