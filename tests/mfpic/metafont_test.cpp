// Compiles zenkett's METAFONT output with a real METAFONT and our
// graphbase.mf, and judges the characters it renders against the strokes
// that went in: ink along every stroke, and no ink far from all of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/mfpic/metafont_gf_reader.h"
#include "tests/mfpic/metafont_picture.h"
#include "tests/support/child_runner.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// A METAFONT mode of Debian's modes.mf and its resolution.
struct Resolution {
  const char* mode;
  double dotsPerInch;
};
void PrintTo(const Resolution& r, std::ostream* out) { *out << r.mode; }
constexpr Resolution kResolutions[] = {{"ljfour", 600}, {"cx", 300}};

constexpr double kPointsPerInch = 72.27;
// A sample point on a stroke counts as inked when a black pixel's centre
// lies this close to it.
constexpr double kInkReach = 1.5;
// A black pixel may lie this far beyond half the pen width from a stroke.
constexpr double kStraySlack = 2.0;

void WriteWholeFile(const fs::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
}

struct MetafontRun {
  int exitCode = -1;
  std::vector<std::string> errors;  // the "! " lines of the log
  std::string log;
  GfFont font;
  std::string gfError;  // empty when the GF file was read
};

// Runs METAFONT in batch mode on `mfFile` in `directory`, with graphbase.mf
// found on the search path.
// `settings` are said before the file is read (such as tracingstats:=1;).
MetafontRun RunMetafont(const fs::path& directory, const std::string& mfFile,
                        const Resolution& resolution, const std::string& settings = "") {
  MetafontRun run;
  const std::string jobName = fs::path(mfFile).stem().string();
  ChildOptions options;
  options.arguments = {METAFONT_PROGRAM, "-progname=mf",
                       std::string("\\mode=") + resolution.mode + "; batchmode; " + settings + "input " + mfFile};
  options.workDir = directory.string();
  options.setEnv = {{"MFINPUTS", std::string(GRAPHBASE_DIR) + ":"}};
  run.exitCode = RunChild(options).exitCode;
  run.log = ReadWholeFile((directory / (jobName + ".log")).string());
  std::istringstream lines(run.log);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("! ", 0) == 0) run.errors.push_back(line);
  const fs::path gf =
      directory / (jobName + "." + std::to_string(std::lround(resolution.dotsPerInch)) + "gf");
  if (!ReadGfFile(gf.string(), run.font, run.gfError) && run.gfError.empty())
    run.gfError = "unreadable";
  return run;
}

struct PixelPoint {
  double m, n;
};

// The mapping from page centimetres to pixels of the character, as the
// page's bounds and scale define it.
struct PageToPixels {
  double xneg, yneg, pixelsPerCmX, pixelsPerCmY;
  PixelPoint operator()(double x, double y) const {
    return {(x - xneg) * pixelsPerCmX, (y - yneg) * pixelsPerCmY};
  }
};

double DistanceToSegment(PixelPoint p, PixelPoint a, PixelPoint b) {
  const double dx = b.m - a.m, dy = b.n - a.n;
  const double lengthSquared = dx * dx + dy * dy;
  double t = 0;
  if (lengthSquared > 0) t = std::clamp(((p.m - a.m) * dx + (p.n - a.n) * dy) / lengthSquared, 0.0, 1.0);
  return std::hypot(p.m - (a.m + t * dx), p.n - (a.n + t * dy));
}

struct InkReport {
  long samples = 0, unInkedSamples = 0;
  long blackPixels = 0, strayPixels = 0;
  std::string firstUnInked, firstStray;
};

