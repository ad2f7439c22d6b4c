#include "hpgl/arcs.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "hpgl/coordinate_system.h"
#include "hpgl/curves.h"
#include "hpgl/input_reader.h"
#include "hpgl/line_types.h"
#include "hpgl/numbers.h"
#include "hpgl/plot_pages.h"
#include "hpgl/plotter_state.h"
#include "hpgl/polygons.h"
#include "hpgl/program_hooks.h"

namespace {

// Pi to the full precision of the arithmetic: a shorter literal puts the
// ends at half and whole turns a hair off the centre's line, so a curve
// whose centre lies on the window border gets a stray sliver of a chord
// there.
constexpr double Pi = std::numbers::pi;

void SkipToParameterUnlessAtParameter() {
  if (!IsParameterStart(Reader.currentChar) && Reader.currentChar != ESC) SkipToParameter();
}

// The optional chord angle that ends CI, AA and AR (5 degrees by default).
int ReadChordAngle() {
  if (!NumberFollows()) return 5;
  int chord = TruncateToInt16(ReadNumber());
  SkipToLetterUnlessAtInstruction();
  return chord;
}

}  // namespace

int NormaliseChordAngle(int chord) {
  long long c = std::llabs(static_cast<long long>(chord)) % 360;
  if (c > 180) c = 360 - c;
  if (c == 0) c = 1;
  return static_cast<int>(c);
}

void HandleCircle() {
  SkipToParameter();
  if (!NumberFollows()) return;
  double radius = ReadNumber();
  SkipToParameterUnlessAtParameter();
  int chord = ReadChordAngle();
  DrawCircle(radius, chord);
}

void HandleArc(bool absolute) {
  SkipToParameter();
  double values[3];
  for (double& value : values) {
    if (!NumberFollows()) return;  // a missing centre or sweep: no arc
    value = ReadNumber();
    // Always skipped, even when the number ended at a letter.
    SkipToParameter();
  }
  if (ArcsTakeHpgl2Form()) {
    double chord = 5;
    if (NumberFollows()) {
      chord = ReadNumber();
      SkipToLetterUnlessAtInstruction();
    }
    DrawHpgl2Arc(values[0], values[1], values[2], chord, absolute);
    return;
  }
  int sweep = TruncateToInt16(values[2]);
  int chord = ReadChordAngle();
  DrawArc(values[0], values[1], sweep, chord, absolute);
}

void DrawCircle(double radius, int chord) {
  PlotterState& s = Plotter;
  int n = 360 / NormaliseChordAngle(chord);
  double step = 360.0 / n;
  double cx = s.penX, cy = s.penY;
  double x = cx + s.userFactorX * radius, y = cy;
  if (s.rotation != 0) {
    // The circle starts on the coordinate system's x axis, which RO turns.
    double dx, dy;
    RotateStep(s.userFactorX * radius, 0, dx, dy);
    x = cx + dx;
    y = cy + dy;
  }
  // This move has no window test in the printing programs; a start point
  // that is not finite is never sent.
  // In polygon mode the circle is a closed sub-path of its own.
  const bool recording = s.polygonMode;
  if (recording) {
    AddPolygonPoint(x, y, false);
  } else {
    bool sendMove = Variant.circleMoveOnlyInside ? InsideWindow(x, y) : std::isfinite(x) && std::isfinite(y);
    if (sendMove) SinkOnPage(x, y, SinkMove);
  }
  s.penX = x;
  s.penY = y;
  for (int i = 1; i <= n; ++i) {
    double theta = i * step * Pi / 180;
    // cos θ × sx × radius from the left: (cos θ × sx) × radius may differ
    // from cos θ × rx in the last bit.
    double dx = std::cos(theta) * s.userFactorX * radius, dy = std::sin(theta) * s.userFactorY * radius;
    if (s.rotation != 0) RotateStep(dx, dy, dx, dy);
    double px = cx + dx, py = cy + dy;
    if (recording)
      AddPolygonPoint(px, py, true);
    else if (s.lineType != 0)
      DrawSegment(x, y, px, py);
    else if (InsideWindow(px, py))
      SinkOnPage(px, py, SinkPoint);
    s.penX = x = px;
    s.penY = y = py;
  }
  // The pen returns to the centre without a move: the next segment starts
  // with a move of its own if it needs one.
  s.penX = cx;
  s.penY = cy;
  // The path goes on from the centre.
  if (recording) AddPolygonPoint(cx, cy, false);
}

void DrawArc(double x, double y, int sweep, int chord, bool absolute) {
  PlotterState& s = Plotter;
  if (sweep > 0) sweep = (sweep - 1) % 360 + 1;
  if (sweep < 0) sweep = -((-sweep - 1) % 360 + 1);
  int turn = std::abs(sweep);
  int n = turn / NormaliseChordAngle(chord);
  if (n == 0) return;
  double step = double(turn) / n;
  double cx, cy;
  MapUserPoint(x, y, !absolute, cx, cy);
  double dx = s.penX - cx, dy = s.penY - cy;
  double radius = std::sqrt(dx * dx + dy * dy);
  // A centre at the pen (radius 0) has no direction to start from: no arc,
  // the pen stays. So does a radius that is not finite.
  if (!(radius > 0) || !std::isfinite(radius)) return;
  double ux = dx / radius, uy = dy / radius;
  double theta0;
  if (ux != 0)
    theta0 = std::atan(uy / ux);
  else
    theta0 = uy > 0 ? Pi / 2 : -Pi / 2;
  if (ux < 0) theta0 = uy < 0 ? theta0 - Pi : theta0 + Pi;
  double dir = sweep > 0 ? 1 : -1;
  for (int i = 1; i <= n; ++i) {
    double theta = theta0 + i * dir * step * Pi / 180;
    double px = cx + radius * std::cos(theta), py = cy + radius * std::sin(theta);
    if (s.polygonMode) {
      AddPolygonPoint(px, py, s.penDown);
    } else if (s.penDown) {
      if (s.lineType != 0)
        DrawSegment(s.penX, s.penY, px, py);
      else if (InsideWindow(px, py))
        SinkOnPage(px, py, SinkPoint);
    } else if (InsideWindow(px, py) && (Variant.alwaysSendPenUpMove || px != s.penX || py != s.penY)) {
      SinkOnPage(px, py, SinkMove);
    }
    s.penX = px;
    s.penY = py;
  }
}
