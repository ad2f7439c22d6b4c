// Where a converted plot lands on its picture: the picture's size and the
// scale and offset from page plotter units (0.025 mm, y up) to the
// picture's device units (points for PDF, SVG and EPS, pixels for PNG;
// y down).
#pragma once

#include "convert/convert_options.h"

// A rectangle of page plotter units; empty while minX > maxX.
struct UnitBox {
  double minX = 1, minY = 1, maxX = 0, maxY = 0;
};
inline bool IsEmpty(const UnitBox& box) { return box.minX > box.maxX || box.minY > box.maxY; }
void WidenBox(UnitBox& box, double x, double y);
void WidenBox(UnitBox& box, const UnitBox& other);

constexpr double UnitsPerMm = 40;
constexpr double PointsPerUnit = 72 / 25.4 / UnitsPerMm;

struct PageLayout {
  double widthPt = 0, heightPt = 0;  // the page
  int pixelWidth = 0, pixelHeight = 0;  // PNG only
  double deviceWidth = 0, deviceHeight = 0;
  double deviceUnitsPerPt = 1;  // 1, or pixels per point for PNG
  double scale = 0;    // device units per plotter unit
  double offsetX = 0;  // device x of plotter x 0
  double offsetY = 0;  // device y of plotter y 0 (y runs down)
};

// The facts of the counting pass that the layout needs.
struct DrawingFacts {
  UnitBox extent;     // every drawn point
  UnitBox scaling;    // the P1/P2 spans of the files
  double widestPenMm = 0;  // of the pens that drew
};

// Largest picture side in pixels (cairo's limit).
constexpr int MaxPixelSide = 32767;

// The true-size, fit and paper rules of the options for this kind. Empty
// error on success; a picture too large (or too small) to make is one.
std::string LayOutPage(const ConvertOptions& options, PictureKind kind, const DrawingFacts& facts,
                       PageLayout& layout);

inline double DeviceX(const PageLayout& layout, double x) { return layout.offsetX + layout.scale * x; }
inline double DeviceY(const PageLayout& layout, double y) { return layout.offsetY - layout.scale * y; }
