#include "hpgl/line_types.h"

#include <cmath>
#include <cstdint>

#include "hpgl/input_reader.h"
#include "hpgl/line_patterns.h"
#include "hpgl/numbers.h"
#include "hpgl/pen_attributes.h"
#include "hpgl/plot_pages.h"
#include "hpgl/plotter_state.h"
#include "hpgl/program_hooks.h"

namespace {

// Dashes finer than the plotter's step (pattern numbers without a pattern, a
// length of zero or one below a plotter unit) are drawn as solid lines.
constexpr double ShortestPattern = 1.0;

bool PatternUsable() {
  const LineTypeState& p = Plotter.pattern;
  return p.elementCount > 0 && p.patternLength >= ShortestPattern && std::isfinite(p.patternLength);
}

}  // namespace

int ClipCode(double v, double limit) {
  if (std::fabs(v) <= limit) return 0;  // NaN is outside
  return v > 0 ? 1 : -1;
}

void StartPattern(int type, double percent) {
  LineTypeState& p = Plotter.pattern;
  double dx = double(Plotter.p2X) - Plotter.p1X, dy = double(Plotter.p2Y) - Plotter.p1Y;
  p.patternPercent = percent;
  p.patternLength = 0.01 * percent * std::sqrt(dx * dx + dy * dy);
  // Pattern n of an adaptive type n is the same pattern, stretched.
  const double* ends;
  int builtInRow;
  const int count = PatternElements(IsAdaptiveLineType(type) ? type - AdaptiveLineTypeBase : type, ends, builtInRow);
  p.ends = ends;
  p.builtInRow = static_cast<std::int16_t>(builtInRow);
  p.elementCount = static_cast<std::int16_t>(count);
  p.element = 1;
  p.position = 0;
  p.repeat = 0;
  p.sinkKind = SinkDraw;
}

void HandleLineType() {
  SkipToParameter();
  if (NumberFollows()) {
    Plotter.lineType = TruncateToInt16(ReadNumber());
    // The codes of the adaptive types are kept for them: a file that gives
    // such a number draws solid lines, as for every other negative type.
    if (Plotter.lineType < 0 && InHpgl2Plot() && Plotter.lineType >= -UserPatternCount)
      Plotter.lineType = AdaptiveLineType(-Plotter.lineType);
    else if (IsAdaptiveLineType(Plotter.lineType))
      Plotter.lineType = -1;
    if (!AtInstruction()) SkipToParameter();
    // The length is taken with every type; a later PU restarts with it.
    Plotter.pattern.patternPercent = 4;
    if (NumberFollows()) {
      Plotter.pattern.patternPercent = ReadNumber();
      SkipToLetterUnlessAtInstruction();
    }
    if (Plotter.lineType > 0 || IsAdaptiveLineType(Plotter.lineType))
      StartPattern(Plotter.lineType, Plotter.pattern.patternPercent);
  } else {
    Plotter.lineType = -1;
  }
}

namespace {

// The dash walk of DashSegment over the element ends of its pattern.
[[gnu::always_inline]] inline void WalkDashes(double x1, double y1, double x2, double y2, const double* const ends) {
  LineTypeState& p = Plotter.pattern;
  SinkOnPage(x1, y1, SinkMove);
  Plotter.penX = x1;
  Plotter.penY = y1;
  // Only the position within the current pattern matters; dropping the
  // whole patterns keeps the numbers small on long dashed polylines. The
  // pattern is followed in locals and stored once at the end (no sink looks
  // at it); the pen is stored before every sink call, which draws from it.
  const double position = p.position - p.repeat;
  std::int32_t repeat = 0;
  int element = p.element;
  int kind = p.sinkKind;
  const int elementCount = p.elementCount;
  const double length = p.patternLength;
  double dx = x2 - x1, dy = y2 - y1;
  const double squared = dx * dx + dy * dy;
  double u = std::sqrt(squared) / length;
  double e = position + u;
  // An element ends inside the segment when b < e. On a plot of short
  // strokes that happens in an unforeseeable part of the segments, and the
  // mispredicted branch would wait for the square root and the division of
  // u. So the squared length is first held against a reach a little beyond
  // (b - position) * length: 2^-39 of b and |position| beyond, far above the
  // rounding of e (2^-53 of them), and at least 2^-500 pattern lengths, so
  // that the squares and u stay normal numbers. Past it the element ends
  // inside for certain; short of it b < e decides, which then is false but
  // for segments that end within that margin of b, so the branch on it is
  // foreseen. (NaN fails the first test. length >= 1: PatternUsable.)
  const double reachFactor = length * (1 + 0x1p-39);
  const double reachStart = (position - 0x1p-39 * std::fabs(position)) * length;
  const double shortestReach = 0x1p-500 * length;
  auto nextElement = [&] {
    kind = 5 - kind;
    element = element == elementCount ? 1 : element + 1;
    if (element == 1) ++repeat;
  };
  for (;;) {
    const double b = ends[element - 1] + repeat;  // b >= 0
    double reach = b * reachFactor - reachStart;
    reach = reach < shortestReach ? shortestReach : reach;
    if (squared > reach * reach || b < e) {
      const double t = (b - position) / u;
      double px = x1 + t * dx, py = y1 + t * dy;
      // Rounding may put a dash end a few last-place units beyond the
      // segment's end, which may lie on the window's edge: such a point is
      // taken back to the end (a branch that is almost never taken).
      if ((px - x2) * dx > 0 || (py - y2) * dy > 0) [[unlikely]] {
        if ((px - x2) * dx > 0) px = x2;
        if ((py - y2) * dy > 0) py = y2;
      }
      SinkOnPage(px, py, kind);
      Plotter.penX = px;
      Plotter.penY = py;
      nextElement();
      continue;
    }
    SinkOnPage(x2, y2, kind);
    Plotter.penX = x2;
    Plotter.penY = y2;
    if (e >= b) nextElement();  // the segment ends on the element's end
    break;
  }
  p.position = e;
  p.repeat = repeat;
  p.element = static_cast<std::int16_t>(element);
  p.sinkKind = static_cast<std::int16_t>(kind);
}

}  // namespace

