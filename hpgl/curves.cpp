#include "hpgl/curves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "hpgl/coordinate_system.h"
#include "hpgl/input_reader.h"
#include "hpgl/pcl_wrapper.h"
#include "hpgl/pen_attributes.h"
#include "hpgl/pen_motion.h"
#include "hpgl/plot_pages.h"
#include "hpgl/plotter_state.h"
#include "hpgl/program_hooks.h"

namespace {

constexpr double Pi = std::numbers::pi;

// A curve of more chords than this is far larger than any page; it is
// drawn with this many, coarser than a quarter unit.
constexpr int MostBezierChords = 1024;
// The largest distance of a chord from its curve, in plotter units.
constexpr double BezierFlatness = 0.25;

// Steps between the centred frame and user units. A step of user units
// goes onto the page scaled by the user factors and turned by RO; the arcs
// are circles in user units, so they go the other way first. A degenerate
// scaling (a factor of 0) has no way back: the arc is then a circle on the
// page.
struct UserSteps {
  double sx, sy;
};

UserSteps CurrentUserSteps() {
  const double sx = Plotter.userFactorX, sy = Plotter.userFactorY;
  if (sx == 0 || sy == 0 || !std::isfinite(sx) || !std::isfinite(sy)) return {1, 1};
  return {sx, sy};
}

void StepToUser(const UserSteps& u, double dx, double dy, double& ux, double& uy) {
  // The inverse of RotateStep: the turn of the other way.
  double rx = dx, ry = dy;
  switch (Plotter.rotation) {
    case 90: rx = dy; ry = -dx; break;
    case 180: rx = -dx; ry = -dy; break;
    case 270: rx = -dy; ry = dx; break;
    default: break;
  }
  ux = rx / u.sx;
  uy = ry / u.sy;
}

void StepToFrame(const UserSteps& u, double ux, double uy, double& dx, double& dy) {
  RotateStep(ux * u.sx, uy * u.sy, dx, dy);
}

// The chords of an arc of a circle in user units: centre (cx, cy) and start
// (sx0, sy0) relative to the pen at (ax, ay) in the centred frame, sweep in
// radians. The pen takes each chord end; the last one is (endX, endY)
// exactly, so that rounding leaves no gap to the next line.
void DrawArcChords(const UserSteps& u, double ax, double ay, double cx, double cy, double sweep, double chord,
                   double endX, double endY) {
  const double radius = std::hypot(cx, cy);
  const double start = std::atan2(-cy, -cx);
  const double turn = std::fabs(sweep) * 180 / Pi;
  const int n = std::max(1, static_cast<int>(std::ceil(turn / chord - 1e-9)));
  for (int i = 1; i < n; ++i) {
    const double theta = start + sweep * i / n;
    double dx, dy;
    StepToFrame(u, cx + radius * std::cos(theta), cy + radius * std::sin(theta), dx, dy);
    PenToPoint(ax + dx, ay + dy);
  }
  PenToPoint(endX, endY);
}

// Reads up to `most` numbers of an instruction's parameter list, as PA reads
// its pairs; afterwards currentChar stands at the next instruction.
int ReadParameters(double* values, int most) {
  int count = 0;
  SkipToParameter();
  while (NumberFollows()) {
    const double value = ReadNumber();
    if (count < most) values[count++] = value;
    if (!IsParameterStart(Reader.currentChar) && Reader.currentChar != ESC) SkipToParameter();
  }
  SkipToLetterUnlessAtInstruction();
  return count;
}

// The three points on one line: a line from the pen to the end when the
// middle one lies between them; otherwise the circle through them is of
// infinite size and what shows of it are two rays, from the pen away from
// the end and into the end from beyond it, both out to the window's edge.
void DrawCollinearArc(double ax, double ay, double bx, double by, double ex, double ey) {
  const double dx = ex - ax, dy = ey - ay;
  const double along = (bx - ax) * dx + (by - ay) * dy;
  if (along > 0 && along < dx * dx + dy * dy) {
    PenToPoint(ex, ey);
    return;
  }
  const PlotterState& s = Plotter;
  const double reach = 2 * (std::fabs(ax) + std::fabs(ay) + std::fabs(ex) + std::fabs(ey) + s.windowHalfWidth +
                            s.windowHalfHeight);
  const double k = reach / std::hypot(dx, dy);
  PenToPoint(ax - k * dx, ay - k * dy);
  const bool down = Plotter.penDown;
  Plotter.penDown = false;
  PenToPoint(ex + k * dx, ey + k * dy);
  Plotter.penDown = down;
  PenToPoint(ex, ey);
}

void DrawThreePointArc(double ix, double iy, double ex, double ey, double chord, bool absolute) {
  PlotterState& s = Plotter;
  const double ax = s.penX, ay = s.penY;
  double bx, by, cx, cy;
  MapUserPoint(ix, iy, !absolute, bx, by);
  MapUserPoint(ex, ey, !absolute, cx, cy);
  if (!std::isfinite(bx) || !std::isfinite(by) || !std::isfinite(cx) || !std::isfinite(cy)) return;
  const UserSteps u = CurrentUserSteps();
  // The intermediate and end points from the start, in user units.
  double b1, b2, c1, c2;
  StepToUser(u, bx - ax, by - ay, b1, b2);
  StepToUser(u, cx - ax, cy - ay, c1, c2);
  const bool startIsEnd = c1 == 0 && c2 == 0;
  const bool middleIsEnd = b1 == c1 && b2 == c2;
  if (b1 == 0 && b2 == 0 && startIsEnd) {
    // All three are one point: a dot, as PD marks one where the pen stands
    // (with line type 0 the pen's step to the point marks it).
    if (s.penDown && s.lineType < 0 && !s.polygonMode && InsideWindow(ax, ay)) SinkOnPage(ax, ay, SinkPoint);
    PenToPoint(cx, cy);
    return;
  }
  if ((b1 == 0 && b2 == 0) || middleIsEnd) {
    PenToPoint(cx, cy);  // a line
    return;
  }
  if (startIsEnd) {
    // Back to the start: the circle whose diameter ends at the middle point.
    DrawArcChords(u, ax, ay, b1 / 2, b2 / 2, 2 * Pi, chord, cx, cy);
    return;
  }
  const double cross = b1 * c2 - b2 * c1;
  const double b2sum = b1 * b1 + b2 * b2, c2sum = c1 * c1 + c2 * c2;
  const double ox = (c2 * b2sum - b2 * c2sum) / (2 * cross);
  const double oy = (b1 * c2sum - c1 * b2sum) / (2 * cross);
  if (cross == 0 || !std::isfinite(ox) || !std::isfinite(oy)) {
    DrawCollinearArc(ax, ay, bx, by, cx, cy);
    return;
  }
  // Counter-clockwise when the middle point lies left of the way from start
  // to end, the sweep from the start's angle to the end's that way round.
  double sweep = std::atan2(c2 - oy, c1 - ox) - std::atan2(-oy, -ox);
  if (cross > 0) {
    while (sweep <= 0) sweep += 2 * Pi;
  } else {
    while (sweep >= 0) sweep -= 2 * Pi;
  }
  DrawArcChords(u, ax, ay, ox, oy, sweep, chord, cx, cy);
}

// The point of the cubic Bezier at parameter t, one coordinate.
double BezierAt(double p0, double p1, double p2, double p3, double t) {
  const double m = 1 - t;
  return m * m * m * p0 + 3 * m * m * t * p1 + 3 * m * t * t * p2 + t * t * t * p3;
}

void DrawBezier(const double* v, bool absolute) {
  const PlotterState& s = Plotter;
  const double x0 = s.penX, y0 = s.penY;
  double x1, y1, x2, y2, x3, y3;
  MapUserPoint(v[0], v[1], !absolute, x1, y1);
  MapUserPoint(v[2], v[3], !absolute, x2, y2);
  MapUserPoint(v[4], v[5], !absolute, x3, y3);
  const int n = BezierChordCount(x0, y0, x1, y1, x2, y2, x3, y3);
  for (int i = 1; i < n; ++i) {
    const double t = double(i) / n;
    PenToPoint(BezierAt(x0, x1, x2, x3, t), BezierAt(y0, y1, y2, y3, t));
  }
  PenToPoint(x3, y3);
}

}  // namespace

