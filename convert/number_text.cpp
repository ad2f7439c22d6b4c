#include "convert/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

void AppendInteger(std::string& text, std::int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, static_cast<std::size_t>(end - digits));
}

void AppendDecimal(std::string& text, double value, int decimals) {
  if (!std::isfinite(value)) value = 0;
  decimals = decimals < 0 ? 0 : (decimals > 9 ? 9 : decimals);
  std::int64_t power = 1;
  for (int i = 0; i < decimals; ++i) power *= 10;
  // The usual numbers as whole numbers of the last decimal, much faster
  // than the C library's printing; others (beyond 10^9) by it.
  if (std::fabs(value) < 1e9) {
    std::int64_t scaled = std::llround(value * static_cast<double>(power));
    if (scaled < 0) {
      text += '-';
      scaled = -scaled;
    }
    AppendInteger(text, scaled / power);
    std::int64_t fraction = scaled % power;
    if (fraction != 0) {
      int digits = decimals;
      while (fraction % 10 == 0) fraction /= 10, --digits;
      char buffer[16];
      for (int i = digits - 1; i >= 0; --i, fraction /= 10) buffer[i] = static_cast<char>('0' + fraction % 10);
      text += '.';
      text.append(buffer, static_cast<std::size_t>(digits));
    }
    return;
  }
  char digits[400];
  const int length = std::snprintf(digits, sizeof digits, "%.*f", decimals, value);
  if (length <= 0 || length >= static_cast<int>(sizeof digits)) {
    text += '0';
    return;
  }
  std::string_view number(digits, static_cast<std::size_t>(length));
  if (number.find('.') != std::string_view::npos) {
    while (number.back() == '0') number.remove_suffix(1);
    if (number.back() == '.') number.remove_suffix(1);
  }
  text += number;
}
