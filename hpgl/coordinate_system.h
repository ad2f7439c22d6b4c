// The coordinate system on the plot's frame (CurrentPlotFrame: the page's
// hard-clip limits and default scaling points, in its own unrotated plotter
// units) as RO turns it. Instructions work in the turned system; positions
// are kept in the page's centred frame, which the sinks expect, so a turned
// point is put onto the page once, when it is mapped.
//
// RO turns the coordinate system counter-clockwise by 90, 180 or 270 degrees
// and moves its origin to the lower-left corner of the turned page. P1, P2
// and a window set by IW keep their coordinates and so turn with the system;
// the default window stays the whole page; the pen stays where it is on the
// page. IN turns the system back to 0.
#pragma once
#include <cstdint>

#include "hpgl/plotter_state.h"

// The page in the rotated system: its size along the rotated x and y.
double RotatedPageWidth();
double RotatedPageHeight();

// A point of the rotated system to the page's unrotated plotter units, and
// back; and a step (a difference of two points), which only turns.
void RotatedToPage(double x, double y, double& pageX, double& pageY);
void PageToRotated(double pageX, double pageY, double& x, double& y);
inline void RotateStep(double dx, double dy, double& outX, double& outY) {
  switch (Plotter.rotation) {
    case 90: outX = -dy; outY = dx; return;
    case 180: outX = -dx; outY = -dy; return;
    case 270: outX = dy; outY = -dx; return;
    default: outX = dx; outY = dy; return;
  }
}

// A coordinate pair as PA (absolute) or PR (relative) reads it, in user
// units, to the centred frame. Unrotated it is the plain scaling of the
// user units; the rotated case is out of line.
[[gnu::always_inline]] inline void MapUnrotatedUserPoint(double x, double y, bool relative, double& outX,
                                                         double& outY) {
  const PlotterState& s = Plotter;
  if (relative) {
    outX = s.penX + x * s.userFactorX;
    outY = s.penY + y * s.userFactorY;
  } else {
    outX = x * s.userFactorX + s.userOffsetX - s.windowCentreX;
    outY = y * s.userFactorY + s.userOffsetY - s.windowCentreY;
  }
}
void MapRotatedUserPoint(double x, double y, bool relative, double& outX, double& outY);
inline void MapUserPoint(double x, double y, bool relative, double& outX, double& outY) {
  if (Plotter.rotation != 0)
    MapRotatedUserPoint(x, y, relative, outX, outY);
  else
    MapUnrotatedUserPoint(x, y, relative, outX, outY);
}

// P1 and P2 of IN, IP and IR without parameters, in the rotated system:
// the page's default points, lower-left and upper-right as the system sees
// them.
void DefaultScalingPoints(std::int16_t& p1X, std::int16_t& p1Y, std::int16_t& p2X, std::int16_t& p2Y);
// The window of DF, IN and IW without parameters: the whole page.
void SetDefaultWindow();
// New P1 and P2 (IP, IR): echoed to the HP-GL output as IP, and the
// relative character size and direction follow them.
void SetScalingPoints(std::int16_t p1X, std::int16_t p1Y, std::int16_t p2X, std::int16_t p2Y);
// The coordinate system turned to 0, 90, 180 or 270 degrees.
void RotateCoordinateSystem(std::int16_t angle);

void HandleRotate();         // RO
void HandleInputRelative();  // IR