double Hpgl2ChordAngle(double chord) { return std::clamp(std::fabs(chord), 0.5, 180.0); }

int BezierChordCount(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) {
  // A chord over a parameter step h lies within h^2/8 of the largest second
  // derivative, 6 times the larger second difference of the control points.
  const double d1 = std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2);
  const double d2 = std::hypot(x1 - 2 * x2 + x3, y1 - 2 * y2 + y3);
  const double bend = 6 * std::max(d1, d2);
  const double n = std::ceil(std::sqrt(bend / (8 * BezierFlatness)));
  if (!(n >= 1)) return 1;
  return n > MostBezierChords ? MostBezierChords : static_cast<int>(n);
}

void HandleThreePointArc(bool absolute) {
  NoteHpgl2();
  double values[5];
  const int count = ReadParameters(values, 5);
  if (count < 4) return;  // an arc needs both points
  DrawThreePointArc(values[0], values[1], values[2], values[3], Hpgl2ChordAngle(count == 5 ? values[4] : 5),
                    absolute);
}

void HandleBezier(bool absolute) {
  NoteHpgl2();
  // Curves of three points each; points left over at the end are dropped.
  double values[6];
  int count = 0;
  SkipToParameter();
  while (NumberFollows()) {
    values[count++] = ReadNumber();
    if (!IsParameterStart(Reader.currentChar) && Reader.currentChar != ESC) SkipToParameter();
    if (count == 6) {
      DrawBezier(values, absolute);
      count = 0;
    }
  }
  SkipToLetterUnlessAtInstruction();
}

bool ArcsTakeHpgl2Form() { return Plotter.hpgl2Seen || (PclJob.active && PclJob.hpgl2); }

void DrawHpgl2Arc(double x, double y, double sweep, double chord, bool absolute) {
  PlotterState& s = Plotter;
  if (!std::isfinite(sweep) || sweep == 0) return;
  sweep = std::clamp(sweep, -360.0, 360.0);
  double cx, cy;
  MapUserPoint(x, y, !absolute, cx, cy);
  const double ax = s.penX, ay = s.penY;
  if (!std::isfinite(cx) || !std::isfinite(cy) || (cx == ax && cy == ay)) return;
  const UserSteps u = CurrentUserSteps();
  // The centre from the pen, in user units; the arc ends where the sweep
  // takes the pen round it.
  double ox, oy;
  StepToUser(u, cx - ax, cy - ay, ox, oy);
  const double radius = std::hypot(ox, oy);
  const double end = std::atan2(-oy, -ox) + sweep * Pi / 180;
  double dx = 0, dy = 0;  // a whole turn ends where it began
  if (std::fabs(sweep) < 360) StepToFrame(u, ox + radius * std::cos(end), oy + radius * std::sin(end), dx, dy);
  DrawArcChords(u, ax, ay, ox, oy, sweep * Pi / 180, Hpgl2ChordAngle(chord), ax + dx, ay + dy);
}
