#include "hpgl/polygons.h"

#include <cmath>
#include <numbers>

#include "hpgl/arcs.h"
#include "hpgl/coordinate_system.h"
#include "hpgl/fills.h"
#include "hpgl/input_reader.h"
#include "hpgl/line_types.h"
#include "hpgl/numbers.h"
#include "hpgl/parameter_list.h"
#include "hpgl/plot_pages.h"
#include "hpgl/plotter_state.h"
#include "hpgl/program_hooks.h"

PolygonBuffer Polygon;

void ClearPolygon() {
  Polygon.count = 0;
  Polygon.startNext = false;
}

void AddPolygonPoint(double x, double y, bool drawn) {
  PolygonBuffer& p = Polygon;
  if (!(std::fabs(x) <= PolygonCoordinateLimit && std::fabs(y) <= PolygonCoordinateLimit)) return;  // NaN too
  if (p.startNext) {
    drawn = false;
    p.startNext = false;
  }
  if (!drawn && p.count > 0 && !p.drawn[p.count - 1]) {
    // A sub-path of a single point has no edge: its start just moves.
    p.x[p.count - 1] = x;
    p.y[p.count - 1] = y;
    return;
  }
  if (p.count == PolygonCapacity) return;
  // The first point always starts a sub-path.
  p.x[p.count] = x;
  p.y[p.count] = y;
  p.drawn[p.count] = drawn && p.count > 0;
  ++p.count;
}

void ClosePolygonPath(bool drawn) {
  const PolygonBuffer& p = Polygon;
  int start = p.count - 1;
  while (start > 0 && p.drawn[start]) --start;
  if (p.count - start < 2) return;
  if (p.x[p.count - 1] != p.x[start] || p.y[p.count - 1] != p.y[start])
    AddPolygonPoint(p.x[start], p.y[start], drawn);
}

void ResetPolygonMode() {
  Plotter.polygonMode = false;
  ClearPolygon();
}

namespace {

// The pen as it stood before a shape was drawn or filled: put back, with a
// move for the sinks whose output follows the pen (the HP-GL output).
struct SavedPen {
  double x, y;
};

SavedPen SavePen() { return {Plotter.penX, Plotter.penY}; }

void RestorePen(const SavedPen& pen) {
  const bool moved = Plotter.penX != pen.x || Plotter.penY != pen.y;
  Plotter.penX = pen.x;
  Plotter.penY = pen.y;
  if (moved && InsideWindow(pen.x, pen.y)) SinkOnPage(pen.x, pen.y, SinkMove);
}

// An edge in the current line type; line type 0 dots its end.
void DrawEdge(double x1, double y1, double x2, double y2) {
  if (Plotter.lineType != 0)
    DrawSegment(x1, y1, x2, y2);
  else if (InsideWindow(x2, y2))
    SinkOnPage(x2, y2, SinkPoint);
}

// The edges between the points reached with the pen down; a closure is an
// edge only where the buffer holds it as one.
void EdgeBuffer() {
  const PolygonBuffer& p = Polygon;
  if (!SpendFillBudget(p.count)) return;
  int start = 0;
  while (start < p.count) {
    int end = start + 1;
    while (end < p.count && p.drawn[end]) ++end;
    for (int i = start + 1; i < end; ++i) DrawEdge(p.x[i - 1], p.y[i - 1], p.x[i], p.y[i]);
    start = end;
  }
}

constexpr double Pi = std::numbers::pi;

}  // namespace

void HandlePolygonMode() {
  double mode = 0;
  ReadParameters(&mode, 1);
  PlotterState& s = Plotter;
  switch (TruncateToInt16(mode)) {
    case 0:
      // The pen's position is the polygon's first point.
      ClearPolygon();
      s.polygonMode = true;
      AddPolygonPoint(s.penX, s.penY, false);
      break;
    case 1:
      // The sub-path is closed with the pen as it is (a closure reached
      // with the pen up is no edge); the next point the pen goes to starts
      // the next one, reached with the pen up whatever its state.
      if (s.polygonMode) {
        ClosePolygonPath(s.penDown);
        Polygon.startNext = true;
      }
      break;
    case 2:
      if (s.polygonMode) ClosePolygonPath(s.penDown);
      s.polygonMode = false;
      break;
  }
}

void HandleEdgePolygon() {
  SkipToLetter();
  if (Plotter.polygonMode) return;
  const SavedPen pen = SavePen();
  EdgeBuffer();
  RestorePen(pen);
}

void HandleFillPolygon() {
  double rule = 0;
  ReadParameters(&rule, 1);
  if (Plotter.polygonMode) return;
  const SavedPen pen = SavePen();
  FillPolygonBuffer(TruncateToInt16(rule) == 1);
  RestorePen(pen);
}

void HandleRectangle(bool filled, bool relative) {
  double values[2];
  if (ReadParameters(values, 2) < 2 || Plotter.polygonMode) return;
  const SavedPen pen = SavePen();
  double x, y;
  // As PA (absolute) or PR maps its point.
  MapUserPoint(values[0], values[1], relative, x, y);
  // The rectangle replaces the buffer, as a plotter keeps it there.
  ClearPolygon();
  AddPolygonPoint(pen.x, pen.y, false);
  AddPolygonPoint(x, pen.y, true);
  AddPolygonPoint(x, y, true);
  AddPolygonPoint(pen.x, y, true);
  ClosePolygonPath(true);
  if (filled)
    FillPolygonBuffer(false);
  else
    EdgeBuffer();
  RestorePen(pen);
}

void HandleWedge(bool filled) {
  double values[4];
  const int count = ReadParameters(values, 4);
  if (count < 3 || Plotter.polygonMode) return;
  const PlotterState& s = Plotter;
  const double radius = values[0], start = values[1];
  double sweep = values[2];
  if (!std::isfinite(start) || !std::isfinite(sweep)) return;
  if (sweep > 360) sweep = 360;
  if (sweep < -360) sweep = -360;
  const int chord = NormaliseChordAngle(count > 3 ? TruncateToInt16(values[3]) : 5);
  const bool whole = std::fabs(sweep) >= 360;
  int n = static_cast<int>(std::fabs(sweep) / chord);
  if (n < 1) n = 1;
  const double step = sweep / n;
  const SavedPen pen = SavePen();
  ClearPolygon();
  // A whole circle has no radii; a wedge starts and ends at the centre.
  if (!whole) AddPolygonPoint(pen.x, pen.y, false);
  for (int i = 0; i <= n; ++i) {
    if (whole && i == n) break;  // the closure returns to the first point
    const double theta = (start + i * step) * Pi / 180;
    // cos θ × sx × radius, as the circle's chord ends.
    double dx = std::cos(theta) * s.userFactorX * radius, dy = std::sin(theta) * s.userFactorY * radius;
    // The angles are the coordinate system's, which RO turns.
    if (s.rotation != 0) RotateStep(dx, dy, dx, dy);
    const double px = pen.x + dx, py = pen.y + dy;
    AddPolygonPoint(px, py, whole ? i > 0 : true);
  }
  ClosePolygonPath(true);
  if (filled)
    FillPolygonBuffer(false);
  else
    EdgeBuffer();
  RestorePen(pen);
}
