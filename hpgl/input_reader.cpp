#include "hpgl/input_reader.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include "hpgl/plot_pages.h"
#include "hpgl/program_hooks.h"
#include "hpgl/short_numbers.h"
#include "platform/console.h"

InputReader Reader;
unsigned char NumberText[NumberTextSize];
int NumberTextLength;

void SetInputFile(ByteFile* file) { Reader.source = {file, nullptr, 0, 0}; }

void SetInputBytes(const void* bytes, std::size_t size) {
  Reader.source = {nullptr, static_cast<const unsigned char*>(bytes), bytes ? size : 0, 0};
}

namespace {

// The next block of memory: full blocks, as ReadBlock gives them of a file,
// and a short or empty one at the end.
int ReadBlockOfMemory(InputSource& source) {
  const std::size_t rest = source.size - source.offset;
  const int count = rest < std::size_t(InputBlockSize) ? static_cast<int>(rest) : InputBlockSize;
  if (count > 0) std::memcpy(Reader.buffer, source.bytes + source.offset, static_cast<std::size_t>(count));
  source.offset += static_cast<std::size_t>(count);
  return count;
}

void ReadBlockOfInput() {
  InputSource& source = Reader.source;
  Reader.count = source.file ? ReadBlock(*source.file, Reader.buffer, InputBlockSize) : ReadBlockOfMemory(source);
  Reader.position = 0;
  if (Reader.count == 0) Reader.exhausted = true;
}

}  // namespace

void ReadNextBlock() {
  // A key that stops the plot also stops a skip through bytes that hold no
  // instruction, which on a device such as /dev/zero never ends: the input
  // then ends here, as it does between instructions.
  if (Variant.stopOnKey && ConsoleKeyPressedLazily()) {
    Reader.count = 0;
    Reader.position = 0;
    Reader.exhausted = true;
    return;
  }
  ReadBlockOfInput();
}

void StartReading() {
  if (Reader.source.file) RewindByteFile(*Reader.source.file);
  Reader.source.offset = 0;
  Reader.exhausted = false;
  ReadBlockOfInput();
}

void SkipBytes(long long count) {
  while (count > 0 && !Reader.exhausted) {
    const long long available = Reader.count - Reader.position;
    if (count < available) {
      Reader.position += static_cast<int>(count);
      return;
    }
    count -= available;
    ReadNextBlock();
  }
}

namespace {

// The bytes that end a skip, before upper-casing: letters of either case
// and ESC end both; the characters of numbers end SkipToParameter too. A
// byte that does not end a skip is no lower-case letter, so it is its own
// upper case.
enum : unsigned char { EndsLetterSkip = 1, EndsParameterSkip = 2 };

constexpr std::array<unsigned char, 256> MakeSkipEnds() {
  std::array<unsigned char, 256> ends{};
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<unsigned char>(c);
    const bool letter = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
    const bool number = (byte >= '0' && byte <= '9') || byte == '.';
    if (letter || byte == 27) ends[byte] = EndsLetterSkip | EndsParameterSkip;
    if (number) ends[byte] = EndsParameterSkip;
  }
  return ends;
}
constexpr std::array<unsigned char, 256> SkipEnds = MakeSkipEnds();

// The skips across the end of the block, one NextChar at a time.
[[gnu::noinline]] void ScanToLetterAcrossBlocks() {
  unsigned char c;
  do {
    c = UpperCase(NextChar());
  } while (!IsLetter(c) && c != 27);
  Reader.currentChar = c;
}

[[gnu::noinline]] void ScanToParameterAcrossBlocks(unsigned char c) {
  do {
    Reader.previousChar = c;
    c = UpperCase(NextChar());
  } while (!IsParameterStart(c) && c != 27);
  Reader.currentChar = c;
}

}  // namespace

// Both skips look at the bytes inside the block straight from the buffer;
// the block's last byte goes through NextChar, which reads the next block.

void ScanToLetter() {
  const unsigned char* buffer = Reader.buffer;
  const int last = Reader.count - 1;
  int position = Reader.position;
  while (position < last) {
    const unsigned char byte = buffer[position++];
    if (SkipEnds[byte] & EndsLetterSkip) {
      Reader.position = position;
      Reader.currentChar = UpperCase(byte);
      return;
    }
  }
  Reader.position = position;
  ScanToLetterAcrossBlocks();
}

void ScanToParameter() {
  const unsigned char* buffer = Reader.buffer;
  const int last = Reader.count - 1;
  int position = Reader.position;
  unsigned char c = Reader.currentChar;
  while (position < last) {
    const unsigned char byte = buffer[position++];
    if (SkipEnds[byte] & EndsParameterSkip) {
      Reader.position = position;
      Reader.previousChar = c;
      Reader.currentChar = UpperCase(byte);
      return;
    }
    c = byte;
  }
  Reader.position = position;
  ScanToParameterAcrossBlocks(c);
}

namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Pages that are read but not shown report nothing either.
void ReportNumberError(int position) {
  if (!PlotPages.hidden) ConsoleWriteLine("Error code : " + std::to_string(position));
}

