// The LaserJet pen square against a dot-by-dot reference: inside the band
// and the row, and clipped at every edge of both.
#include "laserjet/laser_drawing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/memory.h"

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

// The line as it is described: Bresenham's walk from (r0, c0) with the
// reference square at every step and at the end.
void ReferenceLine(const BandBitmap& band, int r0, int c0, int r1, int c1, int t) {
  int r = r0, c = c0, dr = std::abs(r1 - r0), dc = std::abs(c1 - c0);
  const int sr = (r1 > r0) - (r1 < r0), sc = (c1 > c0) - (c1 < c0);
  const bool columnMajor = dc > dr;
  if (columnMajor) std::swap(dr, dc);
  int e = 2 * dc - dr;
  for (int i = 0; i < dr; ++i) {
    ReferenceSquare(band, r, c, t);
    while (e >= 0) {
      (columnMajor ? r : c) += columnMajor ? sr : sc;
      e -= 2 * dr;
    }
    (columnMajor ? c : r) += columnMajor ? sc : sr;
    e += 2 * dc;
  }
  ReferenceSquare(band, r, c, t);
}

TEST(LaserLine, SetsTheDotsOfASquareAtEveryStep) {
  // Lines of every slope down and up the page, short and long, crossing
  // the band's edges (a band above the page too) and both ends of the row,
  // with pens from none to the widest, those down the page drawn with and
  // without the stop below the band: the dots of the squares inside the
  // band.
  SetMemoryLimit(0);
  BandBitmap band, reference;
  ASSERT_TRUE(AllocateBandUpTo(band, 2));
  ASSERT_TRUE(AllocateBandUpTo(reference, 2));
  std::mt19937 random(17);
  std::uniform_int_distribution<int> row(-300, 700), column(-40, 2320), length(0, 90), thickness(-1, 12), rare(0, 40);
  for (int trial = 0; trial < 20000; ++trial) {
    if (trial % 500 == 0) {
      for (int j = 0; j < band.bandRows; ++j)
        ASSERT_EQ(std::memcmp(BandRow(band, 0, j), BandRow(reference, 0, j), RowBytes), 0)
            << "band row " << j << " before trial " << trial;
      for (BandBitmap* b : {&band, &reference}) {
        ClearBand(*b);
        b->firstRow = trial % 1000 == 0 ? 200 : -50;
        b->lastRow = b->firstRow + b->bandRows - 1;
      }
    }
    const int r0 = band.firstRow + row(random), c0 = column(random);
    const int reach = trial % 8 == 0 ? 900 : length(random);
    std::uniform_int_distribution<int> offset(-reach, reach);
    const int r1 = r0 + offset(random), c1 = c0 + offset(random);
    const int t = rare(random) == 0 ? 255 : thickness(random);
    // The stop below the band is for lines down the page.
    DrawLaserLine(band, r0, c0, r1, c1, t, trial % 3 == 0 && r0 <= r1);
    if (t > 0) ReferenceLine(reference, r0, c0, r1, c1, t);
  }
  FreeBand(band);
  FreeBand(reference);
}

// Lines along one row, as every chord of a solid fill is: the same dots as
// the walk's squares, in and around the band and across both ends of the
// row, either way along it.
TEST(LaserLine, AlongOneRowSetsTheDotsOfTheWalk) {
  SetMemoryLimit(0);
  BandBitmap band, reference;
  ASSERT_TRUE(AllocateBandUpTo(band, 2));
  ASSERT_TRUE(AllocateBandUpTo(reference, 2));
  std::mt19937 random(23);
  std::uniform_int_distribution<int> row(-30, 430), column(-40, 2320), length(-2400, 2400), thickness(-1, 14),
      rare(0, 40);
  for (int trial = 0; trial < 5000; ++trial) {
    for (BandBitmap* b : {&band, &reference}) {
      ClearBand(*b);
      b->firstRow = trial % 2 == 0 ? 190 : -20;  // rows that cross a block's end, a band above the page
      b->lastRow = b->firstRow + b->bandRows - 1;
    }
    const int r = band.firstRow + row(random), c0 = column(random), c1 = c0 + length(random);
    const int t = rare(random) == 0 ? 255 : thickness(random);
    DrawLaserLine(band, r, c0, r, c1, t, trial % 3 == 0);
    if (t > 0) ReferenceLine(reference, r, c0, r, c1, t);
    for (int j = 0; j < band.bandRows; ++j)
      ASSERT_EQ(std::memcmp(BandRow(band, 0, j), BandRow(reference, 0, j), RowBytes), 0)
          << "row " << r << " from " << c0 << " to " << c1 << " of " << t << ", band row " << j;
  }
  FreeBand(band);
  FreeBand(reference);
}

}  // namespace
