// HP-GL/2 pen widths (PW, WU) and colours (PC) through the real programs:
// the printers draw a pen at the larger of its dialog thickness and its
// width in 300 dpi dots, counted across a line of the decoded page;
// hpgl-to-png draws the viewer's wide lines and nearest colours; the
// METAFONT converter keeps its own widths. A file that gives no width, or
// only the thinnest, prints at the dialog's thicknesses alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/laserjet/laser_script.h"
#include "tests/support/child_runner.h"
#include "tests/support/pcl_decoder.h"
#include "tests/support/scratch_folder.h"

namespace {

// ---- the programs' runs ----

// Trindlex: one file, default placement, no preview, only the page; pen
// keys as typed (Enter, Enter: thickness 4 and black).
std::string TrindlexPage(const std::string& penKeys) { return "1\nA\nn\nn\ny\nn\npage.pcl\na\n" + penKeys + "0\n"; }

std::string PrintTrindlex(const std::string& plot, const std::string& penKeys = "\n\n") {
  ScratchFolder folder;
  folder.Write("A.PLT", plot);
  const ChildResult run = RunProgramIn(folder, TRINDLEX_PATH, TrindlexPage(penKeys));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  return folder.Read("page.pcl");
}

std::string PrintLaser(LaserProgram program, const std::string& plot, PenThicknesses thickness = {1, 1, 1, 1, 1, 1, 1, 1}) {
  ScratchFolder folder;
  folder.Write("A.PLT", plot);
  LaserJobScript job;
  job.files = {{"A"}};
  job.thickness = thickness;
  job.pclName = "page.pcl";
  const ChildResult run = RunProgramIn(folder, program == LaserProgram::Strelkos ? STRELKOS_PATH : STRELKO_PATH,
                                       RunAnswers(program, {job}));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  return folder.Read("page.pcl");
}

std::string ZenkettFile(const std::string& plot) {
  ScratchFolder folder;
  folder.Write("A.PLT", plot);
  std::string answers = "out\n1\nA\nn\nn\ny\n";
  for (int pen = 1; pen <= 8; ++pen) answers += "0.5\n";
  const ChildResult run = RunProgramIn(folder, ZENKETT_PATH, answers + "0\n");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  return folder.Read("out.MF");
}

// ---- pictures ----

struct Extent {
  int top = 1 << 30, bottom = -(1 << 30), left = 1 << 30, right = -(1 << 30);
  int Rows() const { return bottom - top + 1; }
  int Columns() const { return right - left + 1; }
};

Extent ExtentOf(const std::vector<PclDot>& dots) {
  Extent e;
  for (const PclDot& d : dots) {
    e.top = std::min(e.top, d.row);
    e.bottom = std::max(e.bottom, d.row);
    e.left = std::min(e.left, d.col);
    e.right = std::max(e.right, d.col);
  }
  return e;
}

std::vector<PclDot> PageDots(const std::string& pcl, PclInk ink) {
  const PclPage page = DecodePcl(pcl);
  EXPECT_TRUE(page.errors.empty()) << DescribePclErrors(page);
  return ListPclDots(page, ink);
}

// The width of a straight line along a page axis: the smaller side of the
// dots' extent (its length is the larger one).
int LineWidth(const std::vector<PclDot>& dots) {
  const Extent e = ExtentOf(dots);
  return std::min(e.Rows(), e.Columns());
}

// hpgl-to-png's picture: the PNG it writes holds one palette index a pixel
// in stored (uncompressed) deflate blocks, rows behind a filter byte 0.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  int At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

std::uint32_t BigEndian(const std::string& b, std::size_t at) {
  return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
         std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint8_t(b[at + 3]);
}

Picture ReadPicture(const std::string& png) {
  Picture picture;
  std::string zlib;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = BigEndian(png, at);
    const std::string type = png.substr(at + 4, 4);
    if (type == "IHDR") {
      picture.width = static_cast<int>(BigEndian(png, at + 8));
      picture.height = static_cast<int>(BigEndian(png, at + 12));
    }
    if (type == "IDAT") zlib += png.substr(at + 8, length);
    at += 12 + length;
  }
  std::string raw;
  for (std::size_t at = 2; at + 5 <= zlib.size();) {
    const bool last = zlib[at] & 1;
    const std::size_t length = std::uint8_t(zlib[at + 1]) | std::size_t(std::uint8_t(zlib[at + 2])) << 8;
    raw += zlib.substr(at + 5, length);
    at += 5 + length;
    if (last) break;
  }
  EXPECT_EQ(raw.size(), static_cast<std::size_t>(picture.width + 1) * picture.height);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      picture.pixels.push_back(std::uint8_t(raw[static_cast<std::size_t>(y) * (picture.width + 1) + 1 + x]));
  return picture;
}

