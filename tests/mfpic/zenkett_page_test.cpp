// Whole runs of zenkett: the METAFONT file, the run log and the console of
// accepted and refused pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "tests/mfpic/zenkett_script.h"

namespace {

// One stroke with pen 1, so a page made from it needs a single width from the answers and its
// bounds are the two end points plus margins.
const std::string kExamplePlot = "SP1;PU0,0;PD1000,2000;";

// SP1;PU0,0;PD1000,2000;: the line runs from page (0, 0) to (1000, 2000),
// that is from (0, 25.75) to (5, 23.25) in the turned METAFONT frame; 3 %
// margins on the extent 0..5 by 23.25..25.75.
const std::string kExampleCharacter =
    Character(" -0.150,  5.150, 23.175, 25.825",
              {"interim penwd:= 0.300pt;", kPickUp, "line(( 0.000,25.750),( 5.000,23.250));"});

// Eight different widths, so a pen logged with its neighbour's width shows. The last, 123.25, is
// one character longer than the others once printed with three decimals, so its log line has one
// space less after the arrow.
const PenWidths kExampleWidths = {"0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "123.25"};

// The log of the example page with kExampleWidths. The size comes from the bounds with margins:
// 5.150 + 0.150 = 5.30 wide and 25.825 - 23.175 = 2.65 high. The scale is logged as a factor,
// 1.000, where the console shows 100.0%.
std::string ExampleLog() {
  return CrLfLines({
      "   1 files on one page.",
      "A.PLT",
      "Scaling factor =  1.000",
      "Angle of rotation =  0.000 degrees",
      "Position of origin = ( 0.00, 0.00) cm",
      "Output in pic.MF",
      "Pen # 1 ==>  0.300",
      "Pen # 2 ==>  0.400",
      "Pen # 3 ==>  0.500",
      "Pen # 4 ==>  0.600",
      "Pen # 5 ==>  0.700",
      "Pen # 6 ==>  0.800",
      "Pen # 7 ==>  0.900",
      "Pen # 8 ==> 123.250",
      "Plot (Width,Height) = ( 5.30, 2.65) cm.",
  });
}

// "Elapsed time: 0 min, " and a few seconds, as the whole rest of the text.
bool IsShortElapsedTime(const std::string& rest) {
  const std::string head = "Elapsed time: 0 min, ", tail = " sec.\n";
  // Leaves room for one or two digits between the fixed parts. Refusing shorter text here also
  // keeps the size subtractions below from wrapping around.
  if (rest.size() <= head.size() + tail.size() || rest.size() > head.size() + tail.size() + 2) return false;
  if (rest.compare(0, head.size(), head) != 0 || rest.compare(rest.size() - tail.size(), tail.size(), tail) != 0)
    return false;
  // Checks what is left between the fixed parts: with head 21 and tail 6 characters long, "Elapsed
  // time: 0 min, 7 sec.\n" has 28, so the loop looks at index 21 alone.
  for (std::size_t i = head.size(); i < rest.size() - tail.size(); ++i)
    if (rest[i] < '0' || rest[i] > '9') return false;
  return true;
}

// Counts matches that do not overlap, since each search starts behind the last match. The part
// must not be empty, or the search would never move on.
int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// Asked before each job and once more before the 0 that ends the run, so a console with one page
// holds it twice. Typed answers are not echoed, so the next output follows the question directly.
const std::string kJobQuestion =
    "\nHow many HP-GL filespec(s) do you want on one page?\n(Up to 4) -- (Enter <0> to stop): ";

TEST(ZenkettPage, ExamplePageGivesTheListedCharacterLogAndConsole) {
  ScratchFolder folder;
  folder.Write("A.PLT", kExamplePlot);
  const ChildResult run = RunZenkettIn(folder, Script(PlainJob({"A"}, "y", kExampleWidths)));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(folder.Read("pic.MF"), kMfHeader + kExampleCharacter + kMfTrailer);
  EXPECT_EQ(folder.Read("pic.LOG"), ExampleLog());

  // The banner is compared in two pieces: these first lines exactly, then everything from the
  // output question on. Any text between the two is left unchecked.
  std::string expected =
      "Zenkett -- Version 2.0b\n"
      "Program for converting HP-GL files into MF files for\n";
  ASSERT_EQ(run.output.compare(0, expected.size(), expected), 0) << run.output;
  const std::size_t afterBanner = run.output.find("\n\nOutput filespec? [.MF] ");
  ASSERT_NE(afterBanner, std::string::npos) << run.output;
  // Everything from the output question to the log name is one expected text, so a changed order
  // of questions fails as surely as a changed word.
  expected = "\n\nOutput filespec? [.MF] " + kJobQuestion +
             "FileSpec #1? (.PLT) "
             "\nFor FileSpec #1:\n"
             "Scaling factor =  100.0%\n"
             "Angle of rotation =  0.000 degrees\n"
             "Position of origin = ( 0.00, 0.00) cm\n"
             "Do you want to change any of these? (Y/N) "
             "\nDo you want a preview? (Y/N) "
             "Reprocessing file(s)...1...end.\n"
             "Do you want MFPIC output? (Y/N) ";
  // All eight widths are asked, although the plot selects pen 1 alone.
  for (int pen = 1; pen <= 8; ++pen) expected += "Line thickness (pts) for pen #" + std::to_string(pen) + "? ";
  expected += "Reading HP-GL file #1...\n"
              "Plot (Width,Height) = ( 5.30, 2.65) cm.\n" +
              kJobQuestion +
              "Output in pic.MF\n"
              "Log in pic.LOG\n";
  EXPECT_EQ(run.output.substr(afterBanner, expected.size()), expected);
  // The time differs from run to run, so its form is checked instead of its value. As it must be
  // the whole rest, nothing may be printed after it.
  EXPECT_TRUE(IsShortElapsedTime(run.output.substr(afterBanner + expected.size()))) << run.output;
}

// The script types just the output name and 0. Header and trailer must still be written, so that
// the file is complete without any character.
TEST(ZenkettPage, FirstJobEmptyWritesOnlyTheEnvironment) {
  ScratchFolder folder;
  const ChildResult run = RunZenkettIn(folder, Script(""));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(folder.Read("pic.MF"), kMfHeader + kMfTrailer);
  // Asked before the content is compared, so that an empty log is told apart from one that was
  // never created.
  ASSERT_TRUE(folder.Exists("pic.LOG"));
  EXPECT_EQ(folder.Read("pic.LOG"), "");
  // The file names follow the first job question at once: no file, width or size is asked or
  // printed in between.
  const std::string ending = "(Up to 4) -- (Enter <0> to stop): Output in pic.MF\nLog in pic.LOG\n";
  const std::size_t at = run.output.find(ending);
  ASSERT_NE(at, std::string::npos) << run.output;
  EXPECT_TRUE(IsShortElapsedTime(run.output.substr(at + ending.size()))) << run.output;
}

TEST(ZenkettPage, LogThatCannotBeWrittenEndsTheRunBeforeAnyFileIsNamed) {
  // /dev/full accepts being opened but fails each write with ENOSPC. Where the system lacks this
  // device the failure cannot be staged, so the test is skipped.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ScratchFolder folder;
  folder.Write("A.PLT", kExamplePlot);
  // The log lines wait in the file's buffer and fail when the log is
  // closed; both files are closed before the console names them.
  std::filesystem::create_symlink("/dev/full", folder.path() + "/pic.LOG");
  const ChildResult run = RunZenkettIn(folder, Script(PlainJob({"A"}, "y", kExampleWidths)));
  // The system's error number serves both as the exit code and as the number in the runtime error
  // message.
  EXPECT_EQ(run.exitCode, ENOSPC) << run.output;
  EXPECT_NE(run.output.find("Runtime error " + std::to_string(ENOSPC)), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Output in"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Log in"), std::string::npos) << run.output;
  // The failing log does not harm the other file: the METAFONT output is complete up to its
  // trailer.
  EXPECT_EQ(folder.Read("pic.MF"), kMfHeader + kExampleCharacter + kMfTrailer);
}

TEST(ZenkettPage, OnlyTheLastPassOfTheReviewMeasuresThePage) {
  ScratchFolder folder;
  folder.Write("A.PLT", kExamplePlot);
  // Round 1 previews the page at twice its size, round 2 goes back to full
  // size without a preview: the bounds are those of full size alone.
  const ChildResult run = RunZenkettIn(
      folder, "pic\n1\nA\ny\n200\n0\n0 0\ny\n\ny\n100\n0\n0 0\nn\ny\n" + Lines(kExampleWidths) + "0\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // At 200 % the line would end at (10, 20.75). Had the preview's bounds stayed, the page would
  // measure 10.60 by 5.30 instead of 5.30 by 2.65.
  EXPECT_EQ(folder.Read("pic.MF"), kMfHeader + kExampleCharacter + kMfTrailer);
  EXPECT_NE(run.output.find("Plot (Width,Height) = ( 5.30, 2.65) cm.\n"), std::string::npos) << run.output;
}

TEST(ZenkettPage, RefusedPageLeavesNoTrace) {
  ScratchFolder folder;
  folder.Write("A.PLT", kExamplePlot);
  // Another pen and a longer line than A's: a stroke or bound left over from this page would
  // change the character expected for A.
  folder.Write("B.PLT", "SP2;PU0,0;PD4000,4000;");
  const ChildResult run =
      RunZenkettIn(folder, Script(PlainJob({"B"}, "n") + PlainJob({"A"}, "y", kExampleWidths)));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The same file and log as when A is the sole job, so the refused page has not used up a
  // character or a log entry either.
  EXPECT_EQ(folder.Read("pic.MF"), kMfHeader + kExampleCharacter + kMfTrailer);
  EXPECT_EQ(folder.Read("pic.LOG"), ExampleLog());
  // The refused page was measured like the other, but asked no widths.
  EXPECT_EQ(Count(run.output, "Reprocessing file(s)...1...end.\n"), 2);
  // One question and one reading pass belong to the accepted page. PlainJob types no widths after
  // "n"; if the program asked for them, it would take A's answers as widths.
  EXPECT_EQ(Count(run.output, "Line thickness (pts) for pen #1? "), 1);
  EXPECT_EQ(Count(run.output, "Reading HP-GL file #1..."), 1);
}

// Without an SP no pen is selected, so pen-down moves draw nothing. The page is accepted all the
// same and gives a character with no line in it.
TEST(ZenkettPage, FirstFileWithoutPenWritesNoStrokes) {
  ScratchFolder folder;
  folder.Write("A.PLT", "PU0,0;PD400,0;PD400,400;");
  const ChildResult run = RunZenkettIn(folder, Script(PlainJob({"A"})));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string mf = folder.Read("pic.MF");
  EXPECT_EQ(Count(mf, "beginchar("), 1);
  EXPECT_EQ(Count(mf, "line(("), 0);
  EXPECT_EQ(Count(mf, "interim penwd:="), 1);  // the header's only
}

TEST(ZenkettPage, TwoAcceptedPagesAreTwoCharactersAndOneLog) {
  ScratchFolder folder;
  folder.Write("A.PLT", kExamplePlot);
  folder.Write("B.PLT", "SP1;PU0,0;PD400,0;");
  // B draws with pen 1 alone, so the other widths can be zero; they are still accepted and logged.
  // The capital "Y" below checks that either case means yes.
  const PenWidths wider = {"2", "0", "0", "0", "0", "0", "0", "0"};
  const ChildResult run =
      RunZenkettIn(folder, Script(PlainJob({"A"}, "y", kExampleWidths) + PlainJob({"B"}, "Y", wider)));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // B: (0, 0) to (400, 0) is (0, 25.75) to (0, 24.75); no width, 3 % of 1 cm.
  const std::string second = Character("  0.000,  0.000, 24.720, 25.780",
                                       {"interim penwd:= 2.000pt;", kPickUp, "line(( 0.000,25.750),( 0.000,24.750));"});
  // The second character follows the first directly, with one header and one trailer around both.
  EXPECT_EQ(folder.Read("pic.MF"), kMfHeader + kExampleCharacter + second + kMfTrailer);
  const std::string log = folder.Read("pic.LOG");
  EXPECT_EQ(log.substr(0, ExampleLog().size()), ExampleLog());
  // The second entry is appended behind the first in the same form. Its height is the 1 cm line
  // with 3 % at both ends, 25.780 - 24.720 = 1.06.
  EXPECT_EQ(log.substr(ExampleLog().size()),
            CrLfLines({"   1 files on one page.", "B.PLT", "Scaling factor =  1.000", "Angle of rotation =  0.000 degrees",
                       "Position of origin = ( 0.00, 0.00) cm", "Output in pic.MF", "Pen # 1 ==>  2.000",
                       "Pen # 2 ==>  0.000", "Pen # 3 ==>  0.000", "Pen # 4 ==>  0.000", "Pen # 5 ==>  0.000",
                       "Pen # 6 ==>  0.000", "Pen # 7 ==>  0.000", "Pen # 8 ==>  0.000",
                       "Plot (Width,Height) = ( 0.00, 1.06) cm."}));
}

struct NameCase {
  const char* typed;
  const char* mfName;
  const char* logName;
};
// GoogleTest calls this to show the parameter when a case fails; without it the struct would be
// printed as raw bytes.
void PrintTo(const NameCase& c, std::ostream* out) { *out << '"' << c.typed << '"'; }

class ZenkettNames : public testing::TestWithParam<NameCase> {};

TEST_P(ZenkettNames, OutputAndLogAreNamedFromTheTypedName) {
  const NameCase& c = GetParam();
  ScratchFolder folder;
  const ChildResult run = RunZenkettIn(folder, Script("", c.typed));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(folder.Read(c.mfName), kMfHeader + kMfTrailer);
  EXPECT_TRUE(folder.Exists(c.logName));
  EXPECT_NE(run.output.find(std::string("Output in ") + c.mfName + "\nLog in " + c.logName + "\n"), std::string::npos)
      << run.output;
}

// .MF is added where the typed name has no extension, and a typed .mf keeps its case. The log name
// is cut at the first point, so two.dots.mf gives two.LOG.
INSTANTIATE_TEST_SUITE_P(Names, ZenkettNames,
                         testing::Values(NameCase{"pic", "pic.MF", "pic.LOG"}, NameCase{"pic.mf", "pic.mf", "pic.LOG"},
                                         NameCase{"two.dots.mf", "two.dots.mf", "two.LOG"}));

// Pages of one file each, plotted with pen widths 0.1 .. 0.8 for pens 1 .. 8.
struct StrokeCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  const char* plot;
  // The text inside bounds(...) exactly as printed, margins and padding spaces included.
  const char* bounds;
  std::vector<std::string> strokes;
};
void PrintTo(const StrokeCase& c, std::ostream* out) { *out << c.name; }

class ZenkettStrokes : public testing::TestWithParam<StrokeCase> {};

// Compares the whole file, so an extra, missing or reordered stroke fails, not just a wrong one.
TEST_P(ZenkettStrokes, PageHasExactlyTheseStrokes) {
  const StrokeCase& c = GetParam();
  ScratchFolder folder;
  folder.Write("A.PLT", c.plot);
  // Each pen has its own width, so the penwd line in the output tells which pen was used.
  const PenWidths widths = {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8"};
  const ChildResult run = RunZenkettIn(folder, Script(PlainJob({"A"}, "y", widths)));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(folder.Read("pic.MF"), kMfHeader + Character(c.bounds, c.strokes) + kMfTrailer);
}

// All the lines run along page x, so the first two bounds are equal and margins appear in the last
// two. In the dots case the bounds start from 24.75: the pen's starting point at 25.75 got no dot
// and is not measured.
INSTANTIATE_TEST_SUITE_P(
    Pens, ZenkettStrokes,
    testing::Values(
        // Pens 9 to 16 act as 1 to 8.
        StrokeCase{"Pen10UsesPen2", "SP10;PU0,0;PD400,0;", "  0.000,  0.000, 24.720, 25.780",
                   {"interim penwd:= 0.200pt;", kPickUp, "line(( 0.000,25.750),( 0.000,24.750));"}},
        // SP0 writes nothing and the strokes after it are dropped; the pen
        // still moves, so pen 2 draws on from (800, 0).
        StrokeCase{"Sp0SuppressesStrokes", "SP1;PU0,0;PD400,0;SP0;PD800,0;SP2;PD1200,0;",
                   "  0.000,  0.000, 22.660, 25.840",
                   {"interim penwd:= 0.100pt;", kPickUp, "line(( 0.000,25.750),( 0.000,24.750));",
                    "interim penwd:= 0.200pt;", kPickUp, "line(( 0.000,23.750),( 0.000,22.750));"}},
        // Line type 0: a zero-length line at each end point.
        StrokeCase{"DotsAreZeroLengthLines", "SP3;LT0;PU0,0;PD400,0,800,0;", "  0.000,  0.000, 23.720, 24.780",
                   {"interim penwd:= 0.300pt;", kPickUp, "line(( 0.000,24.750),( 0.000,24.750));",
                    "line(( 0.000,23.750),( 0.000,23.750));"}}),
    [](const testing::TestParamInfo<StrokeCase>& test) { return std::string(test.param.name); });

// A solid fill becomes the pen's strokes side by side: one line command for
// every pen width across the box (1 pt is 400 / 28.45 = 14.06 plotter
// units), each running the box's width along the character's x.
TEST(ZenkettPage, SolidFillsLayThePensStrokesSideBySide) {
  ScratchFolder folder;
  folder.Write("F.PLT", "IN;SP1;PA1000,1000;RA3000,2000;SP2;PA5000,1000;RA7000,2000;");
  // Pen 1 is twice as wide as pen 2, so boxes of equal size must get half as many strokes from it.
  const PenWidths widths = {"1.0", "0.5", "0.3", "0.3", "0.3", "0.3", "0.3", "0.3"};
  const ChildResult run = RunZenkettIn(folder, Script(PlainJob({"F"}, "y", widths)));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string mf = folder.Read("pic.MF");
  // line((a1,b1),(a2,b2)): page y / 400 along, (10300 - page x) / 400 up.
  int firstBox = 0, secondBox = 0;
  std::size_t at = 0;
  while ((at = mf.find("line((", at)) != std::string::npos) {
    double a1, b1, a2, b2;
    ASSERT_EQ(std::sscanf(mf.c_str() + at, "line((%lf,%lf),(%lf,%lf))", &a1, &b1, &a2, &b2), 4);
    // Steps over the six characters of "line((" so that the next search finds the following
    // command.
    at += 6;
    EXPECT_NEAR(b1, b2, 1e-9);
    // The box spans page y 1000 to 2000, which is 2.5 to 5 here. Taking the smaller and larger end
    // lets strokes run in either direction.
    EXPECT_NEAR(std::min(a1, a2), 2.5, 0.001);
    EXPECT_NEAR(std::max(a1, a2), 5.0, 0.001);
    // The first box lies between heights 18.25 and 23.25, the second between 8.25 and 13.25. The
    // ranges do not meet, so no stroke is counted twice.
    if (b1 >= (10300 - 3000) / 400.0 - 0.001 && b1 <= (10300 - 1000) / 400.0 + 0.001) ++firstBox;
    if (b1 >= (10300 - 7000) / 400.0 - 0.001 && b1 <= (10300 - 5000) / 400.0 + 0.001) ++secondBox;
  }
  // 2000 units at 14.06 per stroke make about 142 strokes, and at 7.03 about 284. The tolerance of
  // 1.5 allows for how the strokes at the box's edges are placed.
  EXPECT_NEAR(firstBox, 2000 / (400 / 28.45), 1.5);
  EXPECT_NEAR(secondBox, 2000 / (200 / 28.45), 1.5);
}

}  // namespace
