#include "laserjet/laser_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

const LaserUnitTable& LaserUnits() {
  static const LaserUnitTable units = [] {
    LaserUnitTable made{};
    for (std::int32_t u = -32768; u <= 32767; ++u) {
      made.row[u + 32768] = static_cast<std::int16_t>(LaserRow(u));  // 0.295 u + 112 lies within 16 bits
      made.column[u + 32768] = static_cast<std::int16_t>(LaserColumn(u));
    }
    return made;
  }();
  return units;
}

namespace {

// Sets columns first..last (both inside the row) of one row.
void SetDots(unsigned char* row, std::int32_t first, std::int32_t last) {
  const std::int32_t firstByte = first >> 3, lastByte = last >> 3;
  const unsigned char head = static_cast<unsigned char>(0xFFu >> (first & 7));
  const unsigned char tail = static_cast<unsigned char>(0xFFu << (7 - (last & 7)));
  if (firstByte == lastByte) {
    row[firstByte] |= head & tail;
    return;
  }
  row[firstByte] |= head;
  if (lastByte > firstByte + 1) std::memset(row + firstByte + 1, 0xFF, static_cast<std::size_t>(lastByte - firstByte - 1));
  row[lastByte] |= tail;
}

}  // namespace

// The pens of up to nine dots: a row of the square is two bytes ORed in
// place (nine dots from bit 7 of a byte end in the next byte).
constexpr int NarrowPen = 9;

void StampSquare(const BandBitmap& band, std::int32_t row, std::int32_t column, int t) {
  if (t <= 0) return;
  // Most squares of a plot lie wholly within the band and the row: no
  // clipping, and no byte loop.
  if (t <= NarrowPen && column >= 0 && column + t <= RowDots && row >= band.firstRow && row >= 0 &&
      row + t - 1 <= band.lastRow) {
    const unsigned bits = (0xFFFFu << (16 - t) & 0xFFFFu) >> (column & 7);
    const auto high = static_cast<unsigned char>(bits >> 8), low = static_cast<unsigned char>(bits);
    const int firstRow = static_cast<int>(row - band.firstRow);
    // The square's rows lie in one block unless it crosses a block's last
    // row: then step from row to row within the block.
    const int within = firstRow % BandBlockRows;
    if (within + t <= BandBlockRows) {
      unsigned char* bytes = band.blocks[firstRow / BandBlockRows] + within * RowBytes + (column >> 3);
      for (int r = 0; r < t; ++r, bytes += RowBytes) {
        bytes[0] |= high;
        if (low != 0) bytes[1] |= low;  // then column + t - 1 lies in that byte
      }
      return;
    }
    for (int r = firstRow; r < firstRow + t; ++r) {
      unsigned char* bytes = BandRow(band, 0, r) + (column >> 3);
      bytes[0] |= high;
      if (low != 0) bytes[1] |= low;
    }
    return;
  }
  std::int32_t top = row, bottom = row + t - 1;
  if (top < band.firstRow) top = band.firstRow;
  if (top < 0) top = 0;
  if (bottom > band.lastRow) bottom = band.lastRow;
  std::int32_t left = column, right = column + t - 1;
  if (left < 0) left = 0;
  if (right > RowDots - 1) right = RowDots - 1;
  if (top > bottom || left > right) return;
  for (std::int32_t r = top; r <= bottom; ++r) SetDots(BandRow(band, 0, static_cast<int>(r - band.firstRow)), left, right);
}

