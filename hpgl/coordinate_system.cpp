#include "hpgl/coordinate_system.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "hpgl/input_reader.h"
#include "hpgl/interpreter.h"
#include "hpgl/numbers.h"
#include "hpgl/plot_frame.h"

namespace {

bool QuarterTurned() { return Plotter.rotation == 90 || Plotter.rotation == 270; }

}  // namespace

double RotatedPageWidth() {
  const PlotFrame frame = CurrentPlotFrame();
  return QuarterTurned() ? frame.height : frame.width;
}
double RotatedPageHeight() {
  const PlotFrame frame = CurrentPlotFrame();
  return QuarterTurned() ? frame.width : frame.height;
}

// The rotated system's origin lies on the page corner that is its lower
// left: (width, 0) at 90 degrees, (width, height) at 180, (0, height) at 270.
void RotatedToPage(double x, double y, double& pageX, double& pageY) {
  const PlotFrame frame = CurrentPlotFrame();
  const double w = frame.width, h = frame.height;
  switch (Plotter.rotation) {
    case 90: pageX = w - y; pageY = x; return;
    case 180: pageX = w - x; pageY = h - y; return;
    case 270: pageX = y; pageY = h - x; return;
    default: pageX = x; pageY = y; return;
  }
}

void PageToRotated(double pageX, double pageY, double& x, double& y) {
  const PlotFrame frame = CurrentPlotFrame();
  const double w = frame.width, h = frame.height;
  switch (Plotter.rotation) {
    case 90: x = pageY; y = w - pageX; return;
    case 180: x = w - pageX; y = h - pageY; return;
    case 270: x = h - pageY; y = pageX; return;
    default: x = pageX; y = pageY; return;
  }
}

void MapRotatedUserPoint(double x, double y, bool relative, double& outX, double& outY) {
  const PlotterState& s = Plotter;
  if (relative) {
    double dx, dy;
    RotateStep(x * s.userFactorX, y * s.userFactorY, dx, dy);
    outX = s.penX + dx;
    outY = s.penY + dy;
  } else {
    double pageX, pageY;
    RotatedToPage(x * s.userFactorX + s.userOffsetX, y * s.userFactorY + s.userOffsetY, pageX, pageY);
    outX = pageX - s.windowCentreX;
    outY = pageY - s.windowCentreY;
  }
}

void DefaultScalingPoints(std::int16_t& p1X, std::int16_t& p1Y, std::int16_t& p2X, std::int16_t& p2Y) {
  const PlotFrame frame = CurrentPlotFrame();
  if (Plotter.rotation == 0) {
    p1X = frame.p1X;
    p1Y = frame.p1Y;
    p2X = frame.p2X;
    p2Y = frame.p2Y;
    return;
  }
  // The same two points of the page, named by the corners they now are.
  double ax, ay, bx, by;
  PageToRotated(frame.p1X, frame.p1Y, ax, ay);
  PageToRotated(frame.p2X, frame.p2Y, bx, by);
  p1X = TruncateToInt16(std::min(ax, bx));
  p1Y = TruncateToInt16(std::min(ay, by));
  p2X = TruncateToInt16(std::max(ax, bx));
  p2Y = TruncateToInt16(std::max(ay, by));
}

void SetDefaultWindow() {
  SetWindow(0, 0, static_cast<std::int16_t>(ClampToInt16(RotatedPageWidth())),
            static_cast<std::int16_t>(ClampToInt16(RotatedPageHeight())));
  Plotter.windowIsDefault = true;
}