// Out of line, so that the solid lines' path through SendSegment keeps few
// registers to save. A built-in pattern is walked over its constant row:
// the walk is faster on data that no sink call can change.
[[gnu::noinline]] void DashSegment(double x1, double y1, double x2, double y2) {
  const int row = Plotter.pattern.builtInRow;
  if (row >= 1 && row <= 6) [[likely]]
    WalkDashes(x1, y1, x2, y2, BuiltInPatterns[row].ends);
  else
    WalkDashes(x1, y1, x2, y2, Plotter.pattern.ends);
}

void SendSegment(double x1, double y1, double x2, double y2) {
  const int type = Plotter.lineType;
  if (type > 0 && PatternUsable()) {
    DashSegment(x1, y1, x2, y2);  // its last sink call leaves the pen at (x2, y2)
    return;
  }
  // Solid lines are -1: the adaptive types lie far below.
  if (type < -1 && IsAdaptiveLineType(type) && PatternUsable()) {
    AdaptiveDashSegment(x1, y1, x2, y2);
    return;
  }
  if (x1 != Plotter.penX || y1 != Plotter.penY) {
    SinkOnPage(x1, y1, SinkMove);
    Plotter.penX = x1;
    Plotter.penY = y1;
  }
  SinkOnPage(x2, y2, SinkDraw);
  Plotter.penX = x2;
  Plotter.penY = y2;
}

void DrawSegment(double x1, double y1, double x2, double y2) {
  if (PenSelectionsOnly && PlotPages.marked && !PlotPages.hidden) [[unlikely]]
    return;
  const double X = Plotter.windowHalfWidth, Y = Plotter.windowHalfHeight;
  // Most segments lie inside the window; NaN fails these tests.
  bool inside = ClipCode(x1, X) == 0 && ClipCode(y1, Y) == 0 && ClipCode(x2, X) == 0 && ClipCode(y2, Y) == 0;
  if (inside) {
    if (x1 == x2 && y1 == y2) return;
    SendSegment(x1, y1, x2, y2);
    return;
  }
  if (!(std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2))) return;
  if (X < 0 || Y < 0) return;  // an inverted window shows nothing
  int cx1 = ClipCode(x1, X), cy1 = ClipCode(y1, Y);
  int cx2 = ClipCode(x2, X), cy2 = ClipCode(y2, Y);
  if (cx1 * cx2 == 1 || cy1 * cy2 == 1) return;
  // Each clipping step that would divide by zero means the segment runs
  // outside the window along a single line.
  if (cx1 != 0) {
    if (x2 == x1) return;
    double xe = cx1 * X;
    y1 = y1 + (y2 - y1) * (xe - x1) / (x2 - x1);
    x1 = xe;
    cx1 = ClipCode(x1, X);
    cy1 = ClipCode(y1, Y);
  }
  if (cy1 != 0) {
    if (y2 == y1) return;
    double ye = cy1 * Y;
    x1 = x1 + (x2 - x1) * (ye - y1) / (y2 - y1);
    y1 = ye;
  }
  if (cx2 != 0) {
    if (x2 == x1) return;
    double xe = cx2 * X;
    y2 = y1 + (y2 - y1) * (xe - x1) / (x2 - x1);
    x2 = xe;
    cx2 = ClipCode(x2, X);
    cy2 = ClipCode(y2, Y);
  }
  if (cy2 != 0) {
    if (y2 == y1) return;
    double ye = cy2 * Y;
    x2 = x1 + (x2 - x1) * (ye - y1) / (y2 - y1);
    y2 = ye;
  }
  // Rounding may leave an end a hair outside the border; a segment that
  // missed the window lies clearly outside and is dropped.
  const double slack = 1e-9 * (X + Y + 1);
  auto pull = [slack](double& v, double limit) {
    if (!(v <= limit + slack && v >= -limit - slack)) return false;  // NaN too
    if (v > limit) v = limit;
    if (v < -limit) v = -limit;
    return true;
  };
  if (!(pull(x1, X) && pull(y1, Y) && pull(x2, X) && pull(y2, Y))) return;
  if (x1 == x2 && y1 == y2) return;
  SendSegment(x1, y1, x2, y2);
}