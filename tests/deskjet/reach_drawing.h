// A one-plane drawing for the band loops' tests, as the LaserJet bands hold
// it: a dot per vector on every row of its reach inside the band, in the
// column of its y1, so that the rows each band got and their clipping show.
#pragma once
#include <algorithm>
#include <cstdint>

#include "print/band_bitmap.h"
#include "print/vector_store.h"

inline void DrawReach(const PlotVector& v, const BandBitmap& band) {
  const std::int32_t top = std::max<std::int32_t>({v.x1, band.firstRow, 0});
  const std::int32_t bottom = std::min(VectorLastRow(v), band.lastRow);
  const int column = (v.y1 % RowDots + RowDots) % RowDots;
  for (std::int32_t r = top; r <= bottom; ++r)
    BandRow(band, 0, static_cast<int>(r - band.firstRow))[column / 8] |=
        static_cast<unsigned char>(0x80 >> (column % 8));
}