// Compares one rendered character with the strokes of its page.
InkReport CompareInk(const MfPage& page, const GfCharacter& ch, double pixelsPerPoint) {
  InkReport report;
  const PageToPixels toPixels{page.xneg, page.yneg, page.xscale * pixelsPerPoint,
                              page.yscale * pixelsPerPoint};
  auto centreIsBlackNear = [&](PixelPoint p) {
    const int reach = static_cast<int>(std::ceil(kInkReach));
    const int m0 = static_cast<int>(std::floor(p.m)), n0 = static_cast<int>(std::floor(p.n));
    for (int n = n0 - reach; n <= n0 + reach; ++n)
      for (int m = m0 - reach; m <= m0 + reach; ++m)
        if (ch.IsBlack(m, n) && std::hypot(m + 0.5 - p.m, n + 0.5 - p.n) <= kInkReach) return true;
    return false;
  };

  // Pixels that may be black: those within half the pen plus the slack of
  // some stroke.
  std::vector<std::uint8_t> allowed(ch.black.size(), 0);
  for (const MfStroke& stroke : page.strokes) {
    const PixelPoint a = toPixels(stroke.fromX, stroke.fromY);
    const PixelPoint b = toPixels(stroke.toX, stroke.toY);
    const double radius = stroke.penPoints * pixelsPerPoint / 2 + kStraySlack;
    const int mLow = std::max(ch.minM, static_cast<int>(std::floor(std::min(a.m, b.m) - radius)));
    const int mHigh = std::min(ch.maxM, static_cast<int>(std::ceil(std::max(a.m, b.m) + radius)));
    const int nLow = std::max(ch.minN, static_cast<int>(std::floor(std::min(a.n, b.n) - radius)));
    const int nHigh = std::min(ch.maxN, static_cast<int>(std::ceil(std::max(a.n, b.n) + radius)));
    // Rows of the stroke's bounding box; within each row only the columns
    // near the segment are measured.
    for (int n = nLow; n <= nHigh; ++n) {
      const double y = n + 0.5;
      int from = mLow, to = mHigh;
      if (std::abs(b.n - a.n) > 1e-9) {
        const double t0 = (y - radius - a.n) / (b.n - a.n), t1 = (y + radius - a.n) / (b.n - a.n);
        const double tA = std::clamp(std::min(t0, t1), 0.0, 1.0), tB = std::clamp(std::max(t0, t1), 0.0, 1.0);
        const double mA = a.m + tA * (b.m - a.m), mB = a.m + tB * (b.m - a.m);
        from = std::max(mLow, static_cast<int>(std::floor(std::min(mA, mB) - radius)) - 1);
        to = std::min(mHigh, static_cast<int>(std::ceil(std::max(mA, mB) + radius)) + 1);
      }
      for (int m = from; m <= to; ++m)
        if (DistanceToSegment({m + 0.5, y}, a, b) <= radius)
          allowed[static_cast<std::size_t>(ch.maxN - n) * ch.Width() + (m - ch.minM)] = 1;
    }
    // Samples about a pixel apart along the stroke, both ends included.
    const double length = std::hypot(b.m - a.m, b.n - a.n);
    const long steps = std::max(1L, std::lround(std::ceil(length)));
    for (long i = 0; i <= steps; ++i) {
      const double t = static_cast<double>(i) / static_cast<double>(steps);
      const PixelPoint p{a.m + t * (b.m - a.m), a.n + t * (b.n - a.n)};
      ++report.samples;
      if (!centreIsBlackNear(p)) {
        if (report.unInkedSamples++ == 0) {
          char where[160];
          std::snprintf(where, sizeof where, "pixel (%.1f,%.1f) on line((%.3f,%.3f),(%.3f,%.3f))", p.m, p.n,
                        stroke.fromX, stroke.fromY, stroke.toX, stroke.toY);
          report.firstUnInked = where;
        }
      }
    }
  }
  for (int n = ch.minN; n <= ch.maxN; ++n)
    for (int m = ch.minM; m <= ch.maxM; ++m) {
      if (!ch.IsBlack(m, n)) continue;
      ++report.blackPixels;
      if (allowed[static_cast<std::size_t>(ch.maxN - n) * ch.Width() + (m - ch.minM)]) continue;
      if (report.strayPixels++ == 0) report.firstStray = "(" + std::to_string(m) + "," + std::to_string(n) + ")";
    }
  return report;
}

// Every page of `picture` must be its character, code 65 onwards, as wide as
// the page, inked along each stroke and nowhere else.
void ExpectPicturePrinted(const MfPicture& picture, const MetafontRun& run, const Resolution& resolution) {
  const double pixelsPerPoint = resolution.dotsPerInch / kPointsPerInch;
  EXPECT_NEAR(run.font.horizontalPixelsPerPoint, pixelsPerPoint, 1e-3);
  EXPECT_NEAR(run.font.verticalPixelsPerPoint, pixelsPerPoint, 1e-3);
  EXPECT_EQ(run.font.characters.size(), picture.pages.size());
  for (std::size_t i = 0; i < picture.pages.size(); ++i) {
    const int code = 65 + static_cast<int>(i);
    SCOPED_TRACE("character " + std::to_string(code));
    const auto found = run.font.characters.find(code);
    ASSERT_NE(found, run.font.characters.end());
    const MfPage& page = picture.pages[i];
    const GfCharacter& ch = found->second;
    EXPECT_NEAR(ch.escapementPixels, (page.xpos - page.xneg) * page.xscale * pixelsPerPoint, 0.5);
    const InkReport report = CompareInk(page, ch, pixelsPerPoint);
    EXPECT_GT(report.samples, 0);
    EXPECT_EQ(report.unInkedSamples, 0) << "of " << report.samples << " samples; first at " << report.firstUnInked;
    EXPECT_EQ(report.strayPixels, 0) << "of " << report.blackPixels << " black pixels; first at "
                                     << report.firstStray;
  }
}

