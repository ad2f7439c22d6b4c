// Labels of real plot files: gnuplot's fonts demo written by its pcl5
// terminal (HP-GL/2 inside PCL: SD fonts at 10 to 18 points, LO alignment,
// DI directions) and by its hpgl terminal (HP-GL/1, where gnuplot places
// each label itself). Both draw the same graph, so each label must stand at
// the same place against the graph's border in both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/support/recording_sink.h"

namespace {

std::string ReadData(const std::string& name) {
  std::ifstream in(std::string(TEST_DATA_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One drawn character: its cell on the character grid (4 by 8 units from
// the carriage) in absolute plotter units, and the size in force.
struct Cell {
  double x, y;    // the carriage, the cell's lower-left corner
  double ux, uy;  // the cell's bottom edge, 4 grid units along the label
  double vx, vy;  // its left edge, 8 grid units across
  double charHeight;
};

struct Label {
  std::string text;
  std::vector<Cell> cells;  // of the characters other than spaces
};

std::vector<Label> Labels;
bool LabelOpen = false;

void AbsoluteGrid(double u, double v, double& x, double& y) {
  ApplyTransform(u, v, Plotter.labelTransform, x, y);
  x += Plotter.windowCentreX;
  y += Plotter.windowCentreY;
}

void NoteCharacter(unsigned char ch) {
  if (!LabelOpen) {
    Labels.push_back({});
    LabelOpen = true;
  }
  if (ch == Plotter.labelTerminator) {
    LabelOpen = false;
    if (ch < 32) return;
  }
  Label& label = Labels.back();
  label.text.push_back(static_cast<char>(ch));
  if (ch <= 32) return;
  Cell cell;
  const double cx = Plotter.carriageX, cy = Plotter.carriageY;
  double ax, ay, bx, by;
  AbsoluteGrid(cx, cy, cell.x, cell.y);
  AbsoluteGrid(cx + 4, cy, ax, ay);
  AbsoluteGrid(cx, cy + 8, bx, by);
  cell.ux = ax - cell.x;
  cell.uy = ay - cell.y;
  cell.vx = bx - cell.x;
  cell.vy = by - cell.y;
  cell.charHeight = Plotter.charHeight;
  label.cells.push_back(cell);
}

struct Box {
  double xMin = 1e300, xMax = -1e300, yMin = 1e300, yMax = -1e300;
  double CentreX() const { return (xMin + xMax) / 2; }
  double CentreY() const { return (yMin + yMax) / 2; }
};

Box CellsBox(const Label& label) {
  Box b;
  for (const Cell& c : label.cells) {
    for (double x : {c.x, c.x + c.ux, c.x + c.vx, c.x + c.ux + c.vx}) {
      b.xMin = std::min(b.xMin, x);
      b.xMax = std::max(b.xMax, x);
    }
    for (double y : {c.y, c.y + c.uy, c.y + c.vy, c.y + c.uy + c.vy}) {
      b.yMin = std::min(b.yMin, y);
      b.yMax = std::max(b.yMax, y);
    }
  }
  return b;
}

// A drawn plot: its labels and the graph's border, found as the long
// horizontal and vertical strokes.
struct DrawnPlot {
  std::map<std::string, Label> labels;
  Box border;
  // A point as a fraction of the border, from its lower-left corner.
  double FractionX(double x) const { return (x - border.xMin) / (border.xMax - border.xMin); }
  double FractionY(double y) const { return (y - border.yMin) / (border.yMax - border.yMin); }
};

DrawnPlot Draw(const std::string& file) {
  Labels.clear();
  LabelOpen = false;
  LabelCharacterHook = NoteCharacter;
  auto calls = RunPlot(ReadData(file));
  LabelCharacterHook = nullptr;
  DrawnPlot plot;
  for (const Label& label : Labels) plot.labels[label.text] = label;
  for (const SinkCall& c : calls) {
    if (c.kind != SinkDraw) continue;
    const double fromX = c.penX + (c.absX - c.x), fromY = c.penY + (c.absY - c.y);
    if (std::fabs(fromX - c.absX) < 1e-6 && std::fabs(fromY - c.absY) > 3000) {
      plot.border.xMin = std::min(plot.border.xMin, c.absX);
      plot.border.xMax = std::max(plot.border.xMax, c.absX);
    }
    if (std::fabs(fromY - c.absY) < 1e-6 && std::fabs(fromX - c.absX) > 3000) {
      plot.border.yMin = std::min(plot.border.yMin, c.absY);
      plot.border.yMax = std::max(plot.border.yMax, c.absY);
    }
  }
  return plot;
}

class GnuplotFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    pcl5 = Draw("gp-fonts-pcl5.pcl");
    hpgl = Draw("gp-fonts.hpgl");
  }
  void TearDown() override {
    LabelCharacterHook = nullptr;
    ResetPlotterState();
  }
  const Label& Find(const DrawnPlot& plot, const std::string& text) {
    auto it = plot.labels.find(text);
    if (it == plot.labels.end()) {
      ADD_FAILURE() << "no label " << text;
      static const Label none{};
      return none;
    }
    return it->second;
  }
  DrawnPlot pcl5, hpgl;
};

// Within a third of a per cent of the border: a few pixels of a picture
// of the whole page.
constexpr double SamePlace = 0.003;
constexpr double Point = 1016.0 / 72;

TEST_F(GnuplotFonts, BothFilesDrawTheGraphsBorder) {
  for (const DrawnPlot* plot : {&pcl5, &hpgl}) {
    EXPECT_GT(plot->border.xMax - plot->border.xMin, 5000);
    EXPECT_GT(plot->border.yMax - plot->border.yMin, 4000);
  }
}

TEST_F(GnuplotFonts, LabelsHaveTheSizesTheirFontsAsk) {
  // Proportional fonts by their height in points; the fixed ones (Courier
  // and the stick font, at a pitch of 9) at the stroke font's 11.5 points.
  const struct {
    const char* text;
    double points;
  } sizes[] = {{"Times at 10 pt", 10},   {"Helvetica at 16 pt", 16}, {"Courier at 12 pt", 11.5},
               {"Stick at 12 pt", 11.5}, {"x axis, larger font", 14}, {"right aligned", 12}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.text);
    const Label& label = Find(pcl5, size.text);
    ASSERT_FALSE(label.cells.empty());
    EXPECT_NEAR(label.cells.front().charHeight, size.points * Point, 1e-9);
    EXPECT_NEAR(std::hypot(label.cells.front().vx, label.cells.front().vy), size.points * Point, 1e-6);
  }
}

TEST_F(GnuplotFonts, AlignedLabelsStandWhereTheHpglOneFilePlacesThem) {
  // gnuplot's HP-GL/1 output places every label itself, from the same
  // anchors that the HP-GL/2 output gives LO: right aligned (LO8) ends at
  // its anchor, centred (LO5) is centred on it, the others (LO2) begin at
  // it; all are centred across their line on it.
  enum Edge { Start, Centre, End };
  const struct {
    const char* text;
    Edge along;
  } labels[] = {{"right aligned", End},        {"centred text", Centre},   {"Times at 10 pt", Start},
                {"Courier at 12 pt", Start},   {"Helvetica at 16 pt", Start}, {"Stick at 12 pt", Start}};
  for (const auto& l : labels) {
    SCOPED_TRACE(l.text);
    const Box a = CellsBox(Find(pcl5, l.text)), b = CellsBox(Find(hpgl, l.text));
    auto along = [&](const DrawnPlot& plot, const Box& box) {
      const double x = l.along == Start ? box.xMin : l.along == End ? box.xMax : box.CentreX();
      return plot.FractionX(x);
    };
    EXPECT_NEAR(along(pcl5, a), along(hpgl, b), SamePlace);
    EXPECT_NEAR(pcl5.FractionY(a.CentreY()), hpgl.FractionY(b.CentreY()), SamePlace);
  }
}

TEST_F(GnuplotFonts, VerticalLabelStandsWhereTheHpglOneFilePlacesIt) {
  // Written upwards, "vertical 90" begins at its anchor (LO2) and is
  // centred across on it.
  const Box a = CellsBox(Find(pcl5, "vertical 90")), b = CellsBox(Find(hpgl, "vertical 90"));
  EXPECT_NEAR(pcl5.FractionX(a.CentreX()), hpgl.FractionX(b.CentreX()), SamePlace);
  EXPECT_NEAR(pcl5.FractionY(a.yMin), hpgl.FractionY(b.yMin), SamePlace);
}

TEST_F(GnuplotFonts, AxisLabelsAreCentredOnTheirAxes) {
  // LO5 centres them; gnuplot moves them out from the border by the size of
  // the tick labels, which differs between the two files, so only their
  // place along the axis is compared: the middle of the border.
  const Box x = CellsBox(Find(pcl5, "x axis, larger font")), y = CellsBox(Find(pcl5, "y axis, rotated"));
  EXPECT_NEAR(pcl5.FractionX(x.CentreX()), 0.5, SamePlace);
  EXPECT_NEAR(pcl5.FractionY(y.CentreY()), 0.5, SamePlace);
  EXPECT_LT(x.yMax, pcl5.border.yMin);
  EXPECT_LT(y.xMax, pcl5.border.xMin);
  EXPECT_NEAR(pcl5.FractionX(x.CentreX()), hpgl.FractionX(CellsBox(Find(hpgl, "x axis, larger font")).CentreX()),
              SamePlace);
}

TEST_F(GnuplotFonts, RotatedLabelRunsAtFortyFiveDegreesFromItsAnchor) {
  // DI1,1 with LO2: the label leans at 45 degrees, and the middle of its
  // first cell's left edge is its anchor. The HP-GL/1 file cannot turn
  // text by 45 degrees (gnuplot writes it upright there) but starts it at
  // the same anchor.
  const Label& label = Find(pcl5, "rotated 45 deg");
  ASSERT_FALSE(label.cells.empty());
  const Cell& first = label.cells.front();
  EXPECT_NEAR(std::atan2(first.uy, first.ux), std::atan2(1.0, 1.0), 1e-9);
  const double anchorX = first.x + first.vx / 2, anchorY = first.y + first.vy / 2;
  const Box b = CellsBox(Find(hpgl, "rotated 45 deg"));
  EXPECT_NEAR(pcl5.FractionX(anchorX), hpgl.FractionX(b.CentreX()), SamePlace);
  EXPECT_NEAR(pcl5.FractionY(anchorY), hpgl.FractionY(b.yMin), SamePlace);
}

// plotutils' HP-GL/2 graph: fonts by SD and AD, sizes by SR, and negative
// tick values written with HP Roman-8's minus sign (byte 246).
TEST(PlotutilsUnivers, NegativeTickValuesShowTheirMinusSigns) {
  Labels.clear();
  LabelOpen = false;
  LabelCharacterHook = NoteCharacter;
  const auto calls = RunPlot(ReadData("pu-univers-v2.hpgl"));
  LabelCharacterHook = nullptr;
  int minusSigns = 0;
  for (const Label& label : Labels) {
    if (label.text.empty() || label.text[0] != '\xf6') continue;
    ASSERT_FALSE(label.cells.empty());
    // SR1.575,2.205 of P2 - P1 = 8128: 2.205 per cent high.
    const Cell& cell = label.cells.front();
    EXPECT_NEAR(cell.charHeight, 0.01 * 2.205 * 8128, 1e-9);
    // A stroke along the first cell, inside it: the minus.
    bool stroke = false;
    for (const SinkCall& c : calls) {
      if (c.kind != SinkDraw) continue;
      const double fromX = c.penX + (c.absX - c.x), fromY = c.penY + (c.absY - c.y);
      stroke |= std::fabs(fromY - c.absY) < 1e-6 && std::fabs(fromX - c.absX) > 0.5 * std::fabs(cell.ux) &&
                std::min(fromX, c.absX) >= cell.x - 1e-6 && std::max(fromX, c.absX) <= cell.x + cell.ux + 1e-6 &&
                c.absY > cell.y && c.absY < cell.y + cell.vy;
    }
    EXPECT_TRUE(stroke) << label.text;
    ++minusSigns;
  }
  EXPECT_EQ(minusSigns, 2);  // -1.0 and -0.5
  ResetPlotterState();
}

}  // namespace
