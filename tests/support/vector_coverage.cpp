#include "tests/support/vector_coverage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace {

constexpr int CellDots = 32;  // the grid of segment buckets
constexpr double Epsilon = 1e-9;

// Widths and tolerances are held to a million dots, so sums cannot overflow.
constexpr int MaxDots = 1 << 20;
int PenWidth(const CoverageSegment& s) { return std::clamp(s.width, 1, MaxDots); }
int ToleranceOf(const CoverageOptions& o) { return std::clamp(o.tolerance, 0, MaxDots); }

long long CellOf(int v) { return static_cast<long long>(std::floor(static_cast<double>(v) / CellDots)); }

long long CellKey(long long rowCell, long long colCell) {
  return (rowCell << 32) ^ (colCell & 0xFFFFFFFFLL);
}

// Narrows [t0, t1] to the parameters at which a + t (b - a) lies in [lo, hi];
// false when nothing is left.
bool ClipAxis(double a, double b, double lo, double hi, double& t0, double& t1) {
  double d = b - a;
  if (std::fabs(d) < Epsilon) return a >= lo - Epsilon && a <= hi + Epsilon;
  double ta = (lo - a) / d, tb = (hi - a) / d;
  if (ta > tb) std::swap(ta, tb);
  t0 = std::max(t0, ta - Epsilon);
  t1 = std::min(t1, tb + Epsilon);
  return t0 <= t1;
}

// The pen's top-left dot must stand within [row - reach, row + tol] x
// [col - reach, col + tol] at some point of the segment for the widened
// square to cover the dot.
bool SweepCovers(const CoverageSegment& s, int tol, int row, int col) {
  double reach = PenWidth(s) - 1 + tol;
  double r = row, c = col, t0 = 0, t1 = 1;
  return ClipAxis(s.row0, s.row1, r - reach, r + tol, t0, t1) && ClipAxis(s.col0, s.col1, c - reach, c + tol, t0, t1);
}

struct PlaneExtent {
  int firstRow = 0, lastRow = -1, lastCol = -1;
};

PlaneExtent ExtentOf(const PclPlane& plane) {
  PlaneExtent e;
  if (plane.rows.empty()) return e;
  e.firstRow = plane.rows.begin()->first;
  e.lastRow = plane.rows.rbegin()->first;
  for (const auto& [row, bits] : plane.rows)
    e.lastCol = std::max(e.lastCol, static_cast<int>(bits.size()) * 8 - 1);
  return e;
}

// Buckets each segment into the grid cells its widened sweep touches,
// restricted to the plane's extent: one row band of cells at a time, the
// segment clipped to the band gives the band's column range.
std::unordered_map<long long, std::vector<uint32_t>> BucketSegments(const std::vector<CoverageSegment>& segments,
                                                                    int tol, const PlaneExtent& extent) {
  std::unordered_map<long long, std::vector<uint32_t>> cells;
  if (extent.lastRow < extent.firstRow) return cells;
  for (size_t i = 0; i < segments.size(); ++i) {
    const CoverageSegment& s = segments[i];
    double reach = static_cast<double>(PenWidth(s)) - 1 + tol;
    double rowLo = std::max(static_cast<double>(std::min(s.row0, s.row1)) - tol, static_cast<double>(extent.firstRow));
    double rowHi = std::min(static_cast<double>(std::max(s.row0, s.row1)) + reach, static_cast<double>(extent.lastRow));
    if (rowLo > rowHi) continue;
    for (long long band = CellOf(static_cast<int>(rowLo)); band <= CellOf(static_cast<int>(rowHi)); ++band) {
      double bandLo = static_cast<double>(band) * CellDots, bandHi = bandLo + CellDots - 1;
      double t0 = 0, t1 = 1;
      if (!ClipAxis(s.row0, s.row1, bandLo - reach, bandHi + tol, t0, t1)) continue;
      double ca = s.col0 + t0 * (s.col1 - s.col0), cb = s.col0 + t1 * (s.col1 - s.col0);
      double colLo = std::max(std::floor(std::min(ca, cb)) - tol, 0.0);
      double colHi = std::min(std::ceil(std::max(ca, cb)) + reach, static_cast<double>(extent.lastCol));
      if (colLo > colHi) continue;
      for (long long c = CellOf(static_cast<int>(colLo)); c <= CellOf(static_cast<int>(colHi)); ++c)
        cells[CellKey(band, c)].push_back(static_cast<uint32_t>(i));
    }
  }
  return cells;
}

