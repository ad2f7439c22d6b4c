// hpgl-convert end to end: the real program in a scratch folder, its
// pictures read back as pixels, and by pdfinfo, pdftoppm, pdftotext,
// rsvg-convert and Ghostscript where they are installed (a test that needs
// a missing tool says so and is skipped).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/convert/picture_reading.h"
#include "tests/support/child_runner.h"
#include "tests/support/scratch_folder.h"

namespace {

const std::string Program = HPGL_CONVERT_PATH;

ChildResult Convert(const ScratchFolder& folder, const std::vector<std::string>& arguments,
                    const std::string& input = "") {
  return RunProgramIn(folder, Program, input, arguments);
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

#define REQUIRE_TOOL(variable, name)                                                  \
  const std::string variable = FindTool(name);                                        \
  if (variable.empty()) GTEST_SKIP() << name << " is not installed (see tools/install-packages.sh)"

// The value of a "Name:   value" line of pdfinfo.
std::string InfoField(const std::string& info, const std::string& name) {
  const std::size_t at = info.find("\n" + name + ":");
  const std::size_t start = info.find_first_not_of(' ', at + name.size() + 2);
  if (at == std::string::npos || start == std::string::npos) return {};
  return info.substr(start, info.find('\n', start) - start);
}

// Antialiased edges differ from renderer to renderer: a pixel counts as
// different beyond a quarter of the range, and few may.
constexpr int EdgeTolerance = 64;
constexpr double FewPixels = 0.01;

// A line of pen 2 across the page and a dot of pen 4.
constexpr const char* LineAndDot = "IN;SP2;PA1000,1000;PD9000,1000;PU;SP4;PA5000,3000;PD;PU;";

TEST(ConvertProgram, PngFitsTheDrawingWithThePensColourAndWidth) {
  ScratchFolder folder;
  folder.Write("a.plt", LineAndDot);
  const ChildResult run = Convert(folder, {"--pen", "2=2,#00ff00", "--pen", "4=4,blue", "a.plt", "a.png"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  Pixels png;
  ASSERT_TRUE(ReadPng(folder.PathOf("a.png"), png));
  ASSERT_EQ(png.width, 1600);
  ASSERT_EQ(png.height, 1200);
  // The ink with room for the widest pen's round end (2 mm): x 1000 - 80
  // .. 9000 + 80, y 1000 - 80 .. 3000 + 80, fitted across (8160 units over
  // 1600 pixels) and centred on (5000, 2000).
  const double scale = 1600.0 / 8160;
  const double lineRow = 600 + (2000 - 1000) * scale;
  const int row = static_cast<int>(lineRow);
  EXPECT_EQ(png.At(800, row), 0xff00ff00u);
  EXPECT_EQ(png.At(10, row), 0xff00ff00u);
  // 2 mm wide: 80 units, about 15.7 pixels; white beyond.
  EXPECT_EQ(png.At(800, row - 6), 0xff00ff00u);
  EXPECT_EQ(png.At(800, row + 6), 0xff00ff00u);
  EXPECT_EQ(png.At(800, row - 10), 0xffffffffu);
  EXPECT_EQ(png.At(800, row + 10), 0xffffffffu);
  // The dot of pen 4, 4 mm round: 31 pixels across.
  const int dotX = static_cast<int>(800 + (5000 - 5000) * scale);
  const int dotY = static_cast<int>(600 - (3000 - 2000) * scale);
  EXPECT_EQ(png.At(dotX, dotY), 0xff0000ffu);
  EXPECT_EQ(png.At(dotX + 13, dotY), 0xff0000ffu);
  EXPECT_EQ(png.At(dotX + 18, dotY), 0xffffffffu);
  EXPECT_EQ(png.At(dotX + 12, dotY + 12), 0xffffffffu);  // round, not square
}

TEST(ConvertProgram, PdfAtTrueSizeIsThePlotterPage) {
  REQUIRE_TOOL(pdfinfo, "pdfinfo");
  ScratchFolder folder;
  folder.Write("a.plt", LineAndDot);
  ASSERT_EQ(Convert(folder, {"a.plt", "a.pdf"}).exitCode, 0);
  ASSERT_EQ(RunShell(Quoted(pdfinfo) + " " + Quoted(folder.PathOf("a.pdf")) + " > " + Quoted(folder.PathOf("info"))),
            0);
  const std::string info = folder.Read("info");
  // IN's P1/P2, 250 x 180 mm.
  EXPECT_EQ(InfoField(info, "Page size"), "708.661 x 510.236 pts") << info;
  EXPECT_EQ(InfoField(info, "Pages"), "1") << info;
  EXPECT_EQ(InfoField("\n" + info, "Title"), "a.plt") << info;
  EXPECT_EQ(InfoField(info, "Creator").rfind("hpgl-convert 1.", 0), 0u) << info;
  // The title is the plot's name, whatever its characters.
  for (const std::string name : {"plan (2)\\x.plt", "plan-\u00e9t\u00e9 \u2192 \U0001F5FA.plt"}) {
    folder.Write(name, LineAndDot);
    ASSERT_EQ(Convert(folder, {name, "named.pdf"}).exitCode, 0);
    ASSERT_EQ(RunShell(Quoted(pdfinfo) + " " + Quoted(folder.PathOf("named.pdf")) + " > " + Quoted(folder.PathOf("info"))),
              0);
    EXPECT_EQ(InfoField("\n" + folder.Read("info"), "Title"), name);
  }
}

TEST(ConvertProgram, StandardInputToStandardOutput) {
  ScratchFolder folder;
  folder.Write("a.plt", LineAndDot);
  ASSERT_EQ(RunShell("cd " + Quoted(folder.path()) + " && cat a.plt | " + Quoted(Program) +
                     " -t svg - - > out.svg 2> err"),
            0)
      << folder.Read("err");
  const std::string svg = folder.Read("out.svg");
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("<path"), std::string::npos);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  EXPECT_EQ(folder.Read("err"), "");
  // The same from a file: the same picture.
  ASSERT_EQ(Convert(folder, {"a.plt", "file.svg"}).exitCode, 0);
  EXPECT_EQ(folder.Read("file.svg"), svg);
  // The interpreter's report of a malformed number goes to standard error,
  // never into the picture on standard output.
  folder.Write("bad.plt", std::string(LineAndDot) + "PA1.2.3,4;");
  ASSERT_EQ(RunShell("cd " + Quoted(folder.path()) + " && " + Quoted(Program) +
                     " -t pdf bad.plt - > bad.pdf 2> err"),
            0);
  const std::string pdf = folder.Read("bad.pdf");
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_EQ(pdf.find("Error code"), std::string::npos);
  EXPECT_NE(folder.Read("err").find("Error code : "), std::string::npos);
}

TEST(ConvertProgram, NamedPipeIsReadOnceAndADeviceRefused) {
  ScratchFolder folder;
  folder.Write("a.plt", LineAndDot);
  ASSERT_EQ(Convert(folder, {"a.plt", "file.svg"}).exitCode, 0);
  // A named pipe is read once, however many passes the picture takes.
  ASSERT_EQ(RunShell("cd " + Quoted(folder.path()) + " && mkfifo pipe && (cat a.plt > pipe &) && " + Quoted(Program) +
                     " pipe pipe.svg"),
            0);
  EXPECT_EQ(folder.Read("pipe.svg"), folder.Read("file.svg"));
  // A device may never end: refused at once.
  const ChildResult run = Convert(folder, {"/dev/zero", "zero.png"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output, "hpgl-convert: cannot read '/dev/zero' as a plot file: it is a device, which may never end\n");
  EXPECT_FALSE(folder.Exists("zero.png"));
}

TEST(ConvertProgram, UsageErrorsEndWithTwoAndFileErrorsWithOne) {
  ScratchFolder folder;
  folder.Write("a.plt", LineAndDot);
  folder.Write("old.png", "old picture");
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    const char* message;
  };
  const Case cases[] = {
      {{"a.plt", "a.gif"}, 2, "cannot tell the kind of 'a.gif'"},
      {{"-t", "tiff", "a.plt", "a.out"}, 2, "unknown output kind 'tiff'"},
      {{"a.plt"}, 2, "no output named"},
      {{"--fit", "wide", "a.plt", "a.png"}, 2, "--fit"},
      {{"missing.plt", "a.png"}, 1, "cannot open 'missing.plt': No such file or directory"},
      {{"a.plt", "no/such/folder/a.png"}, 1, "cannot write 'no/such/folder/a.png': No such file or directory"},
      {{"a.plt", "a.plt.png", "x"}, 2, "cannot tell the kind of 'x'"},
      {{"a.plt", "a.plt"}, 2, "cannot tell the kind"},
      {{"-t", "png", "a.plt", "a.plt"}, 1, "cannot write 'a.plt': it is a plot file of this run"},
  };
  for (const Case& c : cases) {
    const ChildResult run = Convert(folder, c.arguments);
    SCOPED_TRACE(run.output);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_NE(run.output.find(c.message), std::string::npos);
    if (c.exitCode == 2) {
      EXPECT_NE(run.output.find("Try 'hpgl-convert --help'"), std::string::npos);
    }
  }
  EXPECT_EQ(folder.Read("a.plt"), LineAndDot);
  // A device that takes nothing: one line that says so, for each kind.
  if (::access("/dev/full", W_OK) == 0) {
    for (const char* kind : {"png", "pdf", "svg", "eps"}) {
      const ChildResult full = Convert(folder, {"-t", kind, "a.plt", "/dev/full"});
      EXPECT_EQ(full.exitCode, 1) << kind;
      EXPECT_EQ(full.output, "hpgl-convert: cannot write '/dev/full': No space left on device\n") << kind;
    }
  }
  // A picture that cannot be made leaves the old file as it was.
  const ChildResult huge = Convert(folder, {"--dpi", "9000", "a.plt", "old.png"});
  EXPECT_EQ(huge.exitCode, 2);
  EXPECT_EQ(folder.Read("old.png"), "old picture");
}

TEST(ConvertProgram, HelpAndVersion) {
  ScratchFolder folder;
  ChildResult help = Convert(folder, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.output.rfind("Usage: hpgl-convert [OPTION]... PLOT... OUT\n", 0), 0u) << help.output;
  EXPECT_NE(help.output.find("--true-size"), std::string::npos);
  EXPECT_NE(help.output.find("Exit status: 0 when every picture was written"), std::string::npos);
  ChildResult version = Convert(folder, {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.output.rfind("hpgl-convert 1.", 0), 0u) << version.output;
}

// Cairo draws only EPS and PNG: a PDF or SVG is made without loading it and
// the libraries it brings (the dynamic loader's report of what it loads).
TEST(ConvertProgram, CairoIsLoadedOnlyForEpsAndPng) {
  ScratchFolder folder;
  folder.Write("a.plt", LineAndDot);
  for (const char* kind : {"svg", "pdf", "eps", "png"}) {
    ChildOptions options;
    options.arguments = {Program, "a.plt", std::string("out.") + kind};
    options.workDir = folder.path();
    options.setEnv = {{"LD_DEBUG", "libs"}};
    const ChildResult run = RunChild(options);
    EXPECT_EQ(run.exitCode, 0) << kind;
    EXPECT_FALSE(folder.Read(std::string("out.") + kind).empty()) << kind;
    const bool drawnByCairo = std::string(kind) == "eps" || std::string(kind) == "png";
    EXPECT_EQ(run.output.find("libcairo.so.2") != std::string::npos, drawnByCairo) << kind;
    EXPECT_EQ(run.output.find("libfontconfig.so") != std::string::npos, drawnByCairo) << kind;
  }
}

// ---- pens, several plots, --each ---------------------------------------------

// The colour of a pixel, and the rows of a column that a line covers at
// least half.
std::uint32_t Colour(const Pixels& png, int x, int y) { return png.At(x, y) & 0xffffffu; }
int CoveredRows(const Pixels& png, int x, int centre) {
  int rows = 0;
  for (int y = std::max(0, centre - 40); y < std::min(png.height, centre + 40); ++y) {
    const std::uint32_t p = png.At(x, y);
    int darkest = 0;
    for (int shift = 0; shift < 24; shift += 8) darkest = std::max(darkest, 255 - int((p >> shift) & 255));
    if (darkest >= 100) ++rows;
  }
  return rows;
}

TEST(ConvertPens, ColourAndWidthFromPaletteFileAndCommandLine) {
  // At 254 dpi true size a pixel is 0.1 mm, and the page the plotter's:
  // plotter (250, 7479) is pixel (0, 0), four units a pixel.
  struct Case {
    int pen;
    const char* file;  // PW and PC before the line
    std::vector<std::string> options;
    std::uint32_t colour;
    int widthPixels;
  };
  const Case cases[] = {
      {1, "", {}, 0x000000, 4},                           // black, 0.35 mm
      {2, "", {"--pen", "2=1"}, 0xff0000, 10},            // red, 1 mm from the command line
      {3, "PW0.5,3;PC3,0,0,200;", {}, 0x0000c8, 5},       // the file's own width and colour
      {4, "PW0.5,4;", {"--pen", "4=2,#ff8000"}, 0xff8000, 20},  // the command line above the file
      {5, "", {"--pen", "5=,#123456"}, 0x123456, 4},      // a colour alone keeps the width
      {6, "", {}, 0xd000d0, 4},                           // magenta
      {8, "PC8,10,20,30;", {"--mono"}, 0x000000, 4},      // mono above everything
      {12, "", {}, 0x006400, 4},                          // dark green
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("pen " + std::to_string(c.pen));
    ScratchFolder folder;
    // The line of the pen across the middle, and the corners of the plotter
    // page so that the page is IN's whatever the width.
    folder.Write("pen.plt", std::string("IN;") + c.file + "SP" + std::to_string(c.pen) +
                                ";PA1250,3879;PD9250,3879;PU;");
    std::vector<std::string> arguments = {"--true-size", "--dpi", "254"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.insert(arguments.end(), {"pen.plt", "pen.png"});
    const ChildResult run = Convert(folder, arguments);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Pixels png;
    ASSERT_TRUE(ReadPng(folder.PathOf("pen.png"), png));
    ASSERT_EQ(png.width, 2500);
    const int row = (7479 - 3879) / 4, column = (5250 - 250) / 4;
    EXPECT_EQ(Colour(png, column, row), c.colour);
    EXPECT_NEAR(CoveredRows(png, column, row), c.widthPixels, 1);
    EXPECT_EQ(Colour(png, column, row - c.widthPixels), 0xffffffu);  // white beyond
  }
}

TEST(ConvertPlots, SeveralComposeOnePageAtTheirPlacements) {
  ScratchFolder folder;
  folder.Write("a.plt", "IN;SP1;PA1000,1000;PD3000,1000;PU;");
  // At 100 % and 10 cm (4000 units) to the right, the second copy's line
  // runs 5000 .. 7000: the ink is 1000 .. 7000 over 800 pixels, 7.5 units
  // a pixel, with a gap from 3000 to 5000.
  ASSERT_EQ(Convert(folder, {"--fit", "800x100px", "--pen", "1=0", "a.plt", "a.plt@100,0,10,0", "two.png"}).exitCode,
            0);
  Pixels png;
  ASSERT_TRUE(ReadPng(folder.PathOf("two.png"), png));
  const int row = 50;
  EXPECT_NE(Colour(png, 100, row), 0xffffffu);  // x 1750, the first line
  EXPECT_EQ(Colour(png, 400, row), 0xffffffu);  // x 4000, the gap
  EXPECT_NE(Colour(png, 700, row), 0xffffffu);  // x 6250, the second line
  // Half size and turned: still on the page, the page's ink box taller.
  ASSERT_EQ(Convert(folder, {"a.plt", "a.plt@50,90,0,0", "turned.pdf"}).exitCode, 0);
}

TEST(ConvertPlots, EachPlotToItsOwnPictureInTheFolder) {
  ScratchFolder folder;
  folder.Write("a.plt", LineAndDot);
  folder.Write("sub/b.hpgl", LineAndDot);
  folder.Write("out/.keep", "");
  ChildResult run = Convert(folder, {"--each", "-t", "svg", "-o", "out", "a.plt", "sub/b.hpgl"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(folder.Read("out/a.svg").find("</svg>"), std::string::npos);
  EXPECT_NE(folder.Read("out/b.svg").find("</svg>"), std::string::npos);
  // One plot that cannot be read: the others are still converted, exit 1.
  run = Convert(folder, {"--each", "-t", "png", "-o", "out", "missing.plt", "a.plt"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("cannot open 'missing.plt'"), std::string::npos);
  EXPECT_TRUE(folder.Exists("out/a.png"));
  EXPECT_FALSE(folder.Exists("out/missing.png"));
}

// ---- pages ----------------------------------------------------------------------

// Two pages of 576 pt (P1/P2 0..8128): a black line, then after PG a red
// one.
constexpr const char* TwoPages = "IN;IP0,0,8128,8128;SP1;PA1000,1000;PD7000,1000;PU;PG;SP2;PA1000,5000;PD7000,5000;PU;PG;";

TEST(ConvertPages, EveryPageAPngOfItsOwnOrOneChosen) {
  ScratchFolder folder;
  folder.Write("two.plt", TwoPages);
  ASSERT_EQ(Convert(folder, {"--dpi", "40", "two.plt", "page.png"}).exitCode, 0);
  EXPECT_FALSE(folder.Exists("page.png"));
  Pixels first, second;
  ASSERT_TRUE(ReadPng(folder.PathOf("page-1.png"), first));
  ASSERT_TRUE(ReadPng(folder.PathOf("page-2.png"), second));
  EXPECT_FALSE(folder.Exists("page-3.png"));  // the PG at the end makes no page
  // At 40 dpi true size the page of 576 pt is 320 pixels, the black line
  // on the first at plotter y 1000, the red one on the second at y 5000.
  ASSERT_EQ(first.width, 320);
  const int x = 160, firstRow = (8128 - 1000) * 320 / 8128, secondRow = (8128 - 5000) * 320 / 8128;
  EXPECT_NE(Colour(first, x, firstRow), 0xffffffu);
  EXPECT_EQ(Colour(first, x, secondRow), 0xffffffu);
  EXPECT_EQ(Colour(second, x, firstRow), 0xffffffu);
  EXPECT_EQ((second.At(x, secondRow) >> 16) & 255, 255u);  // red
  // --page 2: that page alone, under OUT's own name.
  ASSERT_EQ(Convert(folder, {"--dpi", "40", "--page", "2", "two.plt", "only.png"}).exitCode, 0);
  Pixels only;
  ASSERT_TRUE(ReadPng(folder.PathOf("only.png"), only));
  EXPECT_LT(DifferingShare(only, second, 0), 1e-9);
  // A page that is not there, and pages that cannot share standard output.
  ChildResult run = Convert(folder, {"--page", "3", "two.plt", "x.png"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("there is no page 3: the plot has 2 pages"), std::string::npos) << run.output;
  run = Convert(folder, {"-t", "svg", "two.plt", "-"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("2 pages"), std::string::npos) << run.output;
}

TEST(ConvertPages, PagesOfAPdf) {
  REQUIRE_TOOL(pdfinfo, "pdfinfo");
  REQUIRE_TOOL(pdftoppm, "pdftoppm");
  ScratchFolder folder;
  folder.Write("two.plt", TwoPages);
  ASSERT_EQ(Convert(folder, {"two.plt", "two.pdf"}).exitCode, 0);
  ASSERT_EQ(RunShell(Quoted(pdfinfo) + " " + Quoted(folder.PathOf("two.pdf")) + " > " + Quoted(folder.PathOf("info"))), 0);
  EXPECT_EQ(InfoField(folder.Read("info"), "Pages"), "2");
  // Page 2 as pdftoppm shows it is the PNG path's page 2.
  ASSERT_EQ(RunShell(Quoted(pdftoppm) + " -r 40 -f 2 -l 2 -png -singlefile " + Quoted(folder.PathOf("two.pdf")) + " " +
                     Quoted(folder.PathOf("pdf2"))),
            0);
  ASSERT_EQ(Convert(folder, {"--dpi", "40", "--true-size", "--page", "2", "two.plt", "png2.png"}).exitCode, 0);
  Pixels pdf, png;
  ASSERT_TRUE(ReadPng(folder.PathOf("pdf2.png"), pdf));
  ASSERT_TRUE(ReadPng(folder.PathOf("png2.png"), png));
  EXPECT_LT(DifferingShare(pdf, png, EdgeTolerance), FewPixels);
  EXPECT_GT(DifferingShare(pdf, Pixels{png.width, png.height, std::vector<std::uint32_t>(png.argb.size(), 0xffffffffu)}, 0),
            0.001);  // the red line is there
  // --page 1 of a PDF: one page.
  ASSERT_EQ(Convert(folder, {"--page", "1", "two.plt", "one.pdf"}).exitCode, 0);
  ASSERT_EQ(RunShell(Quoted(pdfinfo) + " " + Quoted(folder.PathOf("one.pdf")) + " > " + Quoted(folder.PathOf("info"))), 0);
  EXPECT_EQ(InfoField(folder.Read("info"), "Pages"), "1");
}

// ---- the pictures read back by other tools -----------------------------------

// The US map of the test data: P1/P2 span 0..8128, a page of 576 pt that
// is 768 pixels at 96 dpi, with its ink inside the span.
const std::string UsMap = std::string(TEST_DATA_DIR) + "/pu-tek-usmap-v1.hpgl";

// The PNG path at 96 dpi and true size, the reference of the vector kinds.
Pixels ReferencePng(const ScratchFolder& folder, const std::string& plot, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> arguments = {"--true-size", "--dpi", "96", "--background", "white"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  arguments.push_back(plot);
  arguments.push_back("reference.png");
  const ChildResult run = Convert(folder, arguments);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  Pixels png;
  EXPECT_TRUE(ReadPng(folder.PathOf("reference.png"), png));
  return png;
}


TEST(ConvertReadBack, PdfRenderedByPdftoppmMatchesThePngPath) {
  REQUIRE_TOOL(pdftoppm, "pdftoppm");
  ScratchFolder folder;
  const Pixels reference = ReferencePng(folder, UsMap);
  ASSERT_EQ(reference.width, 768);
  ASSERT_GT(DarkShare(reference), 0.005);  // the map is drawn
  ASSERT_EQ(Convert(folder, {"--background", "white", UsMap, "map.pdf"}).exitCode, 0);
  ASSERT_EQ(RunShell(Quoted(pdftoppm) + " -r 96 -png -singlefile " + Quoted(folder.PathOf("map.pdf")) + " " +
                     Quoted(folder.PathOf("pdf"))),
            0);
  Pixels pdf;
  ASSERT_TRUE(ReadPng(folder.PathOf("pdf.png"), pdf));
  EXPECT_LT(DifferingShare(pdf, reference, EdgeTolerance), FewPixels);
  // A picture of another plot is told apart.
  const Pixels other = ReferencePng(folder, std::string(TEST_DATA_DIR) + "/pu-tek-ocpred-v1.hpgl");
  EXPECT_GT(DifferingShare(other, reference, EdgeTolerance), 5 * FewPixels);
}

TEST(ConvertReadBack, SvgRenderedByRsvgMatchesThePngPath) {
  REQUIRE_TOOL(rsvg, "rsvg-convert");
  ScratchFolder folder;
  const Pixels reference = ReferencePng(folder, UsMap, {"--pen", "1=0.5,navy"});
  ASSERT_EQ(Convert(folder, {"--true-size", "--pen", "1=0.5,navy", UsMap, "map.svg"}).exitCode, 0);
  ASSERT_EQ(RunShell(Quoted(rsvg) + " " + Quoted(folder.PathOf("map.svg")) + " -o " + Quoted(folder.PathOf("svg.png"))),
            0);
  Pixels svg;
  ASSERT_TRUE(ReadPng(folder.PathOf("svg.png"), svg));
  EXPECT_LT(DifferingShare(svg, reference, EdgeTolerance), FewPixels);
}

TEST(ConvertReadBack, EpsThroughGhostscriptMatchesThePngPath) {
  REQUIRE_TOOL(gs, "gs");
  ScratchFolder folder;
  const Pixels reference = ReferencePng(folder, UsMap);
  // The white background makes the whole page ink, so the bounding box is the page.
  ASSERT_EQ(Convert(folder, {"--background", "white", UsMap, "map.eps"}).exitCode, 0);
  EXPECT_EQ(folder.Read("map.eps").rfind("%!PS-Adobe-3.0 EPSF-3.0", 0), 0u);
  ASSERT_EQ(RunShell(Quoted(gs) + " -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r96 -dTextAlphaBits=4 "
                     "-dGraphicsAlphaBits=4 -sDEVICE=png16m -sOutputFile=" +
                     Quoted(folder.PathOf("eps.png")) + " " + Quoted(folder.PathOf("map.eps"))),
            0);
  Pixels eps;
  ASSERT_TRUE(ReadPng(folder.PathOf("eps.png"), eps));
  EXPECT_LT(DifferingShare(eps, reference, EdgeTolerance), FewPixels);
}

TEST(ConvertReadBack, PdfPageSizesFollowPaperAndFit) {
  REQUIRE_TOOL(pdfinfo, "pdfinfo");
  ScratchFolder folder;
  struct Case {
    std::vector<std::string> options;
    const char* size;
  };
  const Case cases[] = {
      {{}, "576 x 576 pts"},  // true size: the P1/P2 span, 8128 units
      {{"--paper", "a4"}, "595.276 x 841.89 pts"},
      {{"--paper", "letter", "--landscape"}, "792 x 612 pts"},
      {{"--fit", "100x50mm"}, "283.465 x 141.732 pts"},
      {{"--fit", "400x300pt", "--margin", "20pt"}, "400 x 300 pts"},
      {{"--true-size", "--margin", "10mm"}, "632.693 x 632.693 pts"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.options;
    arguments.push_back(UsMap);
    arguments.push_back("map.pdf");
    ASSERT_EQ(Convert(folder, arguments).exitCode, 0);
    ASSERT_EQ(RunShell(Quoted(pdfinfo) + " " + Quoted(folder.PathOf("map.pdf")) + " > " + Quoted(folder.PathOf("info"))), 0);
    // pdfinfo may name the paper after the size: "(A4)".
    EXPECT_EQ(InfoField(folder.Read("info"), "Page size").rfind(c.size, 0), 0u) << c.size;
  }
}

TEST(ConvertReadBack, PdfAndSvgCarryPlainLabelsAsText) {
  REQUIRE_TOOL(pdftotext, "pdftotext");
  ScratchFolder folder;
  // Labels at a known place: 1 cm high capitals; a second line after CR LF;
  // a label of the national set 1 is strokes only.
  folder.Write("labels.plt",
               "IN;SP1;SI0.5,1;PA2000,2000;LBHELLO PLOTTER\r\nLINE TWO\x03;"
               "PA2000,5000;CS1;LBNATIONAL\x03;");
  std::string plot = folder.Read("labels.plt");
  for (std::size_t at; (at = plot.find("\\r")) != std::string::npos;) plot.replace(at, 3, "\r");
  for (std::size_t at; (at = plot.find("\\n")) != std::string::npos;) plot.replace(at, 3, "\n");
  for (std::size_t at; (at = plot.find("\\x03")) != std::string::npos;) plot.replace(at, 5, "\x03");
  folder.Write("labels.plt", plot);
  ASSERT_EQ(Convert(folder, {"labels.plt", "labels.pdf"}).exitCode, 0);
  ASSERT_EQ(RunShell(Quoted(pdftotext) + " -bbox " + Quoted(folder.PathOf("labels.pdf")) + " " +
                     Quoted(folder.PathOf("text.html"))),
            0);
  const std::string text = folder.Read("text.html");
  EXPECT_NE(text.find(">HELLO</word>"), std::string::npos) << text;
  EXPECT_NE(text.find(">PLOTTER</word>"), std::string::npos);
  EXPECT_NE(text.find(">TWO</word>"), std::string::npos);
  EXPECT_EQ(text.find("NATIONAL"), std::string::npos);
  // HELLO begins at plotter x 2000 of a page that begins at 250 (IN's P1),
  // 1750 units = 124.02 pt; its capitals reach 400 units (28.35 pt) above
  // the baseline at 2000 on a page of 7479 - 279 units.
  const std::size_t word = text.find(">HELLO</word>");
  const std::size_t start = text.rfind("<word", word);
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  ASSERT_EQ(std::sscanf(text.c_str() + start, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &xMin,
                        &yMin, &xMax, &yMax),
            4);
  const double pt = 72 / 25.4 / 40;
  EXPECT_NEAR(xMin, 1750 * pt, 3);
  EXPECT_NEAR(xMax, (1750 + 4 * 300 + 200) * pt, 6);  // five glyphs of 0.5 cm at 1.5 widths' pitch
  EXPECT_LT(yMin, (7479 - 2000 - 400) * pt + 3);
  EXPECT_GT(yMax, (7479 - 2000) * pt - 3);
  // SVG: text elements, with no fill, that rsvg does not show.
  ASSERT_EQ(Convert(folder, {"labels.plt", "labels.svg"}).exitCode, 0);
  const std::string svg = folder.Read("labels.svg");
  EXPECT_NE(svg.find(">HELLO PLOTTER</text>"), std::string::npos);
  EXPECT_NE(svg.find(">LINE TWO</text>"), std::string::npos);
  EXPECT_EQ(svg.find("NATIONAL"), std::string::npos);
  EXPECT_NE(svg.find("fill-opacity=\"0\""), std::string::npos);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

// A plot of many strokes and labels on a page of 576 pt: its PDF content
// goes out in several compressed pieces and its labels' text in batches
// between the strokes, and the SVG in pieces as it is made; both still
// show the picture of the PNG path and carry every label's text.
TEST(ConvertReadBack, LargePlotsWrittenInPiecesShowThePngPath) {
  REQUIRE_TOOL(pdftoppm, "pdftoppm");
  REQUIRE_TOOL(pdftotext, "pdftotext");
  REQUIRE_TOOL(rsvg, "rsvg-convert");
  ScratchFolder folder;
  std::string plot = "IN;IP0,0,8128,8128;SP1;";
  // Rows of wavy lines of a point every 10 units (short dashes would do
  // too, but renderers draw their round ends each their own way), a pen
  // change now and then.
  for (int row = 0; row < 72; ++row) {
    if (row % 8 == 0) plot += "SP" + std::to_string(1 + row / 8 % 4) + ";";
    const int y = 200 + row * 108;
    plot += "PA200," + std::to_string(y) + ";PD";
    for (int x = 200; x < 7900; x += 10) {
      if (x > 200) plot += ",";
      plot += std::to_string(x) + "," + std::to_string(y + std::lround(30 * std::sin(x / 50.0)));
    }
    plot += ";PU;";
  }
  // 1500 labels of 1.5 mm, 20 in a row apart from each other.
  plot += "SP1;SI0.1,0.15;";
  for (int label = 0; label < 1500; ++label)
    plot += "PA" + std::to_string(200 + label % 20 * 390) + "," + std::to_string(250 + label / 20 * 100) + ";LBN" +
            std::to_string(label) + "\x03;";
  folder.Write("large.plt", plot);
  const Pixels reference = ReferencePng(folder, folder.PathOf("large.plt"));
  ASSERT_EQ(reference.width, 768);
  ASSERT_GT(DarkShare(reference), 0.02);

  ASSERT_EQ(Convert(folder, {"--background", "white", "large.plt", "large.pdf"}).exitCode, 0);
  const std::string pdf = folder.Read("large.pdf");
  std::size_t streams = 0;
  for (std::size_t at = 0; (at = pdf.find("/FlateDecode", at)) != std::string::npos; ++at) ++streams;
  EXPECT_GT(streams, 1u);
  ASSERT_EQ(RunShell(Quoted(pdftoppm) + " -r 96 -png -singlefile " + Quoted(folder.PathOf("large.pdf")) + " " +
                     Quoted(folder.PathOf("pdf"))),
            0);
  Pixels shown;
  ASSERT_TRUE(ReadPng(folder.PathOf("pdf.png"), shown));
  EXPECT_LT(DifferingShare(shown, reference, EdgeTolerance), FewPixels);
  ASSERT_EQ(RunShell(Quoted(pdftotext) + " " + Quoted(folder.PathOf("large.pdf")) + " " + Quoted(folder.PathOf("text"))), 0);
  const std::string text = folder.Read("text");
  for (const char* label : {"N0", "N1023", "N1024", "N1499"}) {
    const std::string word = std::string(label);
    bool found = false;
    for (std::size_t at = 0; !found && (at = text.find(word, at)) != std::string::npos; ++at) {
      const char after = at + word.size() < text.size() ? text[at + word.size()] : ' ';
      found = !(after >= '0' && after <= '9') && (at == 0 || !(text[at - 1] >= '0' && text[at - 1] <= '9'));
    }
    EXPECT_TRUE(found) << label;
  }

  ASSERT_EQ(Convert(folder, {"--true-size", "large.plt", "large.svg"}).exitCode, 0);
  const std::string svg = folder.Read("large.svg");
  EXPECT_NE(svg.find(">N1499</text>"), std::string::npos);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  ASSERT_EQ(RunShell(Quoted(rsvg) + " " + Quoted(folder.PathOf("large.svg")) + " -o " + Quoted(folder.PathOf("svg.png"))),
            0);
  ASSERT_TRUE(ReadPng(folder.PathOf("svg.png"), shown));
  EXPECT_LT(DifferingShare(shown, reference, EdgeTolerance), FewPixels);
}

// A large PNG is drawn in bands by several processes, each painting,
// drawing and compressing its own rows: the picture is the one a single
// process draws (antialiased edges where bands meet may differ by a
// shade), on every kind of background.
TEST(ConvertReadBack, PngDrawnInBandsIsThePictureOfOneProcess) {
  REQUIRE_TOOL(taskset, "taskset");
  ScratchFolder folder;
  const std::string plot = std::string(TEST_DATA_DIR) + "/gp-lines.hpgl";
  for (const char* background : {"white", "none", "#203040"}) {
    SCOPED_TRACE(background);
    ASSERT_EQ(Convert(folder, {"--dpi", "300", "--background", background, plot, "bands.png"}).exitCode, 0);
    ASSERT_EQ(RunShell(Quoted(taskset) + " -c 0 " + Quoted(Program) + " --dpi 300 --background '" + background + "' " +
                       Quoted(plot) + " " + Quoted(folder.PathOf("one.png"))),
              0);
    Pixels bands, one;
    ASSERT_TRUE(ReadPng(folder.PathOf("bands.png"), bands));
    ASSERT_TRUE(ReadPng(folder.PathOf("one.png"), one));
    ASSERT_EQ(bands.width, 2953);  // 250 mm at 300 dpi
    EXPECT_GT(DifferingShare(one, Pixels{one.width, one.height, std::vector<std::uint32_t>(one.argb.size(), one.At(0, 0))}, 0),
              0.001);  // the lines are there
    EXPECT_LT(DifferingShare(bands, one, EdgeTolerance), 1e-4);
    // The bands' compressed rows stand each in a chunk of their own.
    if (std::thread::hardware_concurrency() > 1) {
      const std::string file = folder.Read("bands.png");
      int chunks = 0;
      for (std::size_t at = 0; (at = file.find("IDAT", at)) != std::string::npos; ++at) ++chunks;
      EXPECT_GT(chunks, 3);
    }
  }
}

}  // namespace
