/*
 * Places a plot on the page and turns its page points into 16-bit segments and a plot size. An
 * extent is reset first, then widened by segments from RoundSegment, and PlotSizeLine reports it
 * in cm. The size is therefore that of the rounded points, not of the exact ones.
 */
#include "frontend/page_mapping.h"

#include <cmath>

#include "platform/format.h"

void PlacementTransform(double scale, double rotation, double originX, double originY, Transform3& transform) {
  Transform3 scaling, turn, translation, turned;
  SetLinear(scaling, scale, scale, 0, 0);
  const double theta = rotation * (-TypedAnglePi) / 180;
  SetRotation(turn, std::cos(theta), std::sin(theta));
  SetTranslation(translation, -UnitsPerCm * originX, -UnitsPerCm * originY);
  // Scaling goes in first and the translation last, so the origin in cm is neither scaled nor
  // turned.
  MultiplyTransforms(turn, scaling, turned);
  MultiplyTransforms(translation, turned, transform);
}

// The negated first test also catches NaN, which gives 0. The bounds agree with the rounding:
// 32766.5 would become 32767 anyway.
std::int16_t RoundToPageUnit(double value) {
  // Beyond the 16-bit range (and NaN) first: the rest is a plain rounding.
  if (!(value < 32766.5)) return std::isnan(value) ? 0 : 32767;
  if (!(value > -32767.5)) return -32768;
  return static_cast<std::int16_t>(RoundToInt32(value));
}

PageSegment RoundSegment(const SinkPage& page, int kind) {
  PageSegment s{};
  s.x1 = RoundToPageUnit(page.toX);
  s.y1 = RoundToPageUnit(page.toY);
  if (kind == SinkDraw) {
    s.x0 = RoundToPageUnit(page.fromX);
    s.y0 = RoundToPageUnit(page.fromY);
  } else {
    s.x0 = s.x1;
    s.y0 = s.y1;
  }
  // Whole ends change places, so y0 may still be greater than y1.
  if (s.x0 > s.x1) {
    std::swap(s.x0, s.x1);
    std::swap(s.y0, s.y1);
  }
  return s;
}

void ResetExtent(PlotExtent& extent) { extent = {65535, 65535, 0, 0}; }

void WidenExtent(PlotExtent& extent, const PageSegment& s) {
  if (s.x1 > extent.maxX) extent.maxX = s.x1;
  if (s.x0 < extent.minX) extent.minX = s.x0;
  for (std::int32_t y : {std::int32_t(s.y0), std::int32_t(s.y1)}) {
    if (y > extent.maxY) extent.maxY = y;
    if (y < extent.minY) extent.minY = y;
  }
}

namespace {

// The size of one axis in cm. An axis that saw nothing (maximum below the
// minimum) gives the 16-bit difference it always gave.
double AxisCm(std::int32_t min, std::int32_t max) {
  std::int32_t span = max - min;
  // An untouched extent gives 0 - 65535 = -65535, whose low 16 bits are 1.
  if (span < 0) span &= 0xFFFF;
  return span / UnitsPerCm;
}

}  // namespace

std::string PlotSizeLine(const PlotExtent& e) {
  return "Plot (Width,Height) = (" + FormatReal(AxisCm(e.minY, e.maxY), 5, 2) + "," +
         FormatReal(AxisCm(e.minX, e.maxX), 5, 2) + ") cm.";
}
