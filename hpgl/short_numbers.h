// Short whole numbers read straight from the reader's buffer, eight bytes at
// a time: the common parameters of a plot file (up to eight digits, no
// point, well inside the block). Anything else is left to ReadNumber's
// general form, which gives the same value.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

#include "hpgl/input_reader.h"

namespace short_numbers {

inline bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Eight bytes of the buffer as one word, the first byte lowest.
inline std::uint64_t EightBytes(const unsigned char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The count of decimal digits at the start of the eight bytes (8 when all
// are digits). Per byte: +0x46 sets the high bit from ':' up, -0x30 below
// '0'; carries and borrows only run out of bytes above the first misfit.
inline int LeadingDigits(std::uint64_t bytes) {
  const std::uint64_t misfits =
      ((bytes + 0x4646464646464646ull) | (bytes - 0x3030303030303030ull)) & 0x8080808080808080ull;
  return misfits == 0 ? 8 : std::countr_zero(misfits) / 8;
}

// The value of the first `count` (0 to 7) digits of the eight bytes: the
// digits are shifted to the top, behind leading zeros, and combined in pairs,
// fours and eights. (Two shifts, so that a count of 0 shifts everything out.)
inline std::uint64_t DigitsValue(std::uint64_t bytes, int count) {
  std::uint64_t v = ((bytes - 0x3030303030303030ull) << (63 - 8 * count)) << 1;
  v = v * 10 + (v >> 8);
  v = ((v & 0x000000FF000000FFull) * (100 + (1000000ull << 32)) +
       ((v >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32))) >>
      32;
  return v;
}

inline constexpr std::uint64_t WholePowersOfTen[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// A short whole number whose first digit is `first` and whose other digits
// start at `position`: up to seven more digits and a character after them
// that is no point, all before the block's last byte (which goes through
// NextChar, as it reads the next block). Gives its value, that character and
// the position after it; a next of 0 when the number has another form.
struct ShortNumber {
  std::uint64_t value;
  unsigned char end;
  int next;
};

[[gnu::always_inline]] inline ShortNumber ShortWholeNumber(unsigned char first, int position) {
  if (!IsDigit(first) || position + 8 > Reader.count - 1) return {0, 0, 0};
  const std::uint64_t bytes = EightBytes(Reader.buffer + position);
  const int more = LeadingDigits(bytes);
  if (more == 8) return {0, 0, 0};
  const auto end = static_cast<unsigned char>(bytes >> (8 * more));
  if (end == '.') return {0, 0, 0};
  return {(first - '0') * WholePowersOfTen[more] + DigitsValue(bytes, more), end, position + more + 1};
}

inline double WithSign(std::uint64_t value, unsigned char sign) {
  const double magnitude = static_cast<double>(static_cast<std::int64_t>(value));
  return sign == '-' ? -magnitude : magnitude;
}

}  // namespace short_numbers

// The coordinate pair of a plot instruction, "x,y" as most files write it:
// both short whole numbers, one character between them and the first digit
// of y right after it, all well inside the block. Then the pair is read in
// one step, leaving the reader exactly as ReadNumber, SkipToParameter and
// ReadNumber would, and true is returned; otherwise the reader is left alone.
[[gnu::always_inline]] inline bool ReadShortPair(double& x, double& y) {
  using namespace short_numbers;
  const int position = Reader.position;
  // x takes at most 8 bytes from position, the separator included, and y
  // starts at most at position + 8; its 8 bytes must end before the last
  // byte of the block. (An exhausted reader has a count of 0.)
  if (position + 17 > Reader.count - 1) return false;
  const ShortNumber first = ShortWholeNumber(Reader.currentChar, position);
  if (first.next == 0) return false;
  const unsigned char yFirst = Reader.buffer[first.next];
  if (!IsDigit(yFirst)) return false;
  const ShortNumber second = ShortWholeNumber(yFirst, first.next + 1);
  if (second.next == 0) return false;
  // SkipToParameter keeps the separator as the character before y, whose
  // sign it gives; a separator that is no minus sign leaves y positive.
  const unsigned char separator = UpperCase(first.end);
  x = WithSign(first.value, Reader.previousChar);
  y = WithSign(second.value, separator);
  Reader.previousChar = separator;
  Reader.currentChar = UpperCase(second.end);
  Reader.position = second.next;
  return true;
}