namespace {

// Bresenham's walk of `major` steps along the major axis and `minor` across:
// at() is called at each of the major + 1 points and returns false to stop
// the walk there; between two points the minor coordinate moves when the
// error says so, then the major one.
template <typename AtPoint, typename StepMinor, typename StepMajor>
void WalkLine(std::int32_t major, std::int32_t minor, AtPoint at, StepMinor stepMinor, StepMajor stepMajor) {
  std::int32_t e = 2 * minor - major;
  for (std::int32_t i = 0;; ++i) {
    if (!at() || i == major) return;
    while (e >= 0) {
      stepMinor();
      e -= 2 * major;
    }
    stepMajor();
    e += 2 * minor;
  }
}

// The walk of a line down the page (r0 <= r1) whose squares of a narrow pen
// all lie inside the band and the row, as most lines of a plot do: the
// square at every step is set without clipping, from a row pointer that
// follows the walk down the band's blocks.
void WalkInsideBand(const BandBitmap& band, std::int32_t r0, std::int32_t c0, std::int32_t r1, std::int32_t c1,
                    int t) {
  const unsigned mask = (0xFFFFu << (16 - t)) & 0xFFFFu;
  const int firstBandRow = static_cast<int>(r0 - band.firstRow);
  int block = firstBandRow / BandBlockRows, within = firstBandRow % BandBlockRows;
  unsigned char* row = band.blocks[block] + static_cast<std::size_t>(within) * RowBytes;
  std::int32_t r = r0, c = c0;
  const std::int32_t dr = r1 - r0, dc = std::abs(c1 - c0);
  const std::int32_t sc = c1 > c0 ? 1 : (c1 < c0 ? -1 : 0);
  auto down = [&] {
    ++r;
    row += RowBytes;
    if (++within == BandBlockRows) {
      within = 0;
      row = band.blocks[++block];
    }
  };
  auto stamp = [&] {
    if (within + t <= BandBlockRows) {
      const unsigned bits = mask >> (c & 7);
      const auto high = static_cast<unsigned char>(bits >> 8), low = static_cast<unsigned char>(bits);
      unsigned char* bytes = row + (c >> 3);
      for (int k = 0; k < t; ++k, bytes += RowBytes) {
        bytes[0] |= high;
        if (low != 0) bytes[1] |= low;  // then column + t - 1 lies in that byte
      }
    } else {
      StampSquare(band, r, c, t);  // the square reaches into the next block
    }
    return true;
  };
  auto across = [&] { c += sc; };
  if (dc > dr)
    WalkLine(dc, dr, stamp, down, across);
  else
    WalkLine(dr, dc, stamp, across, down);
}

}  // namespace

void DrawLaserLine(const BandBitmap& band, std::int32_t r0, std::int32_t c0, std::int32_t r1, std::int32_t c1, int t,
                   bool stopBelowBand) {
  if (t <= 0) return;
  // A line whose squares cannot reach into the band sets nothing in it.
  const std::int32_t top = r0 < r1 ? r0 : r1, bottom = (r0 < r1 ? r1 : r0) + t - 1;
  if (bottom < band.firstRow || bottom < 0 || top > band.lastRow) return;
  if (r0 == r1) {
    // Along one row (every chord of a solid fill): the squares of the walk
    // make up the rectangle of t rows from the lesser column to t - 1 past
    // the greater, set a row at a time.
    const std::int32_t first = std::max<std::int32_t>(top, std::max<std::int32_t>(band.firstRow, 0));
    const std::int32_t last = std::min<std::int32_t>(bottom, band.lastRow);
    const std::int32_t left = std::max<std::int32_t>(std::min(c0, c1), 0);
    const std::int32_t right = std::min<std::int32_t>(std::max(c0, c1) + t - 1, RowDots - 1);
    if (left > right) return;
    for (std::int32_t r = first; r <= last; ++r) SetDots(BandRow(band, 0, static_cast<int>(r - band.firstRow)), left, right);
    return;
  }
  if (r0 <= r1 && t <= NarrowPen && r0 >= band.firstRow && r0 >= 0 && bottom <= band.lastRow &&
      std::min(c0, c1) >= 0 && std::max(c0, c1) + t <= RowDots) {
    WalkInsideBand(band, r0, c0, r1, c1, t);
    return;
  }
  std::int32_t r = r0, c = c0;
  const std::int32_t dr = std::abs(r1 - r0), dc = std::abs(c1 - c0);
  const std::int32_t sr = r1 > r0 ? 1 : (r1 < r0 ? -1 : 0);
  const std::int32_t sc = c1 > c0 ? 1 : (c1 < c0 ? -1 : 0);
  // Once the walk has left the band downwards its squares set nothing more.
  auto stamp = [&] {
    if (stopBelowBand && r > band.lastRow) return false;
    StampSquare(band, r, c, t);
    return true;
  };
  auto vertical = [&] { r += sr; };
  auto across = [&] { c += sc; };
  if (dc > dr)
    WalkLine(dc, dr, stamp, vertical, across);
  else
    WalkLine(dr, dc, stamp, across, vertical);
}
