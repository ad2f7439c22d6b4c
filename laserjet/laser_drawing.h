// The LaserJet page raster: a page point (x, y) in plotter units lies in
// raster row round(0.295 x + 112) and column round(0.295 y), so the plot's
// x axis runs down the page. Lines are drawn with Bresenham's walk and a
// solid square pen stamped at every step.
#pragma once
#include <cstdint>

#include "hpgl/hpgl.h"
#include "print/band_bitmap.h"

// Page coordinates are 16-bit plotter units (the extent's start value
// 65535 included), so the results stay far inside 32 bits. Inline: the
// line sinks take four of them for every dot and draw.
inline std::int32_t LaserRow(std::int32_t x) { return RoundToInt32(0.295 * x + 112); }
inline std::int32_t LaserColumn(std::int32_t y) { return RoundToInt32(0.295 * y); }

// LaserRow and LaserColumn of every 16-bit plotter unit (a rounded page
// point's), made on first use, for the line sinks' four a dot or draw.
struct LaserUnitTable {
  std::int16_t row[65536], column[65536];  // at u + 32768
};
const LaserUnitTable& LaserUnits();
inline std::int32_t LaserRowOfUnit(const LaserUnitTable& units, std::int16_t x) { return units.row[x + 32768]; }
inline std::int32_t LaserColumnOfUnit(const LaserUnitTable& units, std::int16_t y) { return units.column[y + 32768]; }

// The t x t square with its top-left dot at (row, column), limited to the
// band, to rows not above the page and to columns 0..2279. Nothing for a
// thickness of 0 or less.
void StampSquare(const BandBitmap& band, std::int32_t row, std::int32_t column, int t);
// The line from (r0, c0) to (r1, c1), r0 <= r1, stamped at every step and at
// its end. With stopBelowBand the walk ends, before stamping, once it has
// left the band downwards (the final stamp still follows and sets nothing).
void DrawLaserLine(const BandBitmap& band, std::int32_t r0, std::int32_t c0, std::int32_t r1, std::int32_t c1, int t,
                   bool stopBelowBand);
