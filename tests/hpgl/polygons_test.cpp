// Polygon mode, fills and the shapes built on them: the chords of a fill lie
// inside the shape by its fill rule and cover it at the fill's spacing;
// polygon mode records and draws nothing; rectangles, wedges, fill types
// and the anchor; degenerate input stays bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "hpgl/fills.h"
#include "hpgl/polygons.h"
#include "tests/support/recording_sink.h"

namespace {

constexpr double Pi = std::numbers::pi;

struct Point {
  double x, y;
};
using Path = std::vector<Point>;

// A drawn chord in absolute plotter units.
struct Chord {
  double x0, y0, x1, y1;
};

std::vector<Chord> Draws(const std::vector<SinkCall>& calls) {
  std::vector<Chord> chords;
  for (const SinkCall& c : calls)
    if (c.kind == SinkDraw)
      chords.push_back({c.penX + (c.absX - c.x), c.penY + (c.absY - c.y), c.absX, c.absY});
  return chords;
}

// The winding number of the closed paths around (x, y), counted
// independently of the interpreter.
int Winding(const std::vector<Path>& paths, double x, double y) {
  int w = 0;
  for (const Path& p : paths)
    for (std::size_t i = 0; i < p.size(); ++i) {
      const Point a = p[i], b = p[(i + 1) % p.size()];
      if ((a.y <= y) != (b.y <= y)) {
        const double cross = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (cross > x) w += b.y > a.y ? 1 : -1;
      }
    }
  return w;
}

bool Inside(const std::vector<Path>& paths, bool nonZero, double x, double y) {
  const int w = Winding(paths, x, y);
  return nonZero ? w != 0 : (w % 2) != 0;
}

std::string PathsText(const std::vector<Path>& paths) {
  std::string text;
  for (std::size_t k = 0; k < paths.size(); ++k) {
    const Path& p = paths[k];
    if (k > 0) text += "PM1;";
    text += "PU" + std::to_string(p[0].x) + "," + std::to_string(p[0].y) + ";PD";
    for (std::size_t i = 1; i < p.size(); ++i) {
      if (i > 1) text += ",";
      text += std::to_string(p[i].x) + "," + std::to_string(p[i].y);
    }
    text += ";";
  }
  return text;
}

constexpr double Spacing = 10.3;

class Fills : public ::testing::Test {
 protected:
  void SetUp() override {
    Variant = PlainVariant();
    // Lines that miss the shapes' corners (on multiples of 10), whose
    // border points either side may claim.
    Variant.fillSpacing = Spacing;
    PageTransform = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  }
  void TearDown() override { Variant = PlainVariant(); }

