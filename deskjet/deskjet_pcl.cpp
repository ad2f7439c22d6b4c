#include "deskjet/deskjet_pcl.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "print/pcl_bytes.h"
#include "print/printer_stream.h"

namespace {

constexpr int DeskJetPlanes = 3;
constexpr int MaxEncodedRow = 2 * RowBytes;  // one pair per byte at worst

// Dots from cm and from plotter units.
constexpr double DotsPerCm = 118;
constexpr double DotsPerPlotterUnit = 0.295;
// Far beyond any page, yet every product stays well inside 32 bits.
constexpr double CursorLimitDots = 1e6;

// Dots of a cursor position from an origin, truncated toward zero; a
// non-finite or huge origin is held to a range no page reaches.
std::int32_t TruncatedDots(double dots) {
  if (std::isnan(dots)) return 0;
  if (dots > CursorLimitDots) dots = CursorLimitDots;
  if (dots < -CursorLimitDots) dots = -CursorLimitDots;
  return static_cast<std::int32_t>(std::trunc(dots));
}

std::uint32_t Magnitude(std::int32_t value) {
  return value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
}

// An absolute cursor value; a negative one is written with its sign, which
// the printer takes as a move from where the reset left the cursor.
void PutSignedNumber(std::int32_t value) {
  if (value < 0) PutPrinterByte('-');
  PutPclNumber(Magnitude(value));
}

// The move back by a minimum of the plot: normally up or to the left
// ("-", also for 0); a plot that reaches above or left of the page origin
// has a negative minimum and moves down or to the right ("+").
void PutBackMove(std::int32_t minimum) {
  PutPrinterByte(minimum < 0 ? '+' : '-');
  // Any 32-bit minimum gives a move that fits 32 bits.
  PutPclNumber(Magnitude(static_cast<std::int32_t>(std::trunc(minimum * DotsPerPlotterUnit))));
}

}  // namespace

void PclStart(const std::string& name, const DeskJetPlacement& placement) {
  OpenPrinter(name, nullptr);
  const bool absolute = !placement.relative;
  if (absolute) {
    PutPclEscape("E");      // reset
    PutPclEscape("&l0O");   // portrait
    PutPclEscape("&l1X");   // one copy
    PutPclEscape("&l1H");   // paper source 1
  }
  PutPclEscape("*t300R");   // 300 dots per inch
  PutPclEscape("*r3U");     // three planes per row
  PutPclEscape("*r2280S");  // 2280 dots per row
  PutPclEscape("*b1M");     // run-length compression
  // The page's y axis runs across the printer, so the "x" values come from
  // y quantities and the "Y" values from x quantities.
  if (absolute) {
    PutPclEscape("*p");
    PutSignedNumber(TruncatedDots(placement.minOriginY * DotsPerCm));
    PutPrinterByte('x');
    PutSignedNumber(TruncatedDots(placement.minOriginX * DotsPerCm));
    PutPrinterByte('Y');
  }
  // Raster row 0 is page dot 0: the plot's minimum corner goes to the cursor.
  PutPclEscape("*p");
  PutBackMove(placement.minY);
  PutPrinterByte('x');
  PutBackMove(placement.minX);
  PutPrinterByte('Y');
  if (absolute) {
    PutPclEscape("&l0E");  // top margin 0
    PutPclEscape("&a1L");  // left margin column 1
  }
  PutPclEscape("*r1A");    // raster graphics at the cursor
}

namespace {

// ESC * b, at most three digits of length, V or W.
constexpr std::size_t MostTransferHeader = 7;
constexpr std::size_t MostRasterRowBytes = DeskJetPlanes * (MostTransferHeader + MaxEncodedRow);

// The transfer of one plane row, into bytes; returns its length.
std::size_t EncodeTransfer(int plane, const unsigned char* encoded, int length, unsigned char* bytes) {
  unsigned char* out = bytes;
  *out++ = PclEscapeByte;
  *out++ = '*';
  *out++ = 'b';
  // 2 .. 570
  if (length >= 100) *out++ = static_cast<unsigned char>('0' + length / 100);
  if (length >= 10) *out++ = static_cast<unsigned char>('0' + length / 10 % 10);
  *out++ = static_cast<unsigned char>('0' + length % 10);
  // The last plane completes the row and moves to the next.
  *out++ = plane == DeskJetPlanes - 1 ? 'W' : 'V';
  std::memcpy(out, encoded, static_cast<std::size_t>(length));
  return static_cast<std::size_t>(out - bytes) + static_cast<std::size_t>(length);
}

// Every plane of one band row, into bytes (room for MostRasterRowBytes);
// returns their count.
std::size_t EncodeRasterRow(const BandBitmap& band, int row, unsigned char* bytes) {
  std::size_t count = 0;
  for (int plane = 0; plane < DeskJetPlanes; ++plane) {
    // Complemented: a transmitted 1 is no ink, so the three planes are the
    // red, green and blue planes of the printer's three-plane mode.
    const unsigned char* bits = BandRow(band, plane, row);
    unsigned char inverted[RowBytes];
    for (int i = 0; i < RowBytes; ++i) inverted[i] = static_cast<unsigned char>(~bits[i]);
    unsigned char encoded[MaxEncodedRow];
    count += EncodeTransfer(plane, encoded, RunLengthRow(inverted, encoded), bytes + count);
  }
  return count;
}

}  // namespace

void SendBandRows(const BandBitmap& band, int n) {
  if (n > band.bandRows) n = band.bandRows;
  for (int row = 0; row < n; ++row) SendRasterRow(band, row);
}

void SendRasterRow(const BandBitmap& band, int row) {
  unsigned char bytes[MostRasterRowBytes];
  PutPrinterBytes(bytes, EncodeRasterRow(band, row, bytes));
}

std::size_t MostBandRowBytes(int n) { return static_cast<std::size_t>(n < 0 ? 0 : n) * MostRasterRowBytes; }

std::size_t EncodeBandRows(const BandBitmap& band, int n, unsigned char* bytes) {
  if (n > band.bandRows) n = band.bandRows;
  std::size_t count = 0;
  for (int row = 0; row < n; ++row) count += EncodeRasterRow(band, row, bytes + count);
  return count;
}

int RunLengthRow(const unsigned char* row, unsigned char* encoded) {
  int length = 0;
  unsigned char value = row[0];
  unsigned char repeats = 0;  // copies after the first
  for (int i = 1; i < RowBytes; ++i) {
    if (row[i] != value || repeats == 255) {
      encoded[length++] = repeats;
      encoded[length++] = value;
      value = row[i];
      repeats = 0;
    } else {
      ++repeats;
    }
  }
  encoded[length++] = repeats;
  encoded[length++] = value;
  return length;
}

void PclEnd(bool relative) {
  PutPclEscape("*rB");   // end raster graphics
  PutPclEscape("*b0M");  // compression off
  if (!relative) {
    PutPrinterByte(PclFormFeed);  // eject the page
    PutPclEscape("E");
  }
  ClosePrinter();
}
