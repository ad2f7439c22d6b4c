#include "hpgl/line_patterns.h"

#include <cmath>
#include <cstdint>

#include "hpgl/line_types.h"
#include "hpgl/numbers.h"
#include "hpgl/parameter_list.h"
#include "hpgl/pen_attributes.h"
#include "hpgl/plot_pages.h"
#include "hpgl/plotter_state.h"
#include "hpgl/program_hooks.h"

namespace {

// UL's gaps in percent (any scale: they are shares of the pattern) become
// cumulative ends. An odd count gets a travelled element of no length, so
// that every repetition starts drawn. False when the gaps make no pattern.
bool MakeUserPattern(const double* gaps, int count, UserLinePattern& pattern) {
  double total = 0;
  for (int i = 0; i < count; ++i) {
    if (!(gaps[i] >= 0) || !std::isfinite(gaps[i])) return false;
    total += gaps[i];
  }
  if (!(total > 0) || !std::isfinite(total)) return false;
  double sum = 0;
  for (int i = 0; i < count; ++i) {
    sum += gaps[i];
    pattern.ends[i] = sum / total;
  }
  pattern.ends[count - 1] = 1.0;
  if (count % 2 == 1) pattern.ends[count++] = 1.0;
  pattern.elementCount = static_cast<std::int16_t>(count);
  return true;
}

}  // namespace

int PatternElements(int n, const double*& ends, int& builtInRow) {
  builtInRow = 0;
  if (n >= 1 && n <= UserPatternCount && Plotter.userPatterns[n].elementCount > 0) {
    ends = Plotter.userPatterns[n].ends;
    return Plotter.userPatterns[n].elementCount;
  }
  if (n >= 1 && n <= 6) {
    builtInRow = n;
    ends = BuiltInPatterns[n].ends;
    return BuiltInPatterns[n].elementCount;
  }
  ends = BuiltInPatterns[0].ends;
  return 0;
}

void ResetUserLinePatterns() {
  for (UserLinePattern& pattern : Plotter.userPatterns) pattern.elementCount = 0;
}

void HandleUserLinePattern() {
  NoteHpgl2();
  // The pattern number and up to 20 gaps; a 21st value makes the whole
  // instruction wrong, and it is ignored.
  double values[UserPatternGaps + 2];
  const int count = ReadParameterList(values, UserPatternGaps + 2);
  if (count == 0) {
    ResetUserLinePatterns();
    return;
  }
  const int n = TruncateToInt16(values[0]);
  if (n < 1 || n > UserPatternCount) return;
  if (count == 1) {
    Plotter.userPatterns[n].elementCount = 0;
    return;
  }
  if (count - 1 > UserPatternGaps) return;
  UserLinePattern made{};
  if (!MakeUserPattern(values + 1, count - 1, made)) return;
  Plotter.userPatterns[n] = made;
  // The pattern in force reads its ends from here: it starts again with the
  // new ones, so that its element count and its ends are of one pattern.
  const LineTypeState& p = Plotter.pattern;
  if (p.ends == Plotter.userPatterns[n].ends && (Plotter.lineType > 0 || IsAdaptiveLineType(Plotter.lineType)))
    StartPattern(Plotter.lineType, p.patternPercent);
}

void AdaptiveDashSegment(double x1, double y1, double x2, double y2) {
  const LineTypeState& p = Plotter.pattern;
  const double* ends = p.ends;
  const int elementCount = p.elementCount;
  const double dx = x2 - x1, dy = y2 - y1;
  const double patterns = std::fmax(1.0, RoundHalfAway(std::sqrt(dx * dx + dy * dy) / p.patternLength));
  // The segment runs from pattern position `start` to start + patterns.
  const double start = ends[0] * 0.5, e = start + patterns;
  SinkOnPage(x1, y1, SinkMove);
  Plotter.penX = x1;
  Plotter.penY = y1;
  int element = 1, kind = SinkDraw;
  double repeat = 0;
  for (;;) {
    const double b = ends[element - 1] + repeat;
    if (!(b < e)) break;
    const double t = (b - start) / patterns;
    const double px = x1 + t * dx, py = y1 + t * dy;
    SinkOnPage(px, py, kind);
    Plotter.penX = px;
    Plotter.penY = py;
    kind = 5 - kind;
    element = element == elementCount ? 1 : element + 1;
    if (element == 1) ++repeat;
  }
  // The end lies in the first element of a repetition: inside its dash, or,
  // when that element is a dot, just on it.
  SinkOnPage(x2, y2, kind);
  Plotter.penX = x2;
  Plotter.penY = y2;
  if (kind == SinkMove) SinkOnPage(x2, y2, SinkDraw);
}
