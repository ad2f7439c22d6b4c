// Pascal readln rules on the console's input buffer.
#include "platform/console_input.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

bool IsBlank(int c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(int c) { return c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Keeps the consumed part of the buffer from growing without bound.
void Compact(InputBuffer& buffer) {
  if (buffer.next > 4096 && buffer.next * 2 > buffer.bytes.size()) {
    buffer.bytes.erase(0, buffer.next);
    buffer.next = 0;
  }
}

// Blanks, tabs and line ends are skipped before a number; the token is the
// run of bytes up to the next blank or line end.
bool ReadToken(InputBuffer& buffer, std::string& token) {
  int c = PeekInputByte(buffer);
  while (c >= 0 && (IsBlank(c) || IsLineEnd(c))) {
    TakeInputByte(buffer);
    c = PeekInputByte(buffer);
  }
  if (c < 0) return false;
  token.clear();
  while (c >= 0 && !IsBlank(c) && !IsLineEnd(c)) {
    token.push_back(static_cast<char>(TakeInputByte(buffer)));
    c = PeekInputByte(buffer);
  }
  return true;
}

}  // namespace

int PeekInputByte(InputBuffer& buffer) {
  while (buffer.next >= buffer.bytes.size()) {
    if (buffer.ended || buffer.refill == nullptr) {
      buffer.ended = true;
      return -1;
    }
    Compact(buffer);
    if (!buffer.refill(buffer)) {
      buffer.ended = true;
      return -1;
    }
  }
  return static_cast<unsigned char>(buffer.bytes[buffer.next]);
}

int TakeInputByte(InputBuffer& buffer) {
  int c = PeekInputByte(buffer);
  if (c >= 0) ++buffer.next;
  return c;
}

bool InputBytesBuffered(const InputBuffer& buffer) { return buffer.next < buffer.bytes.size(); }

bool ReadInputLine(InputBuffer& buffer, std::string& line) {
  line.clear();
  int c = TakeInputByte(buffer);
  if (c < 0) return false;
  while (c >= 0 && c != '\n') {
    line.push_back(static_cast<char>(c));
    c = TakeInputByte(buffer);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void SkipInputLine(InputBuffer& buffer) {
  int c = TakeInputByte(buffer);
  while (c >= 0 && c != '\n') c = TakeInputByte(buffer);
}

bool ParseIntegerToken(const std::string& token, long& value) {
  std::size_t start = 0;
  bool negative = false;
  if (start < token.size() && (token[start] == '+' || token[start] == '-')) {
    negative = token[start] == '-';
    ++start;
  }
  if (start == token.size()) return false;
  for (std::size_t i = start; i < token.size(); ++i) {
    if (!IsDigit(token[i])) return false;
  }
  // Digits are gathered as a negative number, so that the most negative
  // long is read without overflow.
  const char* first = token.data() + start;
  const char* last = token.data() + token.size();
  unsigned long magnitude = 0;
  auto [end, error] = std::from_chars(first, last, magnitude);
  if (error != std::errc() || end != last) return false;
  constexpr unsigned long limit = static_cast<unsigned long>(-(LONG_MIN + 1)) + 1;
  if (negative) {
    if (magnitude > limit) return false;
    value = magnitude == limit ? LONG_MIN : -static_cast<long>(magnitude);
  } else {
    if (magnitude > limit - 1) return false;
    value = static_cast<long>(magnitude);
  }
  return true;
}

bool ParseRealToken(const std::string& token, double& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
    negative = token[i] == '-';
    ++i;
  }
  const std::size_t mantissaStart = i;
  std::size_t digits = 0;
  while (i < token.size() && IsDigit(token[i])) ++i, ++digits;
  if (i < token.size() && token[i] == '.') {
    ++i;
    while (i < token.size() && IsDigit(token[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < token.size() && IsDigit(token[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  if (i != token.size()) return false;
  double magnitude = 0;
  const char* first = token.data() + mantissaStart;
  const char* last = token.data() + token.size();
  auto [end, error] = std::from_chars(first, last, magnitude, std::chars_format::general);
  // A number too large for a double is as unusable as a malformed one;
  // one too small to be held is zero.
  if (error == std::errc::result_out_of_range) {
    // from_chars leaves the value alone here; strtod tells which way it went.
    const std::string digitsOnly(first, last);
    if (std::fabs(std::strtod(digitsOnly.c_str(), nullptr)) >= 1.0) return false;
    magnitude = 0;
  } else if (error != std::errc() || end != last || !std::isfinite(magnitude)) {
    return false;
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

NumberRead ReadInputInteger(InputBuffer& buffer, long& value, std::string* token) {
  std::string read;
  if (!ReadToken(buffer, read)) return NumberRead::EndOfInput;
  const bool ok = ParseIntegerToken(read, value);
  if (token != nullptr) *token = std::move(read);
  return ok ? NumberRead::Ok : NumberRead::BadFormat;
}

NumberRead ReadInputReal(InputBuffer& buffer, double& value, std::string* token) {
  std::string read;
  if (!ReadToken(buffer, read)) return NumberRead::EndOfInput;
  const bool ok = ParseRealToken(read, value);
  if (token != nullptr) *token = std::move(read);
  return ok ? NumberRead::Ok : NumberRead::BadFormat;
}