// Exact powers of ten: an exact integer mantissa divided by one of them is
// the correctly rounded value of the decimal text.
constexpr double PowersOfTen[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The general form: any number text, across block boundaries. Kept apart,
// so that the short form needs no stack frame for the number text.
[[gnu::noinline]] double ReadAnyNumber() {
  // The text is gathered in a local buffer, so that the compiler may keep
  // the reader's fields in registers while it scans the digits.
  unsigned char text[NumberTextSize];
  int length = 0;
  bool tooLong = false;
  // The common forms (digits with at most one point, up to 15 digits) are
  // converted on the way; everything else goes through NumberValue.
  unsigned long long mantissa = 0;
  int digits = 0, fractionDigits = 0, points = 0;
  auto append = [&](unsigned char c) {
    if (length < NumberTextSize)
      text[length++] = c;
    else
      tooLong = true;
    if (c == '.') {
      ++points;
    } else {
      if (digits < 18) mantissa = mantissa * 10 + (c - '0');  // no overflow
      ++digits;
      fractionDigits += points;
    }
  };
  bool negative = false;
  if (Reader.previousChar == '+' || Reader.previousChar == '-') {
    negative = Reader.previousChar == '-';
    text[length++] = Reader.previousChar;
  }
  unsigned char c = Reader.currentChar;
  if (IsNumberChar(c)) {
    append(c);
    // Inside a block the digits are taken straight from the buffer; the
    // block's last byte goes through NextChar, which reads the next block.
    // An exhausted reader has a count of 0 and always takes that way.
    int position = Reader.position, count = Reader.count;
    for (;;) {
      if (position + 1 < count) {
        c = Reader.buffer[position++];
      } else {
        Reader.position = position;
        c = NextChar();
        position = Reader.position;
        count = Reader.count;
      }
      if (!IsNumberChar(c)) break;
      append(c);
    }
    Reader.position = position;
  }
  Reader.currentChar = UpperCase(c);
  NumberTextLength = length;
  if (tooLong) {
    // A number longer than the text buffer is consumed whole and counts as
    // malformed at the first position that did not fit.
    ReportNumberError(NumberTextSize + 1);
    return 0;
  }
  if (points <= 1 && digits > 0 && digits <= 15) {
    double value = static_cast<double>(mantissa) / PowersOfTen[fractionDigits];
    return negative ? -value : value;
  }
  for (int i = 0; i < length; ++i) NumberText[i] = text[i];
  return NumberValue(NumberText, length);
}

}  // namespace

double ReadNumber() {
  using namespace short_numbers;
  // Most numbers of a plot file are whole, of up to eight digits, and lie
  // inside the block: the eight bytes after the first digit are looked at at
  // once. Anything else (a point, more digits, a block end near) goes the
  // general way.
  const ShortNumber number = ShortWholeNumber(Reader.currentChar, Reader.position);
  if (number.next == 0) return ReadAnyNumber();
  Reader.currentChar = UpperCase(number.end);
  Reader.position = number.next;
  return WithSign(number.value, Reader.previousChar);
}

namespace {

// Position (from 1) of the first character that does not fit the number
// syntax, or 0 when the whole text is a number.
int FirstMisfit(const unsigned char* t, int n) {
  int i = 0;
  if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
  if (i < n && IsDigit(t[i])) {
    while (i < n && IsDigit(t[i])) ++i;
    if (i < n && t[i] == '.') {
      ++i;
      while (i < n && IsDigit(t[i])) ++i;
    }
  } else if (i < n && t[i] == '.') {
    ++i;
    while (i < n && IsDigit(t[i])) ++i;
  } else {
    return i + 1;
  }
  return i == n ? 0 : i + 1;
}

}  // namespace

double NumberValue(const unsigned char* text, int length) {
  // Complete the forms .5, -.5 and 5. first, as the plotter does.
  unsigned char t[NumberTextSize + 2];
  int n = 0;
  if (length > 0 && text[0] == '.') {
    t[n++] = '0';
  } else if (length > 1 && text[0] == '-' && text[1] == '.') {
    t[n++] = '-';
    t[n++] = '0';
    ++text;
    --length;
  }
  for (int i = 0; i < length && n < NumberTextSize + 1; ++i) t[n++] = text[i];
  if (length > 0 && text[0] != '.' && text[0] != '-' && t[n - 1] == '.') t[n++] = '0';

  if (int bad = FirstMisfit(t, n)) {
    ReportNumberError(bad);
    return 0;
  }
  int i = 0;
  bool negative = false;
  if (t[0] == '+' || t[0] == '-') {
    negative = t[0] == '-';
    i = 1;
  }
  // Whole numbers of up to 15 digits are exact as they are summed up.
  double value = 0;
  int digits = n - i;
  bool whole = true;
  for (int k = i; k < n; ++k)
    if (t[k] == '.') whole = false;
  if (whole && digits <= 15) {
    long long v = 0;
    for (int k = i; k < n; ++k) v = v * 10 + (t[k] - '0');
    value = static_cast<double>(v);
  } else {
    const char* first = reinterpret_cast<const char*>(t + i);
    const char* last = reinterpret_cast<const char*>(t + n);
    if (*first == '.') {
      // from_chars wants a digit before the point.
      char buffer[NumberTextSize + 3];
      buffer[0] = '0';
      int m = 1;
      for (const char* p = first; p < last; ++p) buffer[m++] = *p;
      std::from_chars(buffer, buffer + m, value, std::chars_format::fixed);
    } else {
      std::from_chars(first, last, value, std::chars_format::fixed);
    }
  }
  return negative ? -value : value;
}
