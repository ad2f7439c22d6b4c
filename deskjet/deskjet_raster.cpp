#include "deskjet/deskjet_raster.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "deskjet/pen_table.h"

namespace {

StampMasks MaskTable[256][ColourCount + 1];

// For pens up to 16 dots, each row of the square's pattern made ahead (the
// plane masks already turned for that row), so that a stamp only ORs.
constexpr int PatternWidth = 16;
std::uint16_t PatternRows[PatternWidth + 1][ColourCount + 1][3][PatternWidth];

// The same rows laid over the row's bytes for each of the eight places of
// the square's left column within its byte: the three bytes a row of up to
// 16 dots covers, as they lie in memory, and a fourth that stays 0, so that
// a stamp ORs one 32-bit word per row and plane. Planes the colour leaves
// untouched are not listed.
struct StampWords {
  std::uint32_t rows[3][PatternWidth];
  int planes[3];
  int planeCount;
};
StampWords WordTable[PatternWidth + 1][ColourCount + 1][8];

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
      for (int shift = 0; shift < 8; ++shift) {
        StampWords& words = WordTable[w][c][shift];
        words.planeCount = 0;
        for (int p = 0; p < 3; ++p) {
          if (MaskTable[w][c].plane[p] != 0) words.planes[words.planeCount++] = p;
          for (int i = 0; i < w; ++i) {
            // Bit w-1 of the row's mask to bit 31 - shift of the window.
            const std::uint32_t window = (static_cast<std::uint32_t>(PatternRows[w][c][p][i]) << (32 - w)) >> shift;
            const unsigned char bytes[4] = {static_cast<unsigned char>(window >> 24),
                                            static_cast<unsigned char>(window >> 16),
                                            static_cast<unsigned char>(window >> 8), 0};
            std::memcpy(&words.rows[p][i], bytes, sizeof bytes);
          }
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

// A whole square inside one block of the band: each row and plane is one
// 32-bit OR of its made-ahead word.
void StampInsideBlock(const BandBitmap& band, std::int32_t row, std::int32_t column, int w,
                      const StampWords& words) {
  const int bandRow = static_cast<int>(row - band.firstRow);
  const std::size_t offset =
      static_cast<std::size_t>(bandRow % BandBlockRows) * RowBytes + static_cast<std::size_t>(column >> 3);
  const int block = bandRow / BandBlockRows;
  for (int n = 0; n < words.planeCount; ++n) {
    const int p = words.planes[n];
    unsigned char* at = band.blocks[p * band.blocksPerPlane + block] + offset;
    const std::uint32_t* word = words.rows[p];
    for (int i = 0; i < w; ++i, at += RowBytes) {
      std::uint32_t bytes;
      std::memcpy(&bytes, at, sizeof bytes);
      bytes |= word[i];
      std::memcpy(at, &bytes, sizeof bytes);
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
  if (w == 0) return;  // a stamp of no width sets nothing
  const int colour = v.colour <= ColourCount ? v.colour : 0;
  const StampMasks& masks = MaskTable[w][colour];
  auto stamp = [&](std::int32_t row, std::int32_t column) {
    if (w <= PatternWidth && column >= 0 && column + w <= RowDots) {
      // Most squares lie inside one block and leave room for a 32-bit
      // word in the row; the others are set byte by byte.
      const std::int32_t bandRow = row - band.firstRow;
      if (row >= 0 && bandRow >= 0 && row + w - 1 <= band.lastRow && bandRow % BandBlockRows + w <= BandBlockRows &&
          (column >> 3) + 4 <= RowBytes)
        StampInsideBlock(band, row, column, w, WordTable[w][colour][column & 7]);
      else
        StampWithinRow(band, row, column, w, PatternRows[w][colour]);
    } else {
      PenStamp(band, row, column, masks);
    }
  };
  // The Bresenham walk moves the major coordinate one dot a step and the
  // minor one at most one dot, so the test "moved w dots since the last
  // stamp" passes exactly every w steps: the stamps fall on steps 0, w, 2w,
  // ... up to the walk's length, the last end included when the length is
  // a multiple of w. After k steps the minor coordinate has moved
  // floor((2 k minor + major) / (2 major)) dots; that fraction is followed
  // from stamp to stamp as a quotient and a remainder.
  const std::int32_t rows = std::abs(std::int32_t(v.x2) - v.x1), columns = std::abs(std::int32_t(v.y2) - v.y1);
  const std::int32_t sx = v.x2 > v.x1 ? 1 : (v.x2 < v.x1 ? -1 : 0);
  const std::int32_t sy = v.y2 > v.y1 ? 1 : (v.y2 < v.y1 ? -1 : 0);
  const bool rowsMajor = rows >= columns;
  const std::int64_t major = rowsMajor ? rows : columns, minor = rowsMajor ? columns : rows;
  const std::int64_t denominator = 2 * major;
  const std::int64_t step = 2 * std::int64_t(w) * minor;
  const std::int64_t stepQuotient = major > 0 ? step / denominator : 0;
  const std::int64_t stepRemainder = major > 0 ? step % denominator : 0;
  std::int64_t moved = 0, remainder = major;  // floor(major / 2 major) = 0
  for (std::int64_t k = 0; k <= major; k += w) {
    const std::int32_t x = v.x1 + sx * static_cast<std::int32_t>(rowsMajor ? k : moved);
    const std::int32_t y = v.y1 + sy * static_cast<std::int32_t>(rowsMajor ? moved : k);
    // The walk has left the band downwards; the rest lies below it too.
    if (x > band.lastRow) break;
    stamp(x, y);
    moved += stepQuotient;
    remainder += stepRemainder;
    if (remainder >= denominator) {
      remainder -= denominator;
      ++moved;
    }
  }
}
