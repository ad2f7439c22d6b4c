#include "hpgl/encoded_polyline.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "hpgl/coordinate_system.h"
#include "hpgl/input_reader.h"
#include "hpgl/line_types.h"
#include "hpgl/numbers.h"
#include "hpgl/pen_attributes.h"
#include "hpgl/pen_motion.h"
#include "hpgl/plot_pages.h"
#include "hpgl/plotter_state.h"
#include "hpgl/program_hooks.h"
#include "hpgl/short_numbers.h"

namespace {

// What one byte of PE data is. Flags are not encoded and their eighth bit
// does not count; a value's digits are 63 + d except its last (most
// significant), which is 191 + d in base 64 and 95 + d in base 32.
enum class PolylineByte : std::uint8_t {
  Ignored,       // spaces, DEL, control bytes, 128..160, 255 and bytes of no meaning
  Digit,         // a digit that more digits follow
  LastDigit,     // the digit that ends a value
  PenFlag,       // ':' the next value is a pen, selected as SP does
  PenUpFlag,     // '<' the next pair is a pen-up move
  FractionFlag,  // '>' the next value is the count of fractional binary digits
  AbsoluteFlag,  // '=' the next pair is absolute
  Base32Flag,    // '7' base 32 for the rest of the instruction
  End,           // ';'
};

struct ByteMeaning {
  PolylineByte kind;
  std::uint8_t digit;
};

constexpr ByteMeaning FlagMeaning(unsigned char c) {
  switch (c & 0x7F) {
    case ':': return {PolylineByte::PenFlag, 0};
    case '<': return {PolylineByte::PenUpFlag, 0};
    case '>': return {PolylineByte::FractionFlag, 0};
    case '=': return {PolylineByte::AbsoluteFlag, 0};
    case '7': return {PolylineByte::Base32Flag, 0};
    default: return {PolylineByte::Ignored, 0};
  }
}

constexpr std::array<ByteMeaning, 256> MakeBase64Meanings() {
  std::array<ByteMeaning, 256> meanings{};
  for (int b = 0; b < 256; ++b) {
    const auto c = static_cast<unsigned char>(b);
    if (b >= 63 && b <= 126)
      meanings[c] = {PolylineByte::Digit, static_cast<std::uint8_t>(b - 63)};
    else if (b >= 191 && b <= 254)
      meanings[c] = {PolylineByte::LastDigit, static_cast<std::uint8_t>(b - 191)};
    else if (b == ';')
      meanings[c] = {PolylineByte::End, 0};
    else if ((b > 32 && b < 127) || (b > 160 && b < 255))
      meanings[c] = FlagMeaning(c);
    else
      meanings[c] = {PolylineByte::Ignored, 0};
  }
  return meanings;
}

// In base 32 the eighth bit of every byte is dropped; the bytes it leaves as
// controls or DEL (128..160 and 255) stay ignored.
constexpr std::array<ByteMeaning, 256> MakeBase32Meanings() {
  std::array<ByteMeaning, 256> meanings{};
  for (int b = 0; b < 256; ++b) {
    const int low = b & 0x7F;
    const auto c = static_cast<unsigned char>(b);
    if (low >= 63 && low <= 94)
      meanings[c] = {PolylineByte::Digit, static_cast<std::uint8_t>(low - 63)};
    else if (low >= 95 && low <= 126)
      meanings[c] = {PolylineByte::LastDigit, static_cast<std::uint8_t>(low - 95)};
    else if (low == ';')
      meanings[c] = {PolylineByte::End, 0};
    else if (low > 32 && low < 127)
      meanings[c] = FlagMeaning(c);
    else
      meanings[c] = {PolylineByte::Ignored, 0};
  }
  return meanings;
}

constexpr std::array<ByteMeaning, 256> Base64Meanings = MakeBase64Meanings();
constexpr std::array<ByteMeaning, 256> Base32Meanings = MakeBase32Meanings();

// The range of fractional binary digits; a count outside it is held at its
// limits.
constexpr int MostFractionBits = 26;

// What the next complete value is.
enum class NextValue : std::uint8_t { Coordinate, Pen, Fraction };

// The decoding state of one PE instruction.
struct PolylineDecoder {
  const ByteMeaning* meanings = Base64Meanings.data();
  int bitsPerDigit = 6;
  std::uint64_t digits = 0;  // the value being read, digits placed so far
  int shift = 0;             // where its next digit goes
  NextValue next = NextValue::Coordinate;
  bool haveX = false;        // the x of a pair has been read
  double x = 0;
  bool penUp = false;        // flags of the pair being read
  bool absolute = false;
  double fractionScale = 1;  // 2 to the minus fractional digits
  bool anyData = false;      // anything but ignored bytes before the end
};

// The pen's step to one point of the polyline, as a pair of PA or PR takes
// it; the modes of PA and PR are left as they were.
[[gnu::noinline]] void PlotEncodedPoint(double x, double y, bool penUp, bool absolute) {
  PlotterState& s = Plotter;
  double px, py;
  MapUserPoint(x, y, !absolute, px, py);
  if (penUp) {
    // A pen-up move restarts the dash pattern, as PU does.
    s.penDown = false;
    if (s.lineType > 0) StartPattern(s.lineType, s.pattern.patternPercent);
  } else {
    s.penDown = true;
  }
  PenToPoint(px, py);
  StartLabelLineAt(s.penX, s.penY);
  if (s.symbolMode) DrawSymbolAt();
}

[[gnu::always_inline]] inline void TakeValue(PolylineDecoder& d, double value) {
  switch (d.next) {
    case NextValue::Pen:
      Plotter.penNumber = TruncateToInt16(value);
      NoteSelectedPen();
      SelectPenOnPage();
      break;
    case NextValue::Fraction: {
      const double bits = std::fmax(-MostFractionBits, std::fmin(MostFractionBits, value));
      d.fractionScale = std::ldexp(1.0, -static_cast<int>(bits));
      break;
    }
    case NextValue::Coordinate:
      if (!d.haveX) {
        d.x = value * d.fractionScale;
        d.haveX = true;
      } else {
        PlotEncodedPoint(d.x, value * d.fractionScale, d.penUp, d.absolute);
        d.haveX = d.penUp = d.absolute = false;
      }
      return;
  }
  d.next = NextValue::Coordinate;
}

// Takes one data byte; true at the end of the instruction.
[[gnu::always_inline]] inline bool DecodeByte(PolylineDecoder& d, unsigned char byte) {
  const ByteMeaning meaning = d.meanings[byte];
  switch (meaning.kind) {
    case PolylineByte::Digit:
      if (d.shift < 64) {
        d.digits += static_cast<std::uint64_t>(meaning.digit) << d.shift;
        d.shift += d.bitsPerDigit;
      }
      return false;
    case PolylineByte::LastDigit: {
      std::uint64_t digits = d.digits;
      if (d.shift < 64) digits += static_cast<std::uint64_t>(meaning.digit) << d.shift;
      d.digits = 0;
      d.shift = 0;
      d.anyData = true;
      TakeValue(d, EncodedValue(digits));
      return false;
    }
    case PolylineByte::Ignored:
      return false;
    case PolylineByte::End:
      return true;
    default:
      break;
  }
  // A flag; it drops the digits of a value it interrupts.
  d.digits = 0;
  d.shift = 0;
  d.anyData = true;
  switch (meaning.kind) {
    case PolylineByte::PenFlag: d.next = NextValue::Pen; break;
    case PolylineByte::FractionFlag: d.next = NextValue::Fraction; break;
    case PolylineByte::PenUpFlag: d.penUp = true; break;
    case PolylineByte::AbsoluteFlag: d.absolute = true; break;
    case PolylineByte::Base32Flag:
      d.meanings = Base32Meanings.data();
      d.bitsPerDigit = 5;
      break;
    default: break;
  }
  return false;
}

// Base-64 values read eight bytes at a time. A digit's low seven bits are
// 63 + d in both ranges; the last digit of a value alone has the eighth bit.
constexpr std::uint64_t HighBits = 0x8080808080808080ull;

// The bytes of the word that are digits: their high bits set.
inline std::uint64_t DigitBytes(std::uint64_t word) {
  const std::uint64_t low = word & ~HighBits;
  // Per byte, without carries between bytes: low >= 63 and low != 127.
  return (low + 0x4141414141414141ull) & ~(low + 0x0101010101010101ull) & HighBits;
}

// The 6-bit digits of the bytes in `through`, least significant first, as
// one number. (Borrows run only upwards, out of bytes that are no digits.)
inline std::uint64_t PackedDigits(std::uint64_t word, std::uint64_t through) {
  std::uint64_t t = ((word & ~HighBits) - 0x3F3F3F3F3F3F3F3Full) & through & 0x3F3F3F3F3F3F3F3Full;
  t = (t & 0x003F003F003F003Full) | ((t >> 2) & 0x0FC00FC00FC00FC0ull);
  t = (t & 0x00000FFF00000FFFull) | ((t >> 4) & 0x00FFF00000FFF000ull);
  t = (t & 0x0000000000FFFFFFull) | ((t >> 8) & 0x0000FFFFFF000000ull);
  return t;
}

// A value of up to eight bytes, all digits: gives its digits and its
// length, or 0 when the bytes hold any other form (a longer value, a flag,
// an ignored byte).
inline int ShortEncodedValue(const unsigned char* bytes, std::uint64_t& digits) {
  const std::uint64_t word = short_numbers::EightBytes(bytes);
  const std::uint64_t last = word & HighBits;
  if (last == 0) return 0;
  const std::uint64_t through = last ^ (last - 1);  // the bytes up to the last digit
  if ((DigitBytes(word) & through) != (through & HighBits)) return 0;
  digits = PackedDigits(word, through);
  return std::countr_zero(last) / 8 + 1;
}

// Two values, x and y, within eight bytes, all digits: most pairs of a
// polyline's small steps. Gives both and their length, or 0.
inline int ShortEncodedPair(const unsigned char* bytes, std::uint64_t& xDigits, std::uint64_t& yDigits) {
  const std::uint64_t word = short_numbers::EightBytes(bytes);
  const std::uint64_t lastX = word & HighBits & -(word & HighBits);  // the lowest high bit
  const std::uint64_t lastY = (word & HighBits) ^ lastX;
  if (lastX == 0 || lastY == 0) return 0;
  const std::uint64_t secondY = lastY & -lastY;
  const std::uint64_t throughX = lastX ^ (lastX - 1), throughPair = secondY ^ (secondY - 1);
  if ((DigitBytes(word) & throughPair) != (throughPair & HighBits)) return 0;
  const int xLength = std::countr_zero(lastX) / 8 + 1;
  xDigits = PackedDigits(word, throughX);
  yDigits = PackedDigits(word >> (8 * xLength), throughPair >> (8 * xLength));
  return std::countr_zero(secondY) / 8 + 1;
}

}  // namespace