void SetScalingPoints(std::int16_t p1X, std::int16_t p1Y, std::int16_t p2X, std::int16_t p2Y) {
  PlotterState& s = Plotter;
  s.p1X = p1X;
  s.p1Y = p1Y;
  s.p2X = p2X;
  s.p2Y = p2Y;
  if (PassThroughActive())
    PassThroughWrite("IP" + std::to_string(s.p1X) + "," + std::to_string(s.p1Y) + "," +
                     std::to_string(s.p2X) + "," + std::to_string(s.p2Y) + ";");
  double spanX = double(s.p2X) - s.p1X, spanY = double(s.p2Y) - s.p1Y;
  if (s.relativeSize) {
    s.previousCharWidth = s.charWidth;
    s.previousCharHeight = s.charHeight;
    s.charWidth = spanX * 0.01 * s.relativeCharWidth;
    s.charHeight = spanY * 0.01 * s.relativeCharHeight;
    // The carriage keeps its distance on the paper; a zero size leaves it.
    if (s.charWidth != 0) s.carriageX = s.previousCharWidth * s.carriageX / s.charWidth;
    if (s.charHeight != 0) s.carriageY = s.previousCharHeight * s.carriageY / s.charHeight;
  }
  if (s.relativeDirection) {
    s.directionRun = spanX * 0.01 * s.relativeRun;
    s.directionRise = spanY * 0.01 * s.relativeRise;
    double length = std::sqrt(s.directionRun * s.directionRun + s.directionRise * s.directionRise);
    if (length > 0 && std::isfinite(length)) {
      s.directionCos = s.directionRun / length;
      s.directionSin = s.directionRise / length;
    }
  }
}

void RotateCoordinateSystem(std::int16_t angle) {
  PlotterState& s = Plotter;
  s.rotation = angle;
  // The window moves on the page and the pen stays: SetWindow shifts the
  // centred positions by the move of the window's centre.
  if (s.windowIsDefault)
    SetDefaultWindow();
  else
    SetWindow(s.windowXMin, s.windowYMin, s.windowXMax, s.windowYMax);
}

void HandleRotate() {
  SkipToParameter();
  int angle = 0;
  if (NumberFollows()) {
    angle = TruncateToInt16(ReadNumber()) % 360;
    SkipToLetterUnlessAtInstruction();
    if (angle < 0) angle += 360;
    // Only quarter turns exist; any other angle leaves the system as it is.
    if (angle % 90 != 0) return;
  }
  RotateCoordinateSystem(static_cast<std::int16_t>(angle));
}

void HandleInputRelative() {
  PlotterState& s = Plotter;
  SkipToParameter();
  std::int16_t p1X, p1Y, p2X, p2Y;
  if (!NumberFollows()) {
    DefaultScalingPoints(p1X, p1Y, p2X, p2Y);
    SetScalingPoints(p1X, p1Y, p2X, p2Y);
    return;
  }
  double percent[4];
  int count = 0;
  while (count < 4 && NumberFollows()) {
    percent[count++] = ReadNumber();
    if (!AtInstruction()) SkipToParameter();
  }
  SkipToLetterUnlessAtInstruction();  // values beyond the fourth
  // Points come in pairs: a lone P1 x (or P2 x) without its y is dropped.
  count -= count % 2;
  if (count == 0) return;
  // Per cent of the hard-clip limits, from their lower-left corner, which
  // is the rotated system's origin, to the nearest plotter unit.
  const double width = RotatedPageWidth(), height = RotatedPageHeight();
  p1X = TruncateToInt16(RoundHalfAway(width * percent[0] / 100));
  p1Y = TruncateToInt16(RoundHalfAway(height * percent[1] / 100));
  if (count == 4) {
    p2X = TruncateToInt16(RoundHalfAway(width * percent[2] / 100));
    p2Y = TruncateToInt16(RoundHalfAway(height * percent[3] / 100));
  } else {
    // P1 alone: P2 keeps its distance from P1.
    p2X = TruncateToInt16(double(p1X) + (double(s.p2X) - s.p1X));
    p2Y = TruncateToInt16(double(p1Y) + (double(s.p2Y) - s.p1Y));
  }
  SetScalingPoints(p1X, p1Y, p2X, p2Y);
}