std::string RenderPng(const std::string& plot) {
  ScratchFolder folder;
  folder.Write("A.PLT", plot);
  const ChildResult run = RunProgramIn(folder, HPGL_TO_PNG_PATH, "", {"A.PLT", "A.png"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  return folder.Read("A.png");
}

std::vector<PclDot> InkOf(const Picture& picture) {
  std::vector<PclDot> ink;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      if (picture.At(x, y) != 0) ink.push_back({y, x});
  return ink;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A line along the plot's x axis, 4000 plotter units (about 400 dots) long.
const std::string Line = "PU2000,3000;PD6000,3000;";

struct WidthCase {
  const char* name;
  const char* widths;  // between SP1 and the line
  int dots;            // across the line with the dialog's thickness 1 (LaserJet) or 4 (DeskJet)
  int deskJetDots;
};

// 300 dpi is 11.81 dots a mm: 0.35 mm 4.13 dots, 1 mm 11.81, 3 mm 35.43;
// WU1: 2 % of the 5000-unit P1-P2 diagonal is 2.5 mm, 29.53 dots.
const WidthCase WidthCases[] = {
    {"NoWidth", "", 1, 4},
    {"Thinnest", "PW0;", 1, 4},
    {"Default", "PW;", 1, 4},
    {"ThirdOfAMm", "PW0.35;", 4, 4},
    {"OneMm", "PW1;", 12, 12},
    {"ThreeMm", "PW3;", 35, 35},
    {"ThisPenOnly", "PW2,1;PW3,2;", 24, 24},
    {"AnotherPen", "PW3,2;", 1, 4},
    {"Relative", "IP0,0,3000,4000;WU1;PW2;", 30, 30},
};

class PrinterPenWidth : public testing::TestWithParam<WidthCase> {};

TEST_P(PrinterPenWidth, LaserJetPensAreAtLeastAsWideAsTheirWidth) {
  const std::string plot = std::string("IN;SP1;") + GetParam().widths + Line;
  for (LaserProgram program : {LaserProgram::Strelkos, LaserProgram::Strelko}) {
    const auto dots = PageDots(PrintLaser(program, plot), PclInk::Black);
    ASSERT_FALSE(dots.empty()) << ProgramName(program);
    EXPECT_EQ(LineWidth(dots), GetParam().dots) << ProgramName(program);
  }
}

TEST_P(PrinterPenWidth, DeskJetPensAreAtLeastAsWideAsTheirWidth) {
  const std::string plot = std::string("IN;SP1;") + GetParam().widths + Line;
  const auto dots = PageDots(PrintTrindlex(plot), PclInk::Cyan);
  ASSERT_FALSE(dots.empty());
  EXPECT_EQ(LineWidth(dots), GetParam().deskJetDots);
}

INSTANTIATE_TEST_SUITE_P(Widths, PrinterPenWidth, testing::ValuesIn(WidthCases),
                         [](const testing::TestParamInfo<WidthCase>& test) { return std::string(test.param.name); });

TEST(PrinterPenWidthDialog, AThickerDialogPenWins) {
  // 0.35 mm is 4 dots; the dialog's 9 and 7 stay.
  const std::string plot = "IN;SP1;PW0.35;" + Line;
  EXPECT_EQ(LineWidth(PageDots(PrintLaser(LaserProgram::Strelkos, plot, {9, 1, 1, 1, 1, 1, 1, 1}), PclInk::Black)), 9);
  EXPECT_EQ(LineWidth(PageDots(PrintTrindlex(plot, "7\n\n"), PclInk::Cyan)), 7);
}

TEST(PrinterPenWidthDialog, TheThinnestWidthPrintsTodaysBytes) {
  // PW0, PW and WU leave every pen at its dialog thickness: the pages are
  // the same bytes as without them.
  const std::string plain = "IN;SP1;" + Line + "SP2;PU0,0;PD3000,3000;";
  const std::string thinnest = "IN;PW0;WU;SP1;PW;" + Line + "SP2;LA1,4,2,4;PU0,0;PD3000,3000;";
  EXPECT_EQ(PrintTrindlex(thinnest, "\n\n\n\n"), PrintTrindlex(plain, "\n\n\n\n"));
  EXPECT_EQ(PrintLaser(LaserProgram::Strelkos, thinnest), PrintLaser(LaserProgram::Strelkos, plain));
  EXPECT_EQ(PrintLaser(LaserProgram::Strelko, thinnest), PrintLaser(LaserProgram::Strelko, plain));
}

TEST(PrinterPenColour, PrintersKeepTheirDialogColours) {
  // Black in the dialog: all three planes, whatever PC says.
  const std::string withColour = "IN;PC1,255,0,0;SP1;" + Line;
  const std::string pcl = PrintTrindlex(withColour);
  EXPECT_EQ(pcl, PrintTrindlex("IN;SP1;" + Line));
  EXPECT_FALSE(PageDots(pcl, PclInk::Yellow).empty());
}

TEST(ConverterPenWidth, MetafontLinesKeepTheDialogsWidth) {
  const std::string plain = "IN;SP1;" + Line;
  EXPECT_EQ(ZenkettFile("IN;SP1;PW3;PC1,255,0,0;" + Line), ZenkettFile(plain));
  EXPECT_FALSE(ZenkettFile(plain).empty());
}

// ---- hpgl-to-png, the viewer's screen without a display ----

TEST(PicturePenStyle, WideLinesAndNearestColours) {
  // The line across the 640 x 480 screen at plotter y 3825 (row 239): 2.49
  // pixels a mm, PC 250,10,10 nearest to red (colour 4, AA0000).
  const Picture thin = ReadPicture(RenderPng("SP1;PU0,3825;PD10300,3825;"));
  const Picture wide = ReadPicture(RenderPng("PC1,250,10,10;SP1;PW3;PU0,3825;PD10300,3825;"));
  ASSERT_EQ(thin.width, 640);
  ASSERT_EQ(wide.width, 640);
  EXPECT_EQ(LineWidth(InkOf(thin)), 1);
  EXPECT_EQ(LineWidth(InkOf(wide)), 7);
  EXPECT_EQ(thin.At(100, 239), 15);
  EXPECT_EQ(wide.At(100, 239), 4);
}

// ---- real files ----

TEST(RealFilePenWidths, ThinnestPensPrintAsWithoutWidths) {
  // pstoedit gives every path of the colour circle PW0: with the widths
  // taken out the page and the picture are the same bytes.
  const std::string plot = ReadWholeFile(std::string(TEST_DATA_DIR) + "/ps-colorcir.hpgl");
  ASSERT_NE(plot.find("PW0;"), std::string::npos);
  const std::string without = Replaced(plot, "PW0;", "");
  EXPECT_EQ(PrintLaser(LaserProgram::Strelkos, plot), PrintLaser(LaserProgram::Strelkos, without));
  EXPECT_EQ(RenderPng(plot), RenderPng(without));
}

TEST(RealFilePenWidths, WidePensWidenTheDrawingAndStayAtItsLines) {
  // The golfer's strokes are 0.2 to 3 mm wide. Taking the widths out (ZW is
  // no instruction) gives the thin drawing; the wide one has more ink, and
  // reaches at most half the widest pen (18 dots, 4 pixels) beyond it.
  const std::string plot = ReadWholeFile(std::string(TEST_DATA_DIR) + "/ps-golfer-edges.hpgl");
  const std::string thinPlot = Replaced(plot, "PW", "ZW");
  struct {
    const char* what;
    std::vector<PclDot> wide, thin;
    int reach;
  } drawings[] = {
      {"strelkos", PageDots(PrintLaser(LaserProgram::Strelkos, plot), PclInk::Black),
       PageDots(PrintLaser(LaserProgram::Strelkos, thinPlot), PclInk::Black), 36},
      {"trindlex", PageDots(PrintTrindlex(plot), PclInk::Cyan), PageDots(PrintTrindlex(thinPlot), PclInk::Cyan), 36},
      {"hpgl-to-png", InkOf(ReadPicture(RenderPng(plot))), InkOf(ReadPicture(RenderPng(thinPlot))), 4},
  };
  for (auto& d : drawings) {
    ASSERT_GT(d.thin.size(), 1000u) << d.what;
    EXPECT_GT(d.wide.size(), d.thin.size() * 3 / 2) << d.what;
    const Extent wide = ExtentOf(d.wide), thin = ExtentOf(d.thin);
    EXPECT_GE(wide.top, thin.top - d.reach) << d.what;
    EXPECT_LE(wide.bottom, thin.bottom + d.reach) << d.what;
    EXPECT_GE(wide.left, thin.left - d.reach) << d.what;
    EXPECT_LE(wide.right, thin.right + d.reach) << d.what;
    // Every thin line lies under the wide drawing: nearly every thin dot is
    // inked in the wide one too.
    std::vector<PclDot> wideSorted = d.wide;
    std::sort(wideSorted.begin(), wideSorted.end());
    std::size_t covered = 0;
    for (const PclDot& dot : d.thin) covered += std::binary_search(wideSorted.begin(), wideSorted.end(), dot);
    EXPECT_GT(covered, d.thin.size() * 95 / 100) << d.what;
  }
}

}  // namespace
