// The LaserJet pen square against a dot-by-dot reference: inside the band
// and the row, and clipped at every edge of both.
#include "laser_drawing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "../platform/memory.h"

namespace {

// The square dot by dot: rows of the band not above the page, columns of
// the row.
void ReferenceSquare(const BandBitmap& band, int row, int column, int t) {
  for (int r = row; r < row + t; ++r) {
    if (r < 0 || r < band.firstRow || r > band.lastRow) continue;
    for (int c = column; c < column + t; ++c)
      if (c >= 0 && c < RowDots)
        BandRow(band, 0, r - band.firstRow)[c / 8] |= static_cast<unsigned char>(0x80 >> (c % 8));
  }
}

TEST(LaserSquare, SetsExactlyTheDotsOfTheSquareInsideBandAndRow) {
  SetMemoryLimit(0);
  BandBitmap band, reference;
  ASSERT_TRUE(AllocateBandUpTo(band, 2));
  ASSERT_TRUE(AllocateBandUpTo(reference, 2));
  std::mt19937 random(5);
  // Rows and columns around the band and the row's ends; pens from none to
  // wider than the two-byte rows, and the widest.
  std::uniform_int_distribution<int> row(-20, 420), column(-12, 2290), thickness(-1, 14), rare(0, 30);
  for (int trial = 0; trial < 20000; ++trial) {
    for (BandBitmap* b : {&band, &reference}) {
      ClearBand(*b);
      b->firstRow = trial % 2 == 0 ? 300 : -5;  // also a band above the page
      b->lastRow = b->firstRow + b->bandRows - 1;
    }
    const int r = band.firstRow + row(random), c = column(random);
    const int t = rare(random) == 0 ? 255 : thickness(random);
    StampSquare(band, r, c, t);
    ReferenceSquare(reference, r, c, t);
    for (int j = 0; j < band.bandRows; ++j)
      ASSERT_EQ(std::memcmp(BandRow(band, 0, j), BandRow(reference, 0, j), RowBytes), 0)
          << "square (" << r << "," << c << ") of " << t << ", band row " << j;
  }
  FreeBand(band);
  FreeBand(reference);
}

}  // namespace