void FindStrayDots(const PclPlane& plane, const std::vector<CoverageSegment>& segments,
                   const CoverageOptions& options, CoverageReport& report) {
  int tol = ToleranceOf(options);
  auto cells = BucketSegments(segments, tol, ExtentOf(plane));
  const std::vector<uint32_t> none;
  for (const PclDot& dot : ListPlaneDots(plane)) {
    ++report.dotsChecked;
    auto it = cells.find(CellKey(CellOf(dot.row), CellOf(dot.col)));
    const std::vector<uint32_t>& candidates = it == cells.end() ? none : it->second;
    bool covered = std::any_of(candidates.begin(), candidates.end(),
                               [&](uint32_t i) { return SweepCovers(segments[i], tol, dot.row, dot.col); });
    if (covered) continue;
    ++report.strayDots;
    if (report.firstStrayDots.size() < options.maxOffenders) report.firstStrayDots.push_back(dot);
  }
}

bool SquareHasDot(const PclPlane& plane, long long row0, long long row1, long long col0, long long col1) {
  if (col1 < 0 || col0 > INT32_MAX) return false;
  int c0 = static_cast<int>(std::max(col0, 0LL)), c1 = static_cast<int>(std::min<long long>(col1, INT32_MAX));
  if (row1 < INT32_MIN || row0 > INT32_MAX) return false;
  auto it = plane.rows.lower_bound(static_cast<int>(std::max<long long>(row0, INT32_MIN)));
  for (; it != plane.rows.end() && it->first <= row1; ++it)
    if (PlaneRowHasDotIn(plane, it->first, c0, c1)) return true;
  return false;
}

void FindUninkedSteps(const PclPlane& plane, const std::vector<CoverageSegment>& segments,
                      const CoverageOptions& options, CoverageReport& report) {
  int tol = ToleranceOf(options);
  long long lastCol = static_cast<long long>(options.pageColumns) - 1;
  for (size_t i = 0; i < segments.size(); ++i) {
    const CoverageSegment& s = segments[i];
    long long w = PenWidth(s);
    ++report.segmentsChecked;
    long long dr = static_cast<long long>(s.row1) - s.row0, dc = static_cast<long long>(s.col1) - s.col0;
    long long steps = std::max(std::llabs(dr), std::llabs(dc));
    bool uninked = false;
    for (long long k = 0; k <= steps; ++k) {
      double t = steps ? static_cast<double>(k) / static_cast<double>(steps) : 0;
      long long r = std::llround(s.row0 + t * static_cast<double>(dr));
      long long c = std::llround(s.col0 + t * static_cast<double>(dc));
      // A pen square wholly off the page leaves no ink to find.
      if (r + w - 1 < 0 || c + w - 1 < 0 || c > lastCol) continue;
      ++report.stepsChecked;
      if (SquareHasDot(plane, r - tol, r + w - 1 + tol, c - tol, std::min<long long>(c + w - 1 + tol, lastCol)))
        continue;
      ++report.uninkedSteps;
      uninked = true;
      if (report.firstUninkedSteps.size() < options.maxOffenders)
        report.firstUninkedSteps.push_back({i, static_cast<int>(r), static_cast<int>(c)});
    }
    if (uninked) ++report.uninkedSegments;
  }
}

}  // namespace

CoverageReport CheckStrayDots(const PclPlane& plane, const std::vector<CoverageSegment>& segments,
                              const CoverageOptions& options) {
  CoverageReport report;
  FindStrayDots(plane, segments, options, report);
  return report;
}

CoverageReport CheckSegmentsInked(const PclPlane& plane, const std::vector<CoverageSegment>& segments,
                                  const CoverageOptions& options) {
  CoverageReport report;
  FindUninkedSteps(plane, segments, options, report);
  return report;
}

CoverageReport CheckVectorCoverage(const PclPlane& plane, const std::vector<CoverageSegment>& segments,
                                   const CoverageOptions& options) {
  CoverageReport report;
  FindStrayDots(plane, segments, options, report);
  FindUninkedSteps(plane, segments, options, report);
  return report;
}

bool CoverageClean(const CoverageReport& report) { return report.strayDots == 0 && report.uninkedSteps == 0; }

std::string DescribeCoverage(const CoverageReport& report) {
  std::string out = std::to_string(report.strayDots) + " stray of " + std::to_string(report.dotsChecked) +
                    " dots; " + std::to_string(report.uninkedSegments) + " of " +
                    std::to_string(report.segmentsChecked) + " segments uninked at " +
                    std::to_string(report.uninkedSteps) + " of " + std::to_string(report.stepsChecked) + " steps";
  for (const PclDot& d : report.firstStrayDots)
    out += "\n  stray dot row " + std::to_string(d.row) + " col " + std::to_string(d.col);
  for (const UninkedStep& s : report.firstUninkedSteps)
    out += "\n  segment " + std::to_string(s.segment) + " uninked at row " + std::to_string(s.row) + " col " +
           std::to_string(s.col);
  return out;
}