  struct Box {
    double x0, y0, x1, y1;
  };
  // Solid-fill chords of the paths, seen through the clip box, running
  // along y (across the page's x axis): each lies inside the shape (tested
  // along it), each column holds exactly the inside of the shape along it,
  // and columns follow each other at the spacing across the whole shape.
  // Checked with x and y swapped, so that the chords run along the rows.
  static void ExpectSolidFill(const std::vector<Path>& paths, bool nonZero, const std::vector<Chord>& chords,
                              double spacing, Box clip = {-1e9, -1e9, 1e9, 1e9}) {
    std::vector<Path> swapped;
    for (const Path& p : paths) {
      swapped.emplace_back();
      for (Point q : p) swapped.back().push_back({q.y, q.x});
    }
    std::vector<Chord> rows;
    for (const Chord& c : chords) {
      ASSERT_NEAR(c.x0, c.x1, 1e-9);
      rows.push_back({c.y0, c.x0, c.y1, c.x1});
    }
    ExpectRows(swapped, nonZero, rows, spacing, {clip.y0, clip.x0, clip.y1, clip.x1});
  }
  static void ExpectRows(const std::vector<Path>& paths, bool nonZero, const std::vector<Chord>& chords,
                         double spacing, Box clip) {
    ASSERT_FALSE(chords.empty());
    Box shape = {1e9, 1e9, -1e9, -1e9};
    for (const Path& p : paths)
      for (Point q : p) shape = {std::min(shape.x0, q.x), std::min(shape.y0, q.y), std::max(shape.x1, q.x), std::max(shape.y1, q.y)};
    const Box box = {std::max(shape.x0, clip.x0), std::max(shape.y0, clip.y0), std::min(shape.x1, clip.x1),
                     std::min(shape.y1, clip.y1)};
    auto inside = [&](double x, double y) {
      return x >= clip.x0 && x <= clip.x1 && y >= clip.y0 && y <= clip.y1 && Inside(paths, nonZero, x, y);
    };
    std::vector<double> rows;
    for (const Chord& c : chords) {
      ASSERT_NEAR(c.y0, c.y1, 1e-9);
      ASSERT_LT(c.x0, c.x1);
      rows.push_back(c.y0);
      for (int i = 1; i < 20; ++i) {
        // A chord may run along the shape's border.
        const double x = c.x0 + (c.x1 - c.x0) * i / 20;
        EXPECT_TRUE(inside(x, c.y0) || inside(x, c.y0 - 1e-6) || inside(x, c.y0 + 1e-6)) << x << "," << c.y0;
      }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end(), [](double a, double b) { return std::fabs(a - b) < 1e-9; }),
               rows.end());
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_NEAR(rows[i] - rows[i - 1], spacing, 1e-6);
    EXPECT_GE(rows.front(), box.y0 - 1e-9);
    EXPECT_LE(rows.front() - box.y0, spacing + 1e-9);
    EXPECT_LE(rows.back(), box.y1 + 1e-9);
    EXPECT_LE(box.y1 - rows.back(), spacing + 1e-9);
    // Along every row, the inside is covered: sample it.
    for (double y : rows)
      for (double x = box.x0 + 0.37; x < box.x1; x += 7.3) {
        if (!inside(x, y)) continue;
        bool covered = false;
        for (const Chord& c : chords)
          if (std::fabs(c.y0 - y) < 1e-9 && c.x0 <= x && x <= c.x1) covered = true;
        EXPECT_TRUE(covered) << x << "," << y;
      }
  }
};

const Path Square = {{1000, 1000}, {2000, 1000}, {2000, 2000}, {1000, 2000}};
// A U open at the top: concave.
const Path Cup = {{1000, 1000}, {2000, 1000}, {2000, 2000}, {1700, 2000}, {1700, 1300}, {1300, 1300}, {1300, 2000}, {1000, 2000}};
// A pentagram drawn in one stroke: its middle is wound twice.
Path Star() {
  Path p;
  for (int i = 0; i < 5; ++i) {
    const double a = Pi / 2 + i * 4 * Pi / 5;
    p.push_back({1500 + 500 * std::cos(a), 1500 + 500 * std::sin(a)});
  }
  return p;
}

TEST_F(Fills, PolygonModeRecordsAndDrawsNothing) {
  auto calls = RunPlot("IN;SP1;PA1000,1000;PM0;PD2000,1000,2000,2000;PU1500,1500;PD1600,1600;CI100;AA1500,1500,90;PM2;");
  ASSERT_EQ(calls.size(), 1u);  // the move of the PA before PM0
  EXPECT_EQ(calls[0].kind, SinkMove);
  EXPECT_FALSE(Plotter.polygonMode);
  // The pen went along: it stands at the arc's end, a quarter turn on.
  EXPECT_NEAR(AbsoluteX(Plotter.penX), 1400, 1e-9);
  EXPECT_NEAR(AbsoluteY(Plotter.penY), 1600, 1e-9);
}

