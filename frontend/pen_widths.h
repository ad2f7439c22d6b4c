// The printers' pens drawn at their HP-GL/2 widths: a pen is at least as
// wide as the width PW gave it, in dots of 300 per inch, and never thinner
// than the thickness the job dialog gave it.
#pragma once
#include <algorithm>

#include "hpgl/hpgl.h"

constexpr double PrinterDotsPerMm = 300 / 25.4;
// The widest pen a stored vector carries (its thickness is 8 bits).
constexpr int WidestPrinterPen = 255;

// The thickness in dots of a pen with the dialog's thickness and the width
// in mm (0, no width given, leaves the thickness as it is).
inline int WidenedThickness(int thickness, double widthMm) {
  if (!(widthMm > 0)) return thickness;  // the usual case: no PW
  const double dots = RoundHalfAway(widthMm * PrinterDotsPerMm);
  const int width = dots >= WidestPrinterPen ? WidestPrinterPen : static_cast<int>(dots);
  return std::max(thickness, width);
}
