#include "deskjet_raster.h"

#include <cmath>
#include <cstdlib>

#include "pen_table.h"

namespace {

StampMasks MaskTable[256][ColourCount + 1];

// For pens up to 16 dots, each row of the square's pattern made ahead (the
// plane masks already turned for that row), so that a stamp only ORs.
constexpr int PatternWidth = 16;
std::uint16_t PatternRows[PatternWidth + 1][ColourCount + 1][3][PatternWidth];

inline std::uint32_t LowBits(int n) { return n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1; }

// ORs the w-bit mask into the row, bit w-1 at the column; dots left of
// column 0 or right of column 2279 are dropped.
void OrMask(unsigned char* row, std::int32_t column, std::uint32_t mask, int w) {
  if (column < 0) {
    const std::int32_t keep = w + column;  // bits at columns 0 and right of it
    if (keep <= 0) return;
    mask &= LowBits(keep);
    w = keep;
    column = 0;
  }
  if (column >= RowDots || mask == 0) return;
  // Bit w-1 of the mask goes to bit 63 - (column mod 8) of a 64-bit window
  // over the bytes from column / 8 on.
  const std::uint64_t window = (static_cast<std::uint64_t>(mask) << (64 - w)) >> (column & 7);
  const int first = column >> 3;
  const int bytes = ((column & 7) + w + 7) >> 3;
  for (int i = 0; i < bytes && first + i < RowBytes; ++i)
    row[first + i] |= static_cast<unsigned char>(window >> (56 - 8 * i));
}

}  // namespace

StampMasks MasksForPen(int width, const std::uint8_t coverage[3]) {
  StampMasks masks{};
  masks.width = width;
  for (int p = 0; p < 3; ++p) {
    // round(w x k / 4), halves away from zero: (w k + 2) div 4 for w, k >= 0.
    const int n = (width * coverage[p] + 2) / 4;
    masks.plane[p] = LowBits(n < 32 ? n : 32);
  }
  return masks;
}

void PrepareStampMasks() {
  // Code 0 (no colour) stands for K, as the colour table reads it.
  for (int c = 0; c <= ColourCount; ++c) {
    const std::uint8_t* coverage = LookupColour(c).planeCoverage;
    for (int w = 0; w < 256; ++w) MaskTable[w][c] = MasksForPen(w, coverage);
    for (int w = 1; w <= PatternWidth; ++w) {
      for (int p = 0; p < 3; ++p) {
        std::uint32_t mask = MaskTable[w][c].plane[p];
        for (int i = 0; i < w; ++i) {
          PatternRows[w][c][p][i] = static_cast<std::uint16_t>(mask);
          mask = ((mask << 1) | (mask >> (w - 1))) & LowBits(w);
        }
      }
    }
  }
}

namespace {

// PenStamp for a pen of at most 16 dots whose square lies within the row's
// columns: every row is ORed in place from its pattern.
void StampWithinRow(const BandBitmap& band, std::int32_t row, std::int32_t column, int w,
                    const std::uint16_t (*pattern)[PatternWidth]) {
  const int first = column >> 3, shift = column & 7;
  const int bytes = (shift + w + 7) >> 3;  // 1 to 3
  for (int i = 0; i < w; ++i, ++row) {
    if (row < 0 || row < band.firstRow || row > band.lastRow) continue;
    const int bandRow = static_cast<int>(row - band.firstRow);
    for (int p = 0; p < 3; ++p) {
      const std::uint32_t mask = pattern[p][i];
      if (mask == 0) continue;
      // Bit w-1 of the mask to bit 31 - shift of a window over three bytes.
      const std::uint32_t window = (mask << (32 - w)) >> shift;
      unsigned char* bytesOut = BandRow(band, p, bandRow) + first;
      bytesOut[0] |= static_cast<unsigned char>(window >> 24);
      if (bytes > 1) bytesOut[1] |= static_cast<unsigned char>(window >> 16);
      if (bytes > 2) bytesOut[2] |= static_cast<unsigned char>(window >> 8);
    }
  }
}

}  // namespace

void PenStamp(const BandBitmap& band, std::int32_t row, std::int32_t column, const StampMasks& masks) {
  const int w = masks.width;
  if (w <= 0) return;
  // Masks wider than 32 bits cannot be patterned; such pens are solid.
  const int bits = w < 32 ? w : 32;
  std::uint32_t m[3] = {masks.plane[0], masks.plane[1], masks.plane[2]};
  const std::uint32_t all = LowBits(bits);
  for (int i = 0; i < w; ++i, ++row) {
    if (row >= 0 && row >= band.firstRow && row <= band.lastRow) {
      const int bandRow = static_cast<int>(row - band.firstRow);
      for (int p = 0; p < 3; ++p) {
        if (m[p] == 0) continue;
        unsigned char* bytes = BandRow(band, p, bandRow);
        if (w <= 32) {
          OrMask(bytes, column, m[p], w);
        } else {
          for (int part = 0; part < w; part += 32) {
            const int width = w - part < 32 ? w - part : 32;
            OrMask(bytes, column + part, LowBits(width), width);
          }
        }
      }
    }
    for (std::uint32_t& mask : m) mask = ((mask << 1) | (mask >> (bits - 1))) & all;
  }
}

void DrawDeskJetVector(const PlotVector& v, const BandBitmap& band) {
  const int w = v.thickness;
  const int colour = v.colour <= ColourCount ? v.colour : 0;
  const StampMasks& masks = MaskTable[w][colour];
  // Most stamps lie within the row: they take the made-ahead pattern.
  auto stamp = [&](std::int32_t row, std::int32_t column) {
    if (w <= PatternWidth && column >= 0 && column + w <= RowDots)
      StampWithinRow(band, row, column, w, PatternRows[w][colour]);
    else
      PenStamp(band, row, column, masks);
  };
  std::int32_t x = v.x1, y = v.y1;
  std::int32_t dx = std::abs(std::int32_t(v.x2) - v.x1), dy = std::abs(std::int32_t(v.y2) - v.y1);
  const std::int32_t sx = v.x2 > v.x1 ? 1 : (v.x2 < v.x1 ? -1 : 0);
  const std::int32_t sy = v.y2 > v.y1 ? 1 : (v.y2 < v.y1 ? -1 : 0);
  const bool steep = dy > dx;
  if (steep) std::swap(dx, dy);
  std::int32_t err = 2 * dy - dx;
  std::int32_t lastX = x - w, lastY = y - w;  // the first point is always stamped
  for (std::int32_t i = 1; i <= dx; ++i) {
    if (x > band.lastRow) break;  // the walk has left the band downwards
    if (std::abs(x - lastX) >= w || std::abs(y - lastY) >= w) {
      stamp(x, y);
      lastX = x;
      lastY = y;
    }
    while (err >= 0) {
      if (steep)
        x += sx;
      else
        y += sy;
      err -= 2 * dx;
    }
    if (steep)
      y += sy;
    else
      x += sx;
    err += 2 * dy;
  }
  if (std::abs(x - lastX) >= w || std::abs(y - lastY) >= w) stamp(x, y);
}
