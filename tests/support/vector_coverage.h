// A geometric check of a printed plane against the segments that were
// plotted, independent of the rasterizer's own walk: every inked dot must lie
// in the sweep of some segment's square pen, and every solid segment must
// leave ink all along itself.
//
// A segment runs from (row0, col0) to (row1, col1) in page dots with a pen
// of width w; the pen square's top-left dot walks the segment, so at a point
// (r, c) of it the square covers rows r..r+w-1 and columns c..c+w-1. Both
// checks widen the square by `tolerance` dots on every side, for the
// rounding of a stepped walk.
//
// Usage:
//   std::vector<CoverageSegment> segs = {{100, 50, 100, 400, 3}};
//   CoverageReport report = CheckVectorCoverage(PclPlaneOf(page, PclInk::Cyan), segs);
//   EXPECT_TRUE(CoverageClean(report)) << DescribeCoverage(report);
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/pcl_decoder.h"

struct CoverageSegment {
  int row0, col0, row1, col1;
  int width;  // pen width in dots; below 1 counts as 1
};

struct CoverageOptions {
  int tolerance = 1;        // dots added around the pen square
  int pageColumns = 2280;   // a pen square wholly outside columns 0..pageColumns-1 or above row 0 needs no ink
  size_t maxOffenders = 10; // how many offenders the report lists
};

// A place along a segment where its pen square holds no ink.
struct UninkedStep {
  size_t segment;  // index in the segment list
  int row, col;    // top-left dot of the pen square there
  bool operator==(const UninkedStep&) const = default;
};

struct CoverageReport {
  // Stray dots: inked dots outside every segment's sweep.
  size_t dotsChecked = 0;
  size_t strayDots = 0;
  std::vector<PclDot> firstStrayDots;  // in row, then column order
  // Uninked segments: segments with a step whose pen square holds no dot.
  size_t segmentsChecked = 0;
  size_t stepsChecked = 0;
  size_t uninkedSegments = 0;
  size_t uninkedSteps = 0;
  std::vector<UninkedStep> firstUninkedSteps;
};

// (a) only: every dot of the plane lies within the sweep of some segment.
CoverageReport CheckStrayDots(const PclPlane& plane, const std::vector<CoverageSegment>& segments,
                              const CoverageOptions& options = {});
// (b) only: for every dot step along every segment (max(|drow|, |dcol|) + 1
// steps, each at the rounded point), some dot lies in the pen square there.
// Only meaningful for a plane in which the segments' colour is solid.
CoverageReport CheckSegmentsInked(const PclPlane& plane, const std::vector<CoverageSegment>& segments,
                                  const CoverageOptions& options = {});
// Both checks in one report.
CoverageReport CheckVectorCoverage(const PclPlane& plane, const std::vector<CoverageSegment>& segments,
                                   const CoverageOptions& options = {});

// No stray dot and no uninked step.
bool CoverageClean(const CoverageReport& report);
// The counts and the listed offenders, for test messages.
std::string DescribeCoverage(const CoverageReport& report);