void ExpectCleanRun(const MetafontRun& run) {
  EXPECT_EQ(run.exitCode, 0);
  std::string errors;
  for (const std::string& e : run.errors) errors += e + "\n";
  EXPECT_TRUE(run.errors.empty()) << errors << run.log;
  // METAFONT cuts down TFM dimensions of 16 design sizes or more and says so.
  EXPECT_EQ(run.log.find("had to be decreased"), std::string::npos) << run.log;
  ASSERT_TRUE(run.gfError.empty()) << run.gfError << "\n" << run.log;
}

bool MetafontAvailable() { return std::string(METAFONT_PROGRAM).find("NOTFOUND") == std::string::npos; }

// ---- hand-written pictures in zenkett's output form -------------------------

struct HandStroke {
  double x1, y1, x2, y2;
};
struct HandPage {
  double bounds[4];
  std::vector<std::pair<double, std::vector<HandStroke>>> penRuns;  // pen < 0: keep the pen
};

std::string Fixed(double value, int width) {
  char text[64];
  std::snprintf(text, sizeof text, "%*.3f", width, value);
  return text;
}

std::string WritePicture(const std::vector<HandPage>& pages) {
  std::string out =
      "mag:=1000/1000; input graphbase.mf; code:=64;\r\n"
      "mfpicenv;\r\n"
      "interim hdwdr:=1; interim hdten:=1;\r\n"
      "interim penwd:=0.5pt;\r\n"
      "pickup pencircle scaled penwd;\r\n";
  for (const HandPage& page : pages) {
    out += "xscale:=28.45; yscale:=28.45; bounds(" + Fixed(page.bounds[0], 7) + "," + Fixed(page.bounds[1], 7) +
           "," + Fixed(page.bounds[2], 7) + "," + Fixed(page.bounds[3], 7) + ");\r\n";
    out += "beginchar(incr code,xscale*(xpos-xneg)*pt\\#,yscale*(ypos-yneg)*pt\\#,0);\r\n";
    out += "setztr;\r\npickup pencircle scaled penwd;\r\n";
    for (const auto& [pen, strokes] : page.penRuns) {
      if (pen >= 0) out += "interim penwd:=" + Fixed(pen, 6) + "pt;\r\npickup pencircle scaled penwd;\r\n";
      for (const HandStroke& s : strokes)
        out += "line((" + Fixed(s.x1, 6) + "," + Fixed(s.y1, 6) + "),(" + Fixed(s.x2, 6) + "," + Fixed(s.y2, 6) +
               "));\r\n";
    }
    out += "endchar;\r\n";
  }
  return out + "endmfpicenv;\r\nend.\r\n";
}

// Three pages: the single stroke far from the plotter's origin that a page
// with PD1000,2000 gives, and a line and a dot with a pen thinner than a
// pixel; a box with a cross, dots and three pen widths, the first strokes
// with the header's pen; a page of short dashes and zero-length dots as
// dotted lines and labels give.
std::vector<HandPage> SamplePages() {
  HandPage single{{-0.150, 5.150, 23.175, 25.825},
                  {{0.3, {{0.000, 25.750, 5.000, 23.250}}},
                   {0.05, {{0.000, 23.500, 4.000, 24.000}, {4.500, 25.500, 4.500, 25.500}}}}};
  HandPage box{{-0.300, 10.300, -0.150, 5.150},
               {{-1, {{0, 0, 10, 0}, {10, 0, 10, 5}}},
                {1.0, {{10, 5, 0, 5}, {0, 5, 0, 0}, {0, 0, 10, 5}}},
                {0.4, {{0, 5, 10, 0}, {2.5, 2.5, 2.5, 2.5}, {7.5, 2.5, 7.5, 2.5}}}}};
  HandPage dashes{{1.700, 8.300, 12.850, 15.150}, {{0.6, {}}}};
  for (int i = 0; i < 12; ++i) {
    const double x = 2.0 + i * 0.5;
    dashes.penRuns[0].second.push_back({x, 13.0, x + 0.25, 13.0});
    dashes.penRuns[0].second.push_back({x, 14.0 + 0.05 * i, x, 14.0 + 0.05 * i});
    dashes.penRuns[0].second.push_back({x, 15.0, x + 0.1, 14.5});
  }
  return {single, box, dashes};
}

class MetafontTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!MetafontAvailable()) GTEST_SKIP() << "METAFONT (mf-nowin) is not installed";
    ASSERT_FALSE(scratch_.path().empty());
    if (std::getenv("KEEP_METAFONT_TEST_FILES") != nullptr) scratch_.Keep();
  }
  fs::path Scratch() const { return scratch_.path(); }
  ScratchFolder scratch_;
};

class MetafontOutput : public MetafontTest, public testing::WithParamInterface<Resolution> {};

// A full-size plot, 26.5 cm by 19.75 cm with its margins, has more than
// 4096 pixels a side at 600 dpi, which METAFONT cannot draw: the first
// error says so. At 300 dpi the same page prints.
TEST_F(MetafontTest, PageTooLargeForTheResolutionIsNamedFirst) {
  const std::string text = WritePicture({{{-0.750, 25.750, -0.575, 19.175}, {{0.5, {{0, 0, 25, 18.6}}}}}});
  WriteWholeFile(Scratch() / "pic.MF", text);
  const MetafontRun large = RunMetafont(Scratch(), "pic.MF", kResolutions[0]);
  ASSERT_FALSE(large.errors.empty());
  EXPECT_EQ(large.errors.front(), "! Page 1 (character 65) is 4096 pixels or more at this resolution.");

  MfPicture picture;
  std::string error;
  ASSERT_TRUE(ParseMfPicture(text, picture, error)) << error;
  const MetafontRun fits = RunMetafont(Scratch(), "pic.MF", kResolutions[1]);
  ExpectCleanRun(fits);
  ExpectPicturePrinted(picture, fits, kResolutions[1]);
}

TEST_P(MetafontOutput, HandWrittenPagesPrintTheirStrokes) {
  const std::string text = WritePicture(SamplePages());
  WriteWholeFile(Scratch() / "pic.MF", text);
  MfPicture picture;
  std::string error;
  ASSERT_TRUE(ParseMfPicture(text, picture, error)) << error;
  ASSERT_EQ(picture.pages.size(), 3u);

  const MetafontRun run = RunMetafont(Scratch(), "pic.MF", GetParam());
  ExpectCleanRun(run);
  ExpectPicturePrinted(picture, run, GetParam());
  EXPECT_TRUE(fs::exists(Scratch() / "pic.tfm"));
}

// The comparison itself must see a misplaced drawing: judged against strokes
// moved by half a centimetre, the same characters show both missing and
// stray ink; and a METAFONT error must reach the report.
TEST_P(MetafontOutput, ComparisonSeesMisplacedInkAndErrors) {
  const std::string text = WritePicture(SamplePages());
  WriteWholeFile(Scratch() / "pic.MF", text);
  MfPicture picture;
  std::string error;
  ASSERT_TRUE(ParseMfPicture(text, picture, error)) << error;
  const MetafontRun run = RunMetafont(Scratch(), "pic.MF", GetParam());
  ExpectCleanRun(run);
  const double pixelsPerPoint = GetParam().dotsPerInch / kPointsPerInch;
  MfPage moved = picture.pages[1];
  for (MfStroke& s : moved.strokes) s.fromX += 0.5, s.toX += 0.5;
  const auto second = run.font.characters.find(66);
  ASSERT_NE(second, run.font.characters.end());
  const InkReport report = CompareInk(moved, second->second, pixelsPerPoint);
  EXPECT_GT(report.unInkedSamples, 0);
  EXPECT_GT(report.strayPixels, 0);

  std::string broken = text;
  broken.replace(broken.find("line(("), 6, "lines((");
  WriteWholeFile(Scratch() / "broken.MF", broken);
  const MetafontRun brokenRun = RunMetafont(Scratch(), "broken.MF", GetParam());
  EXPECT_NE(brokenRun.exitCode, 0);
  EXPECT_FALSE(brokenRun.errors.empty());
}