// The data bytes include letters, digits of every kind and bytes that the
// skips would stop at, so they are read here one by one: straight from the
// buffer inside the block, the block's last byte through NextChar (which
// reads the next block). A value cut by a block boundary goes on in the next
// block; one cut by the end of the input is dropped, as is the x of a pair
// without its y.
void HandleEncodedPolyline() {
  NoteHpgl2();
  PolylineDecoder d;
  for (;;) {
    const unsigned char* buffer = Reader.buffer;
    const int last = Reader.count - 1;
    int position = Reader.position;
    bool ended = false;
    while (position < last) {
      // Most values are read whole, when they start clear of the block's
      // last byte.
      if (d.shift == 0 && d.bitsPerDigit == 6 && position + 8 <= last) {
        std::uint64_t digits, yDigits;
        if (!d.haveX && d.next == NextValue::Coordinate) {
          if (const int length = ShortEncodedPair(buffer + position, digits, yDigits)) {
            position += length;
            if (buffer[position] == '\n' && position < last) ++position;
            d.anyData = true;
            PlotEncodedPoint(EncodedValue(digits) * d.fractionScale, EncodedValue(yDigits) * d.fractionScale,
                             d.penUp, d.absolute);
            d.penUp = d.absolute = false;
            continue;
          }
        }
        if (const int length = ShortEncodedValue(buffer + position, digits)) {
          position += length;
          // Writers put a line end after each pair.
          if (buffer[position] == '\n' && position < last) ++position;
          d.anyData = true;
          TakeValue(d, EncodedValue(digits));
          continue;
        }
      }
      if (DecodeByte(d, buffer[position++])) {
        ended = true;
        break;
      }
    }
    Reader.position = position;
    if (ended) break;
    if (Reader.exhausted) return;
    if (DecodeByte(d, NextChar())) break;
  }
  // PE without data puts the label's carriage-return point at the pen.
  if (!d.anyData) StartLabelLineAt(Plotter.penX, Plotter.penY);
  SkipToLetter();
}
