#include "hpgl/fills.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "hpgl/coordinate_system.h"
#include "hpgl/line_types.h"
#include "hpgl/numbers.h"
#include "hpgl/parameter_list.h"
#include "hpgl/plot_pages.h"
#include "hpgl/plotter_state.h"
#include "hpgl/polygons.h"
#include "hpgl/program_hooks.h"

FillSettings Fill;

namespace {

double FileBudgetLeft = FileFillBudget;

constexpr double Pi = std::numbers::pi;

// One edge of a closed sub-path in the frame turned so that the chords run
// along u: v0 < v1, winding +1 when the edge runs towards greater v.
struct FillEdge {
  double v0, v1, u0, u1;
  double slope;  // du / dv, when finite; else NaN and u is interpolated
  int winding;
};

struct Crossing {
  double u;
  int winding;
};

// Static work space: a sub-path of n points has n edges, so the buffer's
// capacity bounds both the edges and the crossings of one scanline.
FillEdge Edges[PolygonCapacity];
int ActiveEdges[PolygonCapacity];
Crossing Crossings[PolygonCapacity];

// 1 % of the P1-P2 diagonal, the hatch spacing FT gives by default.
double DefaultHatchSpacing() {
  const double dx = double(Plotter.p2X) - Plotter.p1X, dy = double(Plotter.p2Y) - Plotter.p1Y;
  return 0.01 * std::sqrt(dx * dx + dy * dy);
}

double UsableSpacing(double spacing) {
  return spacing > 0 && std::isfinite(spacing) ? spacing : DefaultFillSpacing;
}

int CollectEdges(double c, double s) {
  const PolygonBuffer& p = Polygon;
  int count = 0;
  int start = 0;
  while (start < p.count) {
    int end = start + 1;
    while (end < p.count && p.drawn[end]) ++end;
    if (end - start >= 3) {
      for (int i = start; i < end; ++i) {
        const int j = i + 1 < end ? i + 1 : start;
        const double ua = p.x[i] * c + p.y[i] * s, va = -p.x[i] * s + p.y[i] * c;
        const double ub = p.x[j] * c + p.y[j] * s, vb = -p.x[j] * s + p.y[j] * c;
        if (va == vb) continue;  // along a chord: crosses none
        FillEdge e = va < vb ? FillEdge{va, vb, ua, ub, 0, 1} : FillEdge{vb, va, ub, ua, 0, -1};
        e.slope = (e.u1 - e.u0) / (e.v1 - e.v0);
        if (!std::isfinite(e.slope)) e.slope = std::numeric_limits<double>::quiet_NaN();
        Edges[count++] = e;
      }
    }
    start = end;
  }
  return count;
}

// Most scanlines cross a few edges, in nearly the order of the last one:
// insertion sort; many crossings go to std::sort.
void SortCrossings(int count) {
  if (count > 16) {
    std::sort(Crossings, Crossings + count, [](const Crossing& a, const Crossing& b) { return a.u < b.u; });
    return;
  }
  for (int i = 1; i < count; ++i) {
    const Crossing c = Crossings[i];
    int j = i;
    for (; j > 0 && Crossings[j - 1].u > c.u; --j) Crossings[j] = Crossings[j - 1];
    Crossings[j] = c;
  }
}

void SendChord(double u0, double u1, double v, double c, double s, double uLimit) {
  u0 = std::max(u0, -uLimit);
  u1 = std::min(u1, uLimit);
  if (!(u0 < u1)) return;
  DrawSegment(u0 * c - v * s, u0 * s + v * c, u1 * c - v * s, u1 * s + v * c);
}

}  // namespace

void StartFileFillBudget() { FileBudgetLeft = FileFillBudget; }

bool SpendFillBudget(double amount) {
  if (!(amount <= FileBudgetLeft)) return false;
  FileBudgetLeft -= amount;
  return true;
}

void ResetFillSettings() { Fill = FillSettings{FillKind::Solid, 0, 0, 100, 0, 0}; }