// ---- culling -------------------------------------------------------------------

// A page of a random walk of 500 strokes, a dot at every seventh, drawn
// `repeats` times over itself with a pen thinner than a pixel (dots fill
// their pixel) and a thick one: as many strokes on the same pixels as a
// dense plot has.
std::string OverdrawnPicture(int repeats) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> step(-0.3, 0.3);
  std::vector<HandStroke> walk;
  double x = 2, y = 2;
  for (int i = 0; i < 500; ++i) {
    const double nx = std::clamp(x + step(random), 0.2, 3.8), ny = std::clamp(y + step(random), 0.2, 3.8);
    walk.push_back({x, y, nx, ny});
    x = nx, y = ny;
    if (i % 7 == 0) walk.push_back({x, y, x, y});
  }
  HandPage page{{0, 4, 0, 4}, {}};
  for (int r = 0; r < repeats; ++r) page.penRuns.push_back({r % 2 == 0 ? 0.05 : 1.0, walk});
  return WritePicture({page});
}

// The same picture with the macros' culling switched off.
std::string WithoutCulling(std::string text) {
  const std::string header = "input graphbase.mf; code:=64;\r\n";
  return text.insert(text.find(header) + header.size(), "def count_stroke_ = enddef;\r\n");
}

// "words of memory" from the statistics that tracingstats:=1 writes.
long MemoryWordsUsed(const std::string& log) {
  const std::size_t at = log.find(" words of memory out of ");
  if (at == std::string::npos) return -1;
  return std::stol(log.substr(log.rfind('\n', at) + 1, at - log.rfind('\n', at) - 1));
}

// All strokes add weight, so culling on the way leaves the same pixels black
// as drawing everything and shipping it out at once.
TEST_P(MetafontOutput, CullingLeavesTheSamePixelsBlack) {
  const std::string text = OverdrawnPicture(10);  // 5700 strokes: culled twice
  WriteWholeFile(Scratch() / "culled.MF", text);
  WriteWholeFile(Scratch() / "whole.MF", WithoutCulling(text));
  const MetafontRun culled = RunMetafont(Scratch(), "culled.MF", GetParam());
  const MetafontRun whole = RunMetafont(Scratch(), "whole.MF", GetParam());
  ExpectCleanRun(culled);
  ExpectCleanRun(whole);
  ASSERT_EQ(culled.font.characters.size(), 1u);
  ASSERT_EQ(whole.font.characters.size(), 1u);
  const GfCharacter& a = culled.font.characters.begin()->second;
  const GfCharacter& b = whole.font.characters.begin()->second;
  EXPECT_EQ(a.minM, b.minM);
  EXPECT_EQ(a.maxM, b.maxM);
  EXPECT_EQ(a.minN, b.minN);
  EXPECT_EQ(a.maxN, b.maxN);
  EXPECT_TRUE(a.black == b.black) << "the pixels differ";
  EXPECT_GT(std::count(a.black.begin(), a.black.end(), 1), 1000);
}

// METAFONT keeps every stroke's edges until shipout unless the picture is
// culled: then strokes drawn over the same pixels take no more memory, and
// a plot of a million strokes fits the standard main memory.
TEST_F(MetafontTest, StrokesOverTheSamePixelsTakeNoMoreMemory) {
  WriteWholeFile(Scratch() / "ten.MF", OverdrawnPicture(10));
  WriteWholeFile(Scratch() / "thirty.MF", OverdrawnPicture(30));
  const MetafontRun ten = RunMetafont(Scratch(), "ten.MF", kResolutions[0], "tracingstats:=1; ");
  const MetafontRun thirty = RunMetafont(Scratch(), "thirty.MF", kResolutions[0], "tracingstats:=1; ");
  ExpectCleanRun(ten);
  ExpectCleanRun(thirty);
  const long tenWords = MemoryWordsUsed(ten.log), thirtyWords = MemoryWordsUsed(thirty.log);
  ASSERT_GT(tenWords, 0) << ten.log;
  EXPECT_LT(thirtyWords, tenWords + tenWords / 5) << "three times the strokes, " << thirtyWords << " words against "
                                                  << tenWords;
}

// ---- the real converter -------------------------------------------------------

