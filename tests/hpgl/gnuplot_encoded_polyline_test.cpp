// A real plot both ways: gnuplot's HP-GL terminal writes its curves as PA
// pairs in user units, its PCL 5 terminal writes the same curves as encoded
// polylines (PE) in plotter units of the PCL picture frame. With the labels
// (drawn in other fonts) left out of both and the PCL wrapper cut off, the
// curves the two draw must agree once the frames are matched by the plot's
// border.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/recording_sink.h"

namespace {

std::string ReadData(const std::string& name) {
  std::ifstream in(std::string(TEST_DATA_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The plot without its labels: LB up to its terminator (ETX).
std::string WithoutLabels(const std::string& plot) {
  std::string out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t label = plot.find("LB", at);
    if (label == std::string::npos) break;
    out.append(plot, at, label - at);
    const std::size_t end = plot.find('\x03', label);
    at = end == std::string::npos ? plot.size() : end + 1;
  }
  out.append(plot, at, std::string::npos);
  return out;
}

// The HP-GL/2 of a PCL job: from its IN to the escape that leaves it.
std::string HpglTwoPart(const std::string& job) {
  const std::size_t start = job.find("IN");
  const std::size_t end = job.find('\x1b', start);
  return job.substr(start, end - start);
}

struct Segment {
  double x1, y1, x2, y2;
};

std::vector<Segment> DrawnSegments(const std::string& plot) {
  std::vector<Segment> segments;
  for (const SinkCall& c : RunPlot(plot))
    if (c.kind == SinkDraw) segments.push_back({AbsoluteX(c.penX), AbsoluteY(c.penY), c.absX, c.absY});
  return segments;
}

// The plot's border: the extent of the longest horizontal and the longest
// vertical segment.
struct Box {
  double left, right, bottom, top;
};

Box Border(const std::vector<Segment>& segments) {
  Box box{0, 0, 0, 0};
  double widest = 0, tallest = 0;
  for (const Segment& s : segments) {
    if (s.y1 == s.y2 && std::fabs(s.x2 - s.x1) > widest) {
      widest = std::fabs(s.x2 - s.x1);
      box.left = std::min(s.x1, s.x2);
      box.right = std::max(s.x1, s.x2);
    }
    if (s.x1 == s.x2 && std::fabs(s.y2 - s.y1) > tallest) {
      tallest = std::fabs(s.y2 - s.y1);
      box.bottom = std::min(s.y1, s.y2);
      box.top = std::max(s.y1, s.y2);
    }
  }
  return box;
}

double DistanceToSegment(double px, double py, const Segment& s) {
  const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, length = dx * dx + dy * dy;
  const double t = length == 0 ? 0 : std::clamp(((px - s.x1) * dx + (py - s.y1) * dy) / length, 0.0, 1.0);
  return std::hypot(px - s.x1 - t * dx, py - s.y1 - t * dy);
}

double DistanceToDrawing(double px, double py, const std::vector<Segment>& drawing) {
  double best = 1e300;
  for (const Segment& s : drawing) best = std::min(best, DistanceToSegment(px, py, s));
  return best;
}

// Curves, not the border, ticks and key lines, which the two terminals size
// and place apart: the segments neither horizontal nor vertical.
std::vector<Segment> CurvePieces(const std::vector<Segment>& segments) {
  std::vector<Segment> pieces;
  for (const Segment& s : segments)
    if (s.x1 != s.x2 && s.y1 != s.y2) pieces.push_back(s);
  return pieces;
}

TEST(GnuplotEncodedPolylines, DrawTheCurvesOfTheHpglTerminal) {
  const auto byPairs = DrawnSegments(WithoutLabels(ReadData("gp-waves.hpgl")));
  const auto byPe = DrawnSegments(WithoutLabels(HpglTwoPart(ReadData("gp-waves-pcl5.pcl"))));
  ASSERT_GT(byPe.size(), 600u);  // three curves of 200 samples and the frame

  // Map the HP-GL plot onto the PCL one by their borders.
  const Box from = Border(byPairs), to = Border(byPe);
  ASSERT_GT(from.right - from.left, 5000);
  ASSERT_GT(to.right - to.left, 5000);
  const double sx = (to.right - to.left) / (from.right - from.left);
  const double sy = (to.top - to.bottom) / (from.top - from.bottom);
  std::vector<Segment> mapped;
  for (const Segment& s : byPairs)
    mapped.push_back({(s.x1 - from.left) * sx + to.left, (s.y1 - from.bottom) * sy + to.bottom,
                      (s.x2 - from.left) * sx + to.left, (s.y2 - from.bottom) * sy + to.bottom});

  // Both plots' numbers are whole units of their own frames: the curves
  // agree within two plotter units (a twentieth of a millimetre), both ways.
  const auto pePieces = CurvePieces(byPe), pairPieces = CurvePieces(mapped);
  ASSERT_GT(pePieces.size(), 550u);
  EXPECT_NEAR(double(pePieces.size()), double(pairPieces.size()), 5);
  for (const Segment& s : pePieces) {
    EXPECT_LE(DistanceToDrawing(s.x1, s.y1, mapped), 2) << s.x1 << ", " << s.y1;
    EXPECT_LE(DistanceToDrawing((s.x1 + s.x2) / 2, (s.y1 + s.y2) / 2, mapped), 2) << s.x1 << ", " << s.y1;
    EXPECT_LE(DistanceToDrawing(s.x2, s.y2, mapped), 2) << s.x2 << ", " << s.y2;
  }
  for (const Segment& s : pairPieces) {
    EXPECT_LE(DistanceToDrawing(s.x1, s.y1, byPe), 2) << s.x1 << ", " << s.y1;
    EXPECT_LE(DistanceToDrawing(s.x2, s.y2, byPe), 2) << s.x2 << ", " << s.y2;
  }
}

}  // namespace