TEST_F(Fills, ShapesFillByTheirRule) {
  struct Case {
    const char* name;
    std::vector<Path> paths;
    bool nonZero;
  } cases[] = {
      {"square even-odd", {Square}, false},
      {"square non-zero", {Square}, true},
      {"concave even-odd", {Cup}, false},
      {"concave non-zero", {Cup}, true},
      {"star even-odd", {Star()}, false},
      {"star non-zero", {Star()}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string plot = "IN;SP1;PA0,0;PM0;" + PathsText(c.paths) + "PM2;FP" + (c.nonZero ? "1" : "0") + ";";
    auto chords = Draws(RunPlot(plot));
    ExpectSolidFill(c.paths, c.nonZero, chords, Spacing);
  }
}

TEST_F(Fills, TheStarsMiddleIsFilledOnlyByTheNonZeroRule) {
  auto filledAtCentre = [](const std::vector<Chord>& chords) {
    for (const Chord& c : chords)
      if (std::fabs(c.x0 - 1500) < 10 && c.y0 < 1500 && c.y1 > 1500) return true;
    return false;
  };
  const std::string star = "IN;SP1;PA0,0;PM0;" + PathsText({Star()}) + "PM2;";
  EXPECT_FALSE(filledAtCentre(Draws(RunPlot(star + "FP;"))));
  EXPECT_FALSE(filledAtCentre(Draws(RunPlot(star + "FP0;"))));
  EXPECT_TRUE(filledAtCentre(Draws(RunPlot(star + "FP1;"))));
}

TEST_F(Fills, SubPolygonsMakeHoles) {
  const Path inner = {{1300, 1300}, {1700, 1300}, {1700, 1700}, {1300, 1700}};
  Path reversed(inner.rbegin(), inner.rend());
  struct Case {
    const char* name;
    Path hole;
    bool nonZero, holeFilled;
  } cases[] = {
      {"even-odd", inner, false, false},
      {"non-zero, same direction", inner, true, true},
      {"non-zero, reversed", reversed, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Path> paths = {Square, c.hole};
    const std::string plot = "IN;SP1;PA0,0;PM0;" + PathsText(paths) + "PM2;FP" + (c.nonZero ? "1" : "0") + ";";
    auto chords = Draws(RunPlot(plot));
    ExpectSolidFill(paths, c.nonZero, chords, Spacing);
    bool centreFilled = false;
    for (const Chord& ch : chords)
      if (std::fabs(ch.x0 - 1500) < 10 && ch.y0 < 1500 && ch.y1 > 1500) centreFilled = true;
    EXPECT_EQ(centreFilled, c.holeFilled);
  }
}

// A pen-up move inside the buffer closes the path and starts a new one, as
// PM1 does.
TEST_F(Fills, PenUpMovesStartNewPaths) {
  const std::vector<Path> paths = {Square, {{1000, 3000}, {1500, 3000}, {1500, 3500}}};
  auto chords = Draws(RunPlot("IN;SP1;PA1000,1000;PM0;PD2000,1000,2000,2000,1000,2000;PU1000,3000;PD1500,3000,1500,3500;PM2;FP;"));
  ExpectSolidFill(paths, false, chords, Spacing);
}

TEST_F(Fills, ChordsAreClippedToTheWindow) {
  const std::vector<Path> paths = {Square};
  auto calls = RunPlot("IN;SP1;IW1500,1200,3000,1800;PA0,0;PM0;" + PathsText(paths) + "PM2;FP;");
  for (const SinkCall& c : calls) {
    if (c.kind == SinkMove) continue;
    EXPECT_TRUE(InsideWindow(c.x, c.y));
    EXPECT_TRUE(InsideWindow(c.penX, c.penY));
  }
  auto chords = Draws(calls);
  ExpectSolidFill(paths, false, chords, Spacing, {1500, 1200, 3000, 1800});
  for (const Chord& c : chords) {
    EXPECT_DOUBLE_EQ(c.y0, 1200);
    EXPECT_DOUBLE_EQ(c.y1, 1800);
  }
}

// EP draws between points reached with the pen down. The first path ends
// at a pen-up move, unclosed; PM2 closes the second with the pen down, an
// edge back to its start.
TEST_F(Fills, EdgingDrawsThePenDownEdgesAndLeavesThePen) {
  auto calls = RunPlot("IN;SP1;PA1000,1000;PM0;PD2000,1000,2000,2000;PU3000,3000;PD3000,3500,3500,3500;PM2;PU5000,5000;EP;");
  std::vector<Chord> edges = Draws(calls);
  const std::vector<Chord> expected = {{1000, 1000, 2000, 1000}, {2000, 1000, 2000, 2000},
                                       {3000, 3000, 3000, 3500}, {3000, 3500, 3500, 3500}, {3500, 3500, 3000, 3000}};
  ASSERT_EQ(edges.size(), expected.size());
  for (std::size_t i = 0; i < edges.size(); ++i) {
    EXPECT_NEAR(edges[i].x0, expected[i].x0, 1e-9) << i;
    EXPECT_NEAR(edges[i].y0, expected[i].y0, 1e-9) << i;
    EXPECT_NEAR(edges[i].x1, expected[i].x1, 1e-9) << i;
    EXPECT_NEAR(edges[i].y1, expected[i].y1, 1e-9) << i;
  }
  // Back to where the pen stood, with a move for the outputs that follow it.
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().kind, SinkMove);
  EXPECT_NEAR(calls.back().absX, 5000, 1e-9);
  EXPECT_NEAR(AbsoluteX(Plotter.penX), 5000, 1e-9);
  EXPECT_NEAR(AbsoluteY(Plotter.penY), 5000, 1e-9);
}

// A path lifted before PM1 or PM2 is closed by a pen-up point: edged, it
// stays open (plotutils edges its open curves so); filled, it is closed.
// The point after PM1 starts the next path, reached with the pen up even
// where the pen is down.
TEST_F(Fills, AClosureReachedWithThePenUpIsNoEdge) {
  const std::string open = "IN;SP1;PA1000,1000;PM0;PD2000,1000,2000,2000;PU;PM1;PD3000,3000,3500,3000;PU;PM2;";
  const std::vector<Chord> edges = Draws(RunPlot(open + "EP;"));
  const std::vector<Chord> expected = {{1000, 1000, 2000, 1000}, {2000, 1000, 2000, 2000}, {3000, 3000, 3500, 3000}};
  ASSERT_EQ(edges.size(), expected.size());
  for (std::size_t i = 0; i < edges.size(); ++i) {
    EXPECT_NEAR(edges[i].x0, expected[i].x0, 1e-9) << i;
    EXPECT_NEAR(edges[i].y0, expected[i].y0, 1e-9) << i;
    EXPECT_NEAR(edges[i].x1, expected[i].x1, 1e-9) << i;
    EXPECT_NEAR(edges[i].y1, expected[i].y1, 1e-9) << i;
  }
  // Filled, the triangle of the first path is closed all the same.
  ExpectSolidFill({{{1000, 1000}, {2000, 1000}, {2000, 2000}}}, false,
                  Draws(RunPlot("IN;SP1;PA1000,1000;PM0;PD2000,1000,2000,2000;PU;PM2;FP;")), Spacing);
}

TEST_F(Fills, TheBufferStaysForAFillAndAnEdge) {
  const std::string polygon = "IN;SP1;PA1000,1000;PM0;PD2000,1000,2000,2000,1000,2000;PM2;";
  const auto filled = Draws(RunPlot(polygon + "FP;"));
  const auto both = Draws(RunPlot(polygon + "FP;EP;FP;"));
  EXPECT_EQ(both.size(), 2 * filled.size() + 4);
}

TEST_F(Fills, CirclesAndArcsInPolygonModeAreFilled) {
  auto chords = Draws(RunPlot("IN;SP1;PA2000,2000;PM0;CI500;PM2;FP;"));
  ASSERT_FALSE(chords.empty());
  double lowest = 1e9, highest = -1e9;
  for (const Chord& c : chords) {
    EXPECT_LE(std::hypot(c.x0 - 2000, c.y0 - 2000), 500 + 1e-6);
    EXPECT_LE(std::hypot(c.x1 - 2000, c.y1 - 2000), 500 + 1e-6);
    lowest = std::min(lowest, c.x0);
    highest = std::max(highest, c.x0);
  }
  EXPECT_LT(lowest, 1500 + 10 + 1e-6);
  EXPECT_GT(highest, 2500 - 10 - 1e-6);
  // A half disc: the arc with the pen down, closed along the diameter.
  chords = Draws(RunPlot("IN;SP1;PA2500,2000;PM0;PD;AA2000,2000,180;PM2;FP;"));
  ASSERT_FALSE(chords.empty());
  for (const Chord& c : chords) EXPECT_GE(std::min(c.y0, c.y1), 2000 - 1e-9);
}

TEST_F(Fills, RectanglesFromThePen) {
  struct Case {
    const char* plot;
    double x0, y0, x1, y1;
  } cases[] = {{"PA1000,1000;RA2000,1500;", 1000, 1000, 2000, 1500},
               {"PA2000,1500;RA1000,1000;", 1000, 1000, 2000, 1500},
               {"PA1000,1000;RR1000,500;", 1000, 1000, 2000, 1500},
               {"SC0,100,0,100;PA10,10;RR10,5;", 1000, 1000, 2000, 1500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plot);
    auto calls = RunPlot(std::string("IN;IP0,0,10000,10000;SP1;") + c.plot);
    const double penX = AbsoluteX(Plotter.penX), penY = AbsoluteY(Plotter.penY);
    auto chords = Draws(calls);
    const std::vector<Path> paths = {{{c.x0, c.y0}, {c.x1, c.y0}, {c.x1, c.y1}, {c.x0, c.y1}}};
    ExpectSolidFill(paths, false, chords, Spacing);
    // The pen stays where the rectangle started.
    EXPECT_NEAR(penX, c.plot[2] == '2' ? 2000 : 1000, 1e-9);
    EXPECT_NEAR(penY, c.plot[2] == '2' ? 1500 : 1000, 1e-9);
    EXPECT_FALSE(Plotter.polygonMode);
  }
  // Edged: the four sides from the pen, whatever the pen's state; the pen stays.
  auto edges = Draws(RunPlot("IN;SP1;PA1000,1000;EA2000,1500;ER-500,-500;"));
  const std::vector<Chord> expected = {{1000, 1000, 2000, 1000}, {2000, 1000, 2000, 1500}, {2000, 1500, 1000, 1500},
                                       {1000, 1500, 1000, 1000}, {1000, 1000, 500, 1000},  {500, 1000, 500, 500},
                                       {500, 500, 1000, 500},    {1000, 500, 1000, 1000}};
  ASSERT_EQ(edges.size(), expected.size());
  for (std::size_t i = 0; i < edges.size(); ++i) {
    EXPECT_NEAR(edges[i].x0, expected[i].x0, 1e-9) << i;
    EXPECT_NEAR(edges[i].y0, expected[i].y0, 1e-9) << i;
    EXPECT_NEAR(edges[i].x1, expected[i].x1, 1e-9) << i;
    EXPECT_NEAR(edges[i].y1, expected[i].y1, 1e-9) << i;
  }
  EXPECT_NEAR(AbsoluteX(Plotter.penX), 1000, 1e-9);
  EXPECT_NEAR(AbsoluteY(Plotter.penY), 1000, 1e-9);
}

TEST_F(Fills, RectanglesAndWedgesAreIgnoredInPolygonMode) {
  EXPECT_EQ(RunPlot("IN;SP1;PA1000,1000;PM0;RA2000,2000;EA2000,2000;WG100,0,90;EW100,0,90;FP;EP;").size(), 1u);
}

TEST_F(Fills, WedgesAreFilledPiesWithTheChordAngle) {
  // A quarter of a disc of radius 1000 from the pen.
  auto chords = Draws(RunPlot("IN;SP1;PA2000,2000;WG1000,0,90;"));
  ASSERT_FALSE(chords.empty());
  for (const Chord& c : chords) {
    EXPECT_GE(c.x0, 2000 - 1e-9);
    EXPECT_GE(std::min(c.y0, c.y1), 2000 - 1e-9);
    EXPECT_LE(std::hypot(c.x1 - 2000, std::max(c.y0, c.y1) - 2000), 1000 + 1e-6);
  }
  EXPECT_NEAR(AbsoluteX(Plotter.penX), 2000, 1e-9);
  // Edged: two radii and 90 / 10 chords of the arc.
  auto edges = Draws(RunPlot("IN;SP1;PA2000,2000;EW1000,0,90,10;"));
  ASSERT_EQ(edges.size(), 11u);
  EXPECT_NEAR(edges[0].x0, 2000, 1e-9);
  EXPECT_NEAR(edges[0].x1, 3000, 1e-9);
  EXPECT_NEAR(edges[9].x1, 2000, 1e-6);
  EXPECT_NEAR(edges[9].y1, 3000, 1e-6);
  EXPECT_NEAR(edges[10].x1, 2000, 1e-9);
  EXPECT_NEAR(edges[10].y1, 2000, 1e-9);
  // A whole turn is a circle without radii, as CI draws it.
  edges = Draws(RunPlot("IN;SP1;PA2000,2000;EW500,0,360;"));
  EXPECT_EQ(edges.size(), 72u);
  for (const Chord& c : edges) EXPECT_NEAR(std::hypot(c.x1 - 2000, c.y1 - 2000), 500, 1e-6);
  // A negative sweep goes clockwise: the quarter below the pen.
  chords = Draws(RunPlot("IN;SP1;PA2000,2000;WG1000,0,-90;"));
  ASSERT_FALSE(chords.empty());
  for (const Chord& c : chords) EXPECT_LE(std::max(c.y0, c.y1), 2000 + 1e-9);
}

// The angle of a chord in degrees, 0 to 180.
double Direction(const Chord& c) {
  double a = std::atan2(c.y1 - c.y0, c.x1 - c.x0) * 180 / Pi;
  if (a < 0) a += 180;
  return a;
}

// Distance of a chord's line from the origin across the direction.
double Offset(const Chord& c, double degrees) {
  const double t = degrees * Pi / 180;
  return -c.x0 * std::sin(t) + c.y0 * std::cos(t);
}

TEST_F(Fills, HatchesFollowSpacingAngleAndAnchor) {
  struct Case {
    const char* fill;
    double spacing, angle;
  } cases[] = {{"FT3,100,45;", 100, 45}, {"FT3,50,0;", 50, 0}, {"FT3,80,-30;", 80, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill);
    auto chords = Draws(RunPlot(std::string("IN;SP1;") + c.fill + "PA1000,1000;RA3000,3000;"));
    ASSERT_GT(chords.size(), 10u);
    for (const Chord& ch : chords) {
      EXPECT_NEAR(Direction(ch), c.angle, 1e-6);
      // Lines through the anchor (the origin) at the spacing.
      const double k = Offset(ch, c.angle) / c.spacing;
      EXPECT_NEAR(k, std::round(k), 1e-6);
    }
  }
  // AC moves the lines onto the anchor.
  auto chords = Draws(RunPlot("IN;SP1;AC0,1030;FT3,100;PA1000,1000;RA3000,3000;"));
  ASSERT_FALSE(chords.empty());
  for (const Chord& ch : chords) {
    const double k = (ch.y0 - 1030) / 100;
    EXPECT_NEAR(k, std::round(k), 1e-6);
  }
  // Spacing in user units along x when scaling is on; 0 is 1 % of P1-P2.
  chords = Draws(RunPlot("IN;IP0,0,10000,10000;SC0,1000,0,1000;FT3,5;SC;PA1000,1000;RA3000,3000;"));
  ASSERT_GT(chords.size(), 2u);
  EXPECT_NEAR(chords[1].y0 - chords[0].y0, 50, 1e-6);
  chords = Draws(RunPlot("IN;IP0,0,3000,4000;FT3,0;PA1000,1000;RA3000,3000;"));
  ASSERT_GT(chords.size(), 2u);
  EXPECT_NEAR(chords[1].y0 - chords[0].y0, 50, 1e-6);
}

TEST_F(Fills, CrossHatchDrawsBothDirections) {
  auto chords = Draws(RunPlot("IN;SP1;FT4,100,30;PA1000,1000;RA3000,3000;"));
  int along = 0, across = 0;
  for (const Chord& ch : chords) {
    const double d = Direction(ch);
    if (std::fabs(d - 30) < 1e-6) ++along;
    else if (std::fabs(d - 120) < 1e-6) ++across;
    else ADD_FAILURE() << d;
  }
  EXPECT_GT(along, 20);
  EXPECT_GT(across, 20);
}

TEST_F(Fills, FillTypesSolidAndShading) {
  const std::string square = "PA1000,1000;RA2000,2000;";
  const auto solid = Draws(RunPlot("IN;SP1;" + square));
  ASSERT_NEAR(double(solid.size()), 1000 / Spacing, 1);
  for (const char* type : {"FT1;", "FT2;", "FT11;", "FT10,50;", "FT10,100;", "FT;", "FT3;FT99;FT1;"}) {
    SCOPED_TRACE(type);
    auto chords = Draws(RunPlot(std::string("IN;SP1;") + type + square));
    EXPECT_EQ(chords.size(), solid.size());
    if (!chords.empty()) {
      EXPECT_NEAR(Direction(chords[0]), 90, 1e-9);
    }
  }
  // Light shades: a hatch at 45 degrees whose lines are spaced to ink about
  // the shade's share; 0 % leaves the paper white.
  auto light = Draws(RunPlot("IN;SP1;FT10,25;" + square));
  ASSERT_FALSE(light.empty());
  for (const Chord& ch : light) EXPECT_NEAR(Direction(ch), 45, 1e-6);
  std::vector<double> offsets;
  for (const Chord& ch : light) offsets.push_back(Offset(ch, 45));
  std::sort(offsets.begin(), offsets.end());
  offsets.erase(std::unique(offsets.begin(), offsets.end(), [](double a, double b) { return std::fabs(a - b) < 1e-6; }),
                offsets.end());
  ASSERT_GT(offsets.size(), 2u);
  EXPECT_NEAR(offsets[1] - offsets[0], Spacing * 4, 1e-6);
  EXPECT_TRUE(Draws(RunPlot("IN;SP1;FT10,0;" + square)).empty());
}

// Solid chords run across the page's x axis however the plot is turned on
// the page (a quarter turn, 30 degrees, mirrored by a negative scale).
TEST_F(Fills, SolidChordsRunAlongThePagesY) {
  struct Case {
    double a, b, c, d;
  } cases[] = {{1, 0, 0, 1}, {0, -1, 1, 0}, {0.866, -0.5, 0.5, 0.866}, {-2, 0, 0, -2}, {0.5, 0.5, -0.5, 0.5}};
  for (const Case& m : cases) {
    PageTransform = {{{m.a, m.b, 0}, {m.c, m.d, 0}, {0, 0, 1}}};
    auto chords = Draws(RunPlot("IN;SP1;PA1000,1000;RA3000,3000;"));
    ASSERT_GT(chords.size(), 10u);
    for (const Chord& ch : chords) {
      // The chord's direction on the page has no x part.
      const double dx = m.a * (ch.x1 - ch.x0) + m.b * (ch.y1 - ch.y0);
      EXPECT_NEAR(dx, 0, 1e-6);
    }
  }
}

TEST_F(Fills, SolidSpacingIsTheProgramsDotOnThePage) {
  // A plot placed at twice its size needs its chords half as far apart.
  PageTransform = {{{2, 0, 0}, {0, 2, 0}, {0, 0, 1}}};
  EXPECT_NEAR(SolidFillSpacing(), Spacing / 2, 1e-12);
  PageTransform = {{{0, -0.5, 0}, {0.5, 0, 0}, {0, 0, 1}}};
  EXPECT_NEAR(SolidFillSpacing(), Spacing * 2, 1e-12);
  Variant.fillSpacing = 0;  // unusable: a printer dot
  PageTransform = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  EXPECT_NEAR(SolidFillSpacing(), 1016.0 / 300, 1e-12);
  EXPECT_NEAR(ScreenPixelUnits(639 / 10300.0, -479 / 7650.0), 7650 / 479.0 * 63 / 64, 1e-9);
  EXPECT_NEAR(ScreenPixelUnits(0, 0), 1016.0 / 300, 1e-12);
}

TEST_F(Fills, InAndDfEndPolygonModeAndResetTheFill) {
  EXPECT_FALSE(RunPlot("IN;SP1;PA1000,1000;PM0;PD2000,1000;IN;SP1;PA1000,1000;PD2000,1000;").empty());
  RunPlot("IN;FT3,100,45;AC100,100;DF;");
  EXPECT_EQ(Fill.kind, FillKind::Solid);
  EXPECT_EQ(Fill.anchorX, 0);
  EXPECT_EQ(Polygon.count, 0);
}

TEST_F(Fills, DegenerateInputStaysBounded) {
  // Nothing to fill: no buffer, a line, a single point, far-off points.
  for (const char* plot : {"IN;SP1;FP;EP;", "IN;SP1;PA0,0;PM0;PD100,100;PM2;FP;", "IN;SP1;PM0;PM2;FP;EP;",
                           "IN;SP1;PA1000,1000;RA1000,1000;WG0,0,90;WG100,0,0;",
                           "IN;SP1;SC0,1,0,1;PA0,0;PM0;PD1e200,0,1e200,1e200;PM2;FP;"}) {
    SCOPED_TRACE(plot);
    auto calls = RunPlot(plot);
    EXPECT_TRUE(AllFinite(calls));
  }
  // A polygon reaching far beyond the window is filled only inside it.
  auto calls = RunPlot("IN;SP1;SC0,1,0,1;PA-100000,-100000;PM0;PD100000,-100000,100000,100000,-100000,100000;PM2;FP;");
  ASSERT_TRUE(AllFinite(calls));
  EXPECT_LE(Draws(calls).size(), std::size_t(10300 / Spacing + 2));
  // Zero spacing falls back to the default; a tiny one is widened.
  Variant.fillSpacing = 0;
  EXPECT_NEAR(double(Draws(RunPlot("IN;SP1;PA1000,1000;RA2000,2000;")).size()), 1000 / (1016.0 / 300), 1);
  Variant.fillSpacing = 1e-9;
  EXPECT_LE(Draws(RunPlot("IN;SP1;PA0,0;RA10300,7650;")).size(), std::size_t(MaxFillScanlines) + 1);
}

TEST_F(Fills, AFullBufferKeepsItsFirstPoints) {
  // A zigzag of more points than the buffer holds, every edge across the
  // whole height: the crossings are held to the budget.
  std::string plot = "IN;SP1;PA0,0;PM0;PD";
  for (int i = 0; i < PolygonCapacity + 5000; ++i) {
    if (i > 0) plot += ",";
    plot += std::to_string(i % 7000) + "," + std::to_string(i % 2 ? 7000 : 0);
  }
  plot += ";PM2;FP;";
  auto calls = RunPlot(plot);
  EXPECT_EQ(Polygon.count, PolygonCapacity);
  EXPECT_TRUE(AllFinite(calls));
  EXPECT_LE(Draws(calls).size(), std::size_t(FillCrossingBudget));
}

// Nested squares wound the same way: every scanline crosses thousands of
// edges but makes one chord, so the crossings, not the chords, meet the
// budgets. One fill is held to its budget; a file that fills the buffer
// again and again is held to the file's budget; the next file has its own.
TEST_F(Fills, RepeatedFillsAreHeldToTheFilesBudget) {
  std::string squares = "IN;SP1;PA0,0;PM0;";
  for (int i = 0; i < PolygonCapacity / 4; ++i) {
    const int h = 100 + i * 3300 / (PolygonCapacity / 4);
    const int x0 = 5000 - h, x1 = 5000 + h, y0 = 3800 - h, y1 = 3800 + h;
    squares += "PU" + std::to_string(x0) + "," + std::to_string(y0) + ";PD" + std::to_string(x1) + "," +
               std::to_string(y0) + "," + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x0) +
               "," + std::to_string(y1) + ";PM1;";
  }
  squares += "PM2;";
  // 16384 sides of 340 to 6800 units, chords 1 unit apart: some 56M
  // crossings, so the spacing is widened about sevenfold.
  Variant.fillSpacing = 1;
  const std::size_t once = Draws(RunPlot(squares + "FP1;")).size();
  EXPECT_GT(once, 6800u / 10);
  EXPECT_LT(once, 6800u / 4);
  std::string again = squares;
  for (int i = 0; i < 20; ++i) again += "FP1;";
  const std::size_t repeated = Draws(RunPlot(again)).size();
  const double fills = FileFillBudget / FillCrossingBudget;
  EXPECT_LE(double(repeated), (fills + 1) * double(once));
  EXPECT_GE(double(repeated), (fills - 1) * double(once));
  EXPECT_EQ(Draws(RunPlot(squares + "FP1;")).size(), once);
}

}  // namespace
