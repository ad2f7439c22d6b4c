// The first step of every composing program's line sink: a sink call is
// ignored without a pen (pen 0 and below), and otherwise its point and the
// pen position are made absolute and placed on the page with the current
// file's PageTransform. The printing programs then round the page points to
// whole plotter units and keep the plot's extent.
#pragma once
#include <cstdint>
#include <string>

#include "hpgl/hpgl.h"

// The placement of a file on the page as the job dialog gives it (scale a
// fraction of full size, rotation in degrees counter-clockwise, origin in
// cm): file plotter units to page plotter units.
void PlacementTransform(double scale, double rotation, double originX, double originY, Transform3& transform);

// The two page points of one sink call, in plotter units (reals).
struct SinkPage {
  double fromX, fromY;  // the pen position: the start of a draw
  double toX, toY;      // the point of the call
};

// False when no pen is selected: the call must then be ignored entirely.
inline bool MapToPage(double x, double y, SinkPage& page) {
  if (Plotter.penNumber <= 0) return false;
  ApplyTransform(x + Plotter.windowCentreX, y + Plotter.windowCentreY, PageTransform, page.toX, page.toY);
  ApplyTransform(Plotter.penX + Plotter.windowCentreX, Plotter.penY + Plotter.windowCentreY, PageTransform,
                 page.fromX, page.fromY);
  return true;
}

// To the nearest whole plotter unit, halves away from zero, held in signed
// 16 bits: a page point beyond -32768..32767 stays at the limit rather than
// wrapping to the far side of the page.
std::int16_t RoundToPageUnit(double value);

// The rounded segment of a dot (the point twice) or a draw (pen position to
// point), its ends swapped so that x0 <= x1.
struct PageSegment {
  std::int16_t x0, y0, x1, y1;
};
PageSegment RoundSegment(const SinkPage& page, int kind);

// The extent of a pass's rounded page coordinates. Kept signed and wide, so
// that a plot reaching above or left of the page origin keeps its true
// minimum. It starts as an unsigned 16-bit extent would (minima 65535,
// maxima 0), and an empty pass reports those values.
struct PlotExtent {
  std::int32_t minX, minY, maxX, maxY;
};
void ResetExtent(PlotExtent& extent);
void WidenExtent(PlotExtent& extent, const PageSegment& segment);
// "Plot (Width,Height) = (w,h) cm.": width from y, height from x.
std::string PlotSizeLine(const PlotExtent& extent);
