// Drawing the DeskJet page into its three-plane band: every vector is walked
// from its first end and stamped with a square pen whose width is the pen's
// thickness in dots, at intervals of that width. A colour that uses a
// fraction of a primary sets only that fraction of the pen's dots in the
// plane, in a diagonal pattern.
#pragma once
#include <cstdint>

#include "print/band_bitmap.h"
#include "print/vector_store.h"

// The three plane masks of one pen: for cyan, magenta and yellow the n
// lowest bits set, n = round(width x coverage / 4); bit width-1 is the
// square's left column.
struct StampMasks {
  std::uint32_t plane[3];
  int width;
};
StampMasks MasksForPen(int width, const std::uint8_t coverage[3]);

// The masks of every thickness (0..255) and colour code, made once from
// the colour table's plane coverages (quarters of the pen width) before the
// band loop, so that a vector only looks its masks up.
void PrepareStampMasks();

// Sets the width x width square whose top-left dot is (row, column),
// restricted to the band, to rows not above the page and to columns
// 0..2279. Each row of the square turns the masks left by one bit.
void PenStamp(const BandBitmap& band, std::int32_t row, std::int32_t column, const StampMasks& masks);
// The part of the vector inside the band; the walk stops when it leaves the
// band downwards.
void DrawDeskJetVector(const PlotVector& v, const BandBitmap& band);