void HandleFillType() {
  double values[3];
  const int count = ReadParameters(values, 3);
  const int type = count > 0 ? TruncateToInt16(values[0]) : 1;
  switch (type) {
    case 1: case 2: case 11:
      Fill.kind = FillKind::Solid;
      break;
    case 3: case 4: {
      Fill.kind = type == 3 ? FillKind::Hatch : FillKind::CrossHatch;
      // The spacing is in the current units, measured along x.
      const double spacing = count > 1 ? values[1] * std::fabs(Plotter.userFactorX) : 0;
      Fill.hatchSpacing = spacing > 0 && std::isfinite(spacing) ? spacing : 0;
      Fill.hatchAngle = count > 2 && std::isfinite(values[2]) ? values[2] : 0;
      break;
    }
    case 10:
      Fill.kind = FillKind::Shading;
      Fill.shadingPercent = count > 1 ? values[1] : 100;
      break;
    default:  // the patterns of other devices: the fill type stays
      break;
  }
}

void HandleAnchorCorner() {
  double values[2];
  const PlotterState& s = Plotter;
  if (ReadParameters(values, 2) == 2) {
    Fill.anchorX = values[0] * s.userFactorX + s.userOffsetX;
    Fill.anchorY = values[1] * s.userFactorY + s.userOffsetY;
    if (s.rotation != 0) RotatedToPage(Fill.anchorX, Fill.anchorY, Fill.anchorX, Fill.anchorY);
  } else {
    Fill.anchorX = Fill.anchorY = 0;
  }
}

double SolidFillSpacing() {
  const Transform3& m = PageTransform;
  const double scale = std::sqrt(std::fabs(m.m[0][0] * m.m[1][1] - m.m[0][1] * m.m[1][0]));
  const double spacing = UsableSpacing(Variant.fillSpacing);
  return scale > 0 && std::isfinite(scale) ? spacing / scale : spacing;
}

double SolidFillAngle() {
  const Transform3& m = PageTransform;
  // The plot direction the page transform takes onto (0, 1).
  const double x = -m.m[0][1], y = m.m[0][0];
  if (!(std::isfinite(x) && std::isfinite(y)) || (x == 0 && y == 0)) return 90;
  return std::atan2(y, x) * 180 / Pi;
}

void FillPolygonBuffer(bool nonZero) {
  const PlotterState& s = Plotter;
  const double ax = Fill.anchorX - s.windowCentreX, ay = Fill.anchorY - s.windowCentreY;
  const double hatch = Fill.hatchSpacing > 0 ? Fill.hatchSpacing : DefaultHatchSpacing();
  // A hatch's angle is the coordinate system's, which RO turns.
  const double hatchAngle = s.rotation != 0 ? Fill.hatchAngle + s.rotation : Fill.hatchAngle;
  switch (Fill.kind) {
    case FillKind::Solid:
      FillWithChords(nonZero, SolidFillSpacing(), SolidFillAngle(), ax, ay);
      break;
    case FillKind::Hatch:
      FillWithChords(nonZero, hatch, hatchAngle, ax, ay);
      break;
    case FillKind::CrossHatch:
      FillWithChords(nonZero, hatch, hatchAngle, ax, ay);
      FillWithChords(nonZero, hatch, hatchAngle + 90, ax, ay);
      break;
    case FillKind::Shading:
      // Dark shades print solid; lighter ones as a hatch that inks about
      // the shade's share of the area; 0 % leaves the paper white.
      if (!(Fill.shadingPercent < 50))
        FillWithChords(nonZero, SolidFillSpacing(), SolidFillAngle(), ax, ay);
      else if (Fill.shadingPercent > 0)
        FillWithChords(nonZero, SolidFillSpacing() * 100 / Fill.shadingPercent, 45, ax, ay);
      break;
  }
}

