// The stroke font's glyphs placed for drawing. A glyph's points depend on
// the character size, slant and label direction (the label transform less
// its translation) and on the carriage; the label origin only adds the
// translation. Labels draw the same few characters at the same carriage
// places over and over, so each placed glyph is kept: its points are
// worked out once for a size, slant, direction and carriage place, and
// every later character there only adds the translation. The kept points
// are the very numbers the point-by-point way gives, so every sink call is
// the same to the last bit.
#pragma once
#include "hpgl/stroke_font.h"

// A point of the character grid, (x, y) grid units from the carriage and
// (dx, dy) more (a symbol's offset), slanted and put through the label
// transform but for its translation: the page point is (placedX +
// labelTransform.m[0][2], placedY + labelTransform.m[1][2]).
void PlaceGridPoint(double x, double y, double dx, double dy, double& placedX, double& placedY);

struct PlacedStep {
  double x, y;  // of a Step: its end, placed by PlaceGridPoint
  GlyphStepKind kind;
};
struct PlacedGlyph {
  const PlacedStep* first;
  int count;
};
// Glyph 1 to GlyphCount at the carriage with the offset (dx, dy), for the
// plotter's present size, slant and label transform. Valid until the next
// call.
PlacedGlyph PlaceGlyph(int glyph, double dx, double dy);