#ifdef ZENKETT_PATH
// One run of three accepted pages and one declined: the test's own shapes
// (frame, dashed line, circle, dotted line, label, single point, pens 1 to
// 4 and 10) at full size; gnuplot's dashed-line plot at half size; a
// plotutils picture with arcs and labels at half size with the shapes
// turned by 90 degrees, shrunk and moved beside it.
const char* const kZenkettDialog =
    "pic\n"
    "1\nshapes.plt\nN\nN\nY\n0.3\n0.6\n1.0\n0.4\n0.5\n0.5\n0.5\n0.5\n"
    "1\ngp-dashed.hpgl\nY\n50\n0\n0 0\nN\nY\n0.3\n0.5\n0.5\n0.5\n0.5\n0.5\n0.5\n0.5\n"
    "2\npu-pic-v1.hpgl\nshapes.plt\nY\n50\n0\n0 0\nY\n40\n90\n12 2\nN\nY\n"
    "0.4\n0.8\n0.3\n0.5\n0.5\n0.5\n0.5\n0.5\n"
    "1\nshapes.plt\nN\nN\nN\n"
    "0\n";

TEST_P(MetafontOutput, ZenkettJobPrintsItsPlots) {
  const fs::path dir = Scratch();
  fs::copy_file(fs::path(MFPIC_FIXTURE_DIR) / "metafont_shapes.plt", dir / "shapes.plt");
  fs::copy_file(fs::path(TEST_DATA_DIR) / "gp-dashed.hpgl", dir / "gp-dashed.hpgl");
  fs::copy_file(fs::path(TEST_DATA_DIR) / "pu-pic-v1.hpgl", dir / "pu-pic-v1.hpgl");
  const ChildResult zenkett = RunProgramIn(scratch_, ZENKETT_PATH, kZenkettDialog);
  ASSERT_EQ(zenkett.exitCode, 0) << zenkett.output;

  const std::string text = scratch_.Read("pic.MF");
  MfPicture picture;
  std::string error;
  ASSERT_TRUE(ParseMfPicture(text, picture, error)) << error;
  ASSERT_EQ(picture.pages.size(), 3u);
  // The job must exercise what the macros distinguish: dots as well as
  // strokes, and more than one pen, on every page.
  long dots = 0;
  for (const MfPage& page : picture.pages) {
    EXPECT_FALSE(page.strokes.empty());
    bool severalPens = false;
    for (const MfStroke& s : page.strokes) {
      dots += s.fromX == s.toX && s.fromY == s.toY;
      severalPens = severalPens || s.penPoints != page.strokes.front().penPoints;
    }
    EXPECT_TRUE(severalPens);
  }
  EXPECT_GT(dots, 0);

  const MetafontRun run = RunMetafont(dir, "pic.MF", GetParam());
  ExpectCleanRun(run);
  ExpectPicturePrinted(picture, run, GetParam());
}

// A page on which nothing is drawn (no pen is ever selected, or only pen
// 0) becomes an empty character of the page's size, 19.125 cm by 25.75 cm,
// which METAFONT makes without an error: at 300 dpi it is below METAFONT's
// 4096 pixels.
TEST_F(MetafontTest, APageThatDrawsNothingIsAnEmptyCharacterOfThePage) {
  for (const char* plot : {"IN;PU0,0;PD4000,4000;", "IN;SP0;PD400,400;", ""}) {
    SCOPED_TRACE(plot);
    ScratchFolder folder;
    folder.Write("A.PLT", plot);
    const ChildResult zenkett =
        RunProgramIn(folder, ZENKETT_PATH, "pic\n1\nA\nn\nn\ny\n0.3\n0.3\n0.3\n0.3\n0.3\n0.3\n0.3\n0.3\n0\n");
    ASSERT_EQ(zenkett.exitCode, 0) << zenkett.output;
    EXPECT_NE(zenkett.output.find("Plot (Width,Height) = (19.13,25.75) cm.\n"), std::string::npos) << zenkett.output;
    const std::string text = folder.Read("pic.MF");
    EXPECT_NE(text.find("\r\nxscale:=28.45; yscale:=28.45; bounds(  0.000, 19.125,  0.000, 25.750);\r\n"),
              std::string::npos)
        << text;
    const MetafontRun run = RunMetafont(folder.path(), "pic.MF", kResolutions[1]);
    ExpectCleanRun(run);
    ASSERT_EQ(run.font.characters.size(), 1u);
  }
}
#endif

INSTANTIATE_TEST_SUITE_P(Modes, MetafontOutput, testing::ValuesIn(kResolutions),
                         [](const testing::TestParamInfo<Resolution>& test) { return std::string(test.param.mode); });

}  // namespace
