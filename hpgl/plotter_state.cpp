#include "hpgl/plotter_state.h"

#include <utility>

#include "hpgl/coordinate_system.h"
#include "hpgl/fills.h"
#include "hpgl/fonts.h"
#include "hpgl/line_patterns.h"
#include "hpgl/page_geometry.h"
#include "hpgl/pen_attributes.h"
#include "hpgl/polygons.h"

PlotterState Plotter{};

void BuildLabelTransform() {
  Transform3 scale, rotation, translation, rotated;
  SetLinear(scale, Plotter.charWidth / 4, Plotter.charHeight / 8, 0, 0);
  // The label direction is given in the coordinate system, which RO turns.
  double directionCos, directionSin;
  RotateStep(Plotter.directionCos, Plotter.directionSin, directionCos, directionSin);
  SetRotation(rotation, directionCos, -directionSin);
  SetTranslation(translation, -Plotter.labelOriginX, -Plotter.labelOriginY);
  MultiplyTransforms(rotation, scale, rotated);
  MultiplyTransforms(translation, rotated, Plotter.labelTransform);
}

void SetWindow(std::int16_t xMin, std::int16_t yMin, std::int16_t xMax, std::int16_t yMax) {
  PlotterState& s = Plotter;
  double oldCentreX = s.windowCentreX, oldCentreY = s.windowCentreY;
  s.windowXMin = xMin;
  s.windowYMin = yMin;
  s.windowXMax = xMax;
  s.windowYMax = yMax;
  s.windowIsDefault = false;
  double centreX = (double(xMin) + xMax) * 0.5, centreY = (double(yMin) + yMax) * 0.5;
  // A window whose minimum exceeds its maximum has a negative half size:
  // nothing is inside it, so nothing is drawn.
  double halfWidth = (double(xMax) - xMin) * 0.5, halfHeight = (double(yMax) - yMin) * 0.5;
  if (s.rotation != 0) {
    // The limits are in the turned system; the centred frame is the page's.
    RotatedToPage(centreX, centreY, s.windowCentreX, s.windowCentreY);
    if (s.rotation != 180) std::swap(halfWidth, halfHeight);
  } else {
    s.windowCentreX = centreX;
    s.windowCentreY = centreY;
  }
  s.windowHalfWidth = halfWidth;
  s.windowHalfHeight = halfHeight;
  // Added and subtracted in this order, not as one shift: the two differ in
  // the last bit, and that bit can decide a rounded page point.
  s.penX = s.penX + oldCentreX - s.windowCentreX;
  s.labelOriginX = s.labelOriginX + oldCentreX - s.windowCentreX;
  s.penY = s.penY + oldCentreY - s.windowCentreY;
  s.labelOriginY = s.labelOriginY + oldCentreY - s.windowCentreY;
}

void SetDefaults() {
  PlotterState& s = Plotter;
  s.relativePlot = false;
  s.relativeSize = true;
  s.relativeDirection = true;
  s.standardSet = s.alternateSet = s.currentSet = 0;
  s.alternateSelected = false;
  s.symbolMode = false;
  s.directionCos = 1;
  s.directionSin = 0;
  s.relativeCharWidth = 0.75;
  s.relativeCharHeight = 1.5;
  s.charWidth = (double(s.p2X) - s.p1X) * 0.01 * s.relativeCharWidth;
  s.charHeight = (double(s.p2Y) - s.p1Y) * 0.01 * s.relativeCharHeight;
  s.previousCharWidth = s.charWidth;
  s.previousCharHeight = s.charHeight;
  s.slant = 0;
  s.directionRun = 1;
  s.directionRise = 0;
  s.relativeRun = 1;
  s.relativeRise = 0;
  s.labelTerminator = ETX;
  SetFontDefaults();
  s.lineType = -1;
  s.tickUp = 0.5;
  s.tickDown = 0.5;
  SetDefaultWindow();
  s.userFactorX = 1;
  s.userOffsetX = 0;
  s.userFactorY = 1;
  s.userOffsetY = 0;
  ResetPenWidths();
  ResetUserLinePatterns();
  ResetPolygonMode();
  ResetFillSettings();
}

void InitializePlotter() {
  Plotter.rotation = 0;
  DefaultScalingPoints(Plotter.p1X, Plotter.p1Y, Plotter.p2X, Plotter.p2Y);
  SetDefaults();
  Plotter.penDown = false;
  ResetPenColours();
}

void ResetPlotterState() {
  InitializePlotter();
  PlotterState& s = Plotter;
  s.pendingX = s.pendingY = 0;
  s.penX = s.penY = 0;
  s.labelOriginX = s.labelOriginY = 0;
  s.carriageX = s.carriageY = 0;
  s.hpgl2Seen = false;
}