void FillWithChords(bool nonZero, double spacing, double angleDegrees, double anchorX, double anchorY) {
  PlotterState& st = Plotter;
  const double halfWidth = st.windowHalfWidth, halfHeight = st.windowHalfHeight;
  if (!(halfWidth >= 0 && halfHeight >= 0)) return;  // an inverted window shows nothing
  spacing = UsableSpacing(spacing);
  const double turn = std::isfinite(angleDegrees) ? std::fmod(angleDegrees, 360.0) : 0;
  double c = std::cos(turn * Pi / 180), s = std::sin(turn * Pi / 180);
  // Quarter turns exactly, so that chords along an axis stay on it.
  if (turn == 90 || turn == -270) {
    c = 0;
    s = 1;
  } else if (turn == 180 || turn == -180) {
    c = -1;
    s = 0;
  } else if (turn == 270 || turn == -90) {
    c = 0;
    s = -1;
  }
  const int edgeCount = CollectEdges(c, s);
  if (edgeCount == 0) return;

  // Scanlines only where the window is: its corners' reach across and along
  // the chords.
  const double vReach = halfWidth * std::fabs(s) + halfHeight * std::fabs(c);
  const double uReach = halfWidth * std::fabs(c) + halfHeight * std::fabs(s);
  double lo = Edges[0].v0, hi = Edges[0].v1;
  for (int i = 1; i < edgeCount; ++i) {
    lo = std::min(lo, Edges[i].v0);
    hi = std::max(hi, Edges[i].v1);
  }
  lo = std::max(lo, -vReach);
  hi = std::min(hi, vReach);
  if (!(lo <= hi)) return;

  // Bounded work: the scanlines and then the crossings of all edges.
  spacing = std::max(spacing, (hi - lo) / MaxFillScanlines);
  double work = 0;
  for (int i = 0; i < edgeCount; ++i) {
    const double overlap = std::min(Edges[i].v1, hi) - std::max(Edges[i].v0, lo);
    if (overlap >= 0) work += overlap / spacing + 1;
  }
  const double budget = std::min(FillCrossingBudget, FileBudgetLeft);
  if (!(budget >= 1)) return;
  if (work > budget) spacing *= work / budget;

  // Scanlines v = anchor + k spacing, the anchor taken to within a spacing
  // of the origin so that k stays small.
  double anchorV = -anchorX * s + anchorY * c;
  anchorV = std::isfinite(anchorV) ? std::fmod(anchorV, spacing) : 0;
  const double first = std::ceil((lo - anchorV) / spacing), last = std::floor((hi - anchorV) / spacing);
  if (!(first <= last)) return;
  const int scanlines = static_cast<int>(std::min(last - first + 1, double(MaxFillScanlines) + 2));

  std::sort(Edges, Edges + edgeCount, [](const FillEdge& a, const FillEdge& b) { return a.v0 < b.v0; });
  const std::int16_t savedLineType = st.lineType;
  st.lineType = -1;  // fills are solid strokes
  int next = 0, active = 0;
  double crossed = 0;
  for (int k = 0; k < scanlines; ++k) {
    const double v = anchorV + (first + k) * spacing;
    while (next < edgeCount && Edges[next].v0 <= v) ActiveEdges[active++] = next++;
    // Each edge covers v0 <= v < v1, so a vertex between two edges is
    // crossed once.
    int kept = 0, crossings = 0;
    for (int j = 0; j < active; ++j) {
      const FillEdge& e = Edges[ActiveEdges[j]];
      if (e.v1 <= v) continue;
      ActiveEdges[kept++] = ActiveEdges[j];
      // (A slope too steep for a double: the share of the edge instead.)
      const double u = e.slope == e.slope ? e.u0 + (v - e.v0) * e.slope
                                          : e.u0 + (v - e.v0) / (e.v1 - e.v0) * (e.u1 - e.u0);
      Crossings[crossings++] = {u, e.winding};
    }
    active = kept;
    crossed += crossings;
    SortCrossings(crossings);
    if (nonZero) {
      int winding = 0;
      double from = 0;
      for (int j = 0; j < crossings; ++j) {
        const int before = winding;
        winding += Crossings[j].winding;
        if (before == 0 && winding != 0) from = Crossings[j].u;
        if (before != 0 && winding == 0) SendChord(from, Crossings[j].u, v, c, s, uReach);
      }
    } else {
      for (int j = 0; j + 1 < crossings; j += 2) SendChord(Crossings[j].u, Crossings[j + 1].u, v, c, s, uReach);
    }
  }
  st.lineType = savedLineType;
  FileBudgetLeft = std::max(0.0, FileBudgetLeft - crossed);
}
