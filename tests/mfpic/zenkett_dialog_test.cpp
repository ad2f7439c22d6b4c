// The job dialog as zenkett runs it: counts, file specs, Y/N answers, the
// review lines, and the ends of the program on bad or missing answers.
#include <gtest/gtest.h>

#include "tests/mfpic/zenkett_script.h"

namespace {

// Pen 1 is selected first because without a pen zenkett draws nothing. One centimetre is 400
// plotter units, so this is a single horizontal stroke 1 cm long.
const std::string kSmallPlot = "SP1;PU0,0;PD400,0;";

// Counts occurrences that do not overlap, resuming the search just after each match. `part` must
// not be empty, as the search would then never advance.
int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

struct CountCase {
  const char* answer;
  int files;  // file specs asked for
};
// GoogleTest finds this by the type of its argument, so it must stay in the namespace of
// CountCase. It makes a failing case show the typed answer instead of raw bytes.
void PrintTo(const CountCase& c, std::ostream* out) { *out << c.answer; }

class ZenkettCount : public testing::TestWithParam<CountCase> {};

// With a count of none the script stops right after the count. Exit code 0 then also shows that
// nothing more was asked, since a read past the end of the answers ends the program with 100.
TEST_P(ZenkettCount, AsksForThatManyFiles) {
  const CountCase& c = GetParam();
  ScratchFolder folder;
  const std::vector<std::string> names = {"A", "B", "C", "D"};
  for (const std::string& name : names) folder.Write(name + ".PLT", kSmallPlot);
  std::string answers = "pic\n" + std::string(c.answer) + "\n";
  if (c.files > 0) {
    // The answers must follow the order of the dialog: first all the file specs, then one No per
    // file to the question about changing its placement.
    for (int i = 0; i < c.files; ++i) answers += names[static_cast<std::size_t>(i)] + "\n";
    for (int i = 0; i < c.files; ++i) answers += "n\n";
    answers += "n\nn\n0\n";  // no preview, no output, end
  }
  const ChildResult run = RunZenkettIn(folder, answers);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Count(run.output, "FileSpec #"), c.files * 2) << run.output;  // asked and reviewed
  if (c.files > 0) {
    // The number in the last prompt must equal the expected count, so the files are numbered from
    // 1 without gaps.
    EXPECT_NE(run.output.find("FileSpec #" + std::to_string(c.files) + "? (.PLT) "), std::string::npos);
    EXPECT_NE(run.output.find("Do you want MFPIC output? (Y/N) "), std::string::npos);
  } else {
    EXPECT_EQ(run.output.find("Do you want"), std::string::npos) << run.output;
  }
  // The converter's dialog logs nothing, and no page was accepted.
  EXPECT_EQ(folder.Read("pic.LOG"), "");
  EXPECT_EQ(folder.Read("pic.MF"), kMfHeader + kMfTrailer);
}

// The expected counts fit a number cut to a signed byte and then limited to 0 to 4: 9 is limited
// to 4, 260 leaves 4, 256 leaves 0, and 200 becomes -56, which asks for no file, just as -1 does.
INSTANTIATE_TEST_SUITE_P(Counts, ZenkettCount,
                         testing::Values(CountCase{"9", 4}, CountCase{"260", 4}, CountCase{"2", 2},
                                         CountCase{"0", 0}, CountCase{"-1", 0}, CountCase{"256", 0},
                                         CountCase{"200", 0}));

struct SpecCase {
  // Becomes the last part of the test's name, so it must be unique among the cases and hold only
  // letters, digits or underscores.
  const char* name;
  std::string typed;
  std::string opened;  // the only file there is
};
void PrintTo(const SpecCase& c, std::ostream* out) { *out << c.name; }

class ZenkettFileSpec : public testing::TestWithParam<SpecCase> {};

// Only the expected file exists in the folder, so a spec completed in any other way fails to open
// and ends the run with an error.
TEST_P(ZenkettFileSpec, OpensTheCompletedSpec) {
  const SpecCase& c = GetParam();
  ScratchFolder folder;
  folder.Write(c.opened, kSmallPlot);
  const ChildResult run = RunZenkettIn(folder, Script(PlainJob({c.typed})));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("Error opening file"), std::string::npos) << run.output;
  // The 27 is the first line's 23 characters plus two line ends of 2 characters each. For PLOT.PLT
  // the comparison therefore covers 35 characters and leaves out the rest of the log.
  EXPECT_EQ(folder.Read("pic.LOG").substr(0, 27 + c.opened.size()),
            CrLfLines({"   1 files on one page.", c.opened}));
}

// A point anywhere in the spec, even in a folder's name, keeps .PLT from being added. An empty
// line has no point and so becomes .PLT itself.
INSTANTIATE_TEST_SUITE_P(
    Specs, ZenkettFileSpec,
    testing::Values(SpecCase{"NoPointGetsPlt", "PLOT", "PLOT.PLT"}, SpecCase{"TypeKept", "PLOT.HGL", "PLOT.HGL"},
                    SpecCase{"PointInFolderCounts", "sub.d/A", "sub.d/A"}, SpecCase{"EmptyLine", "", ".PLT"},
                    // A long name is kept whole.
                    SpecCase{"LongNameKeptWhole", std::string(60, 'n') + ".PLT" + "KEPT", std::string(60, 'n') + ".PLTKEPT"}),
    [](const testing::TestParamInfo<SpecCase>& test) { return std::string(test.param.name); });

TEST(ZenkettDialog, MissingPlotFileEndsTheProgram) {
  ScratchFolder folder;
  // The second NOFILE and the 0 are there to be left unread: a program that asked again after the
  // failure would find answers, and its output would no longer stop at the error.
  const ChildResult run = RunZenkettIn(folder, "pic\n1\nNOFILE\nNOFILE\n0\n");
  EXPECT_EQ(run.exitCode, 1);
  // Standard error (merged here) then names the file and the reason.
  const std::string ending =
      "FileSpec #1? (.PLT) Error opening file\nzenkett: cannot open 'NOFILE.PLT': No such file or directory\n";
  // Without this check a shorter output would make the subtraction below wrap around, and substr
  // would throw instead of reporting a failure.
  ASSERT_GE(run.output.size(), ending.size());
  EXPECT_EQ(run.output.substr(run.output.size() - ending.size()), ending) << run.output;
  EXPECT_EQ(run.output.find('\a'), std::string::npos);
  // The file is completed, so that the pages accepted before compile.
  EXPECT_EQ(folder.Read("pic.MF"), kMfHeader + kMfTrailer);
}

TEST(ZenkettDialog, GraphicsThatCannotStartEndTheProgramWithExitCode1) {
#ifndef PLOT_HAVE_WINDOW
  GTEST_SKIP() << "built without the window: a display is never opened";
#else
  ScratchFolder folder;
  folder.Write("A.PLT", kSmallPlot);
  // A display that names no server.
  const ChildResult run = RunZenkettIn(folder, Script(PlainJob({"A"})), "/nonexistent/x11:5");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  const std::string prompt = "FileSpec #1? (.PLT) ";
  const std::size_t at = run.output.find(prompt);
  ASSERT_NE(at, std::string::npos) << run.output;
  // All that is printed after the first file prompt. The two checks below require it to be one
  // line that starts with the error, its only newline being the last character, so no further
  // question may follow.
  const std::string rest = run.output.substr(at + prompt.size());
  EXPECT_EQ(rest.rfind("Graph initialization error: ", 0), 0u) << rest;
  EXPECT_EQ(rest.find('\n'), rest.size() - 1) << rest;
#endif
}

struct YesNoCase {
  const char* answer;
  bool yes;
};
// The quotes keep the empty answer and the one with a leading blank readable in the test report.
void PrintTo(const YesNoCase& c, std::ostream* out) { *out << '"' << c.answer << '"'; }

class ZenkettYesNo : public testing::TestWithParam<YesNoCase> {};

TEST_P(ZenkettYesNo, ChangeQuestionIsDecidedByTheFirstCharacter) {
  const YesNoCase& c = GetParam();
  ScratchFolder folder;
  folder.Write("A.PLT", kSmallPlot);
  // On Yes the origin comes on two lines: the second number is read from
  // the next line.
  const std::string change = c.yes ? "100\n0\n0\n0\n" : "";
  // The numbers are sent only on Yes. Left in after a No, they would be taken as answers to the
  // preview and output questions that follow.
  const ChildResult run = RunZenkettIn(folder, "pic\n1\nA\n" + std::string(c.answer) + "\n" + change + "n\nn\n0\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Typed answers are not echoed, so the prompts follow one another directly in the output. The
  // comparison with `yes` works both ways: the three questions must appear on Yes and must be
  // absent on No.
  EXPECT_EQ(run.output.find("Percentage of full-size?  Angle of rotation in degrees? (CCW) "
                             "Position of origin in cm? (X<sp>Y) \nDo you want a preview? (Y/N) ") !=
                std::string::npos,
            c.yes)
      << run.output;
}

TEST_P(ZenkettYesNo, OutputQuestionIsDecidedByTheFirstCharacter) {
  const YesNoCase& c = GetParam();
  ScratchFolder folder;
  folder.Write("A.PLT", kSmallPlot);
  const ChildResult run = RunZenkettIn(folder, Script(PlainJob({"A"}, c.answer)));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Each accepted page writes one beginchar, so the count tells whether the page was put out.
  EXPECT_EQ(Count(folder.Read("pic.MF"), "beginchar("), c.yes ? 1 : 0);
}

// Only a first character of y or Y means Yes. The leading blank is not skipped, so " y" is a No,
// as is an empty line.
INSTANTIATE_TEST_SUITE_P(Answers, ZenkettYesNo,
                         testing::Values(YesNoCase{"yes", true}, YesNoCase{"Y", true}, YesNoCase{"y", true},
                                         YesNoCase{"n", false}, YesNoCase{"x", false}, YesNoCase{"", false},
                                         YesNoCase{" y", false}));

TEST(ZenkettDialog, ChangedPlacementIsShownLoggedAndApplied) {
  ScratchFolder folder;
  // Halved, the end point (1000, 2000) is (500, 1000); turned by -90 degrees it is (1000, -500).
  // The origin adds 1.5 and -2.25 cm, which are 600 and -900 units, giving (1600, -1400).
  folder.Write("A.PLT", "SP1;PU0,0;PD1000,2000;");
  // Change to 50 %, -90 degrees, origin (1.5, -2.25) cm; preview once (the
  // empty line ends it), then accept.
  const ChildResult run = RunZenkettIn(
      folder, "pic\n1\nA\ny\n50\n-90\n1.5 -2.25\ny\n\nn\nn\ny\n" + Lines(kPlainWidths) + "0\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("\nFor FileSpec #1:\n"
                             "Scaling factor =   50.0%\n"
                             "Angle of rotation = -90.000 degrees\n"
                             "Position of origin = ( 1.50,-2.25) cm\n"
                             "Do you want to change any of these? (Y/N) "),
            std::string::npos)
      << run.output;
  // The preview round reprocesses on the screen, silently.
  EXPECT_EQ(Count(run.output, "Reprocessing file(s)..."), 1);
  // Page points: (0, 0) goes to (600, -900), (1000, 2000) to (1600, -1400).
  // The extent's right bound starts at 0, so it stays there.
  const std::string character = Character(" -3.605,  0.105, 21.675, 24.325",
                                          {"interim penwd:= 0.300pt;", kPickUp, "line((-2.250,24.250),(-3.500,21.750));"});
  // The file's x is the page's y in centimetres, and its y is 25.75 less the page's x: (1600,
  // -1400) becomes (-3.5, 21.75). The bounds add 3 % of the extent on each side: 0.105 for the 3.5
  // cm from -3.5 to 0, and 0.075 for the 2.5 cm from 21.75 to 24.25.
  EXPECT_EQ(folder.Read("pic.MF"), kMfHeader + character + kMfTrailer);
  const std::string log = folder.Read("pic.LOG");
  // The log gives the scaling as a factor, 0.500, where the review on the screen gives 50.0 %.
  EXPECT_NE(log.find(CrLfLines({"A.PLT", "Scaling factor =  0.500", "Angle of rotation = -90.000 degrees",
                                "Position of origin = ( 1.50,-2.25) cm", "Output in pic.MF"})),
            std::string::npos)
      << log;
  // The size includes the margins: 0.105 + 3.605 is 3.71, and 24.325 - 21.675 is 2.65.
  EXPECT_NE(log.find(CrLfLines({"Plot (Width,Height) = ( 3.71, 2.65) cm."})), std::string::npos) << log;
}

struct FailureCase {
  const char* name;
  std::string answers;
  // Serves both as the expected exit code and as the number in the error message.
  int exitCode;
};
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class ZenkettFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(ZenkettFailure, EndsWithTheRunTimeError) {
  const FailureCase& c = GetParam();
  ScratchFolder folder;
  folder.Write("A.PLT", kSmallPlot);
  const ChildResult run = RunZenkettIn(folder, c.answers);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
  EXPECT_NE(run.output.find("Runtime error " + std::to_string(c.exitCode)), std::string::npos) << run.output;
  // The run must end before it reports any output, even when the failure comes as late as the pen
  // widths.
  EXPECT_EQ(run.output.find("Output in"), std::string::npos);
}

// An answer that is not a number gives 106, and answers that run out give 100. NoPenWidth supplies
// the first width, so there the end is met in the middle of the list.
INSTANTIATE_TEST_SUITE_P(
    Answers, ZenkettFailure,
    testing::Values(FailureCase{"CountNotNumber", "pic\nabc\n", 106},
                    FailureCase{"PercentageNotNumber", "pic\n1\nA\ny\nfifty\n", 106},
                    FailureCase{"AngleNotNumber", "pic\n1\nA\ny\n50\nright\n", 106},
                    FailureCase{"OriginNotNumber", "pic\n1\nA\ny\n50\n0\n1 x\n", 106},
                    FailureCase{"PenWidthNotNumber", "pic\n1\nA\nn\nn\ny\nthin\n", 106},
                    // No real holds these: they are no numbers either.
                    FailureCase{"PercentageBeyondTheReals", "pic\n1\nA\ny\n1e999\n", 106},
                    FailureCase{"AngleNaN", "pic\n1\nA\ny\n50\nnan\n", 106},
                    FailureCase{"OriginInfinite", "pic\n1\nA\ny\n50\n0\n1 inf\n", 106},
                    FailureCase{"NoOutputName", "", 100}, FailureCase{"NoCount", "pic\n", 100},
                    FailureCase{"NoFileSpec", "pic\n1\n", 100}, FailureCase{"NoPenWidth", "pic\n1\nA\nn\nn\ny\n0.3\n", 100}),
    [](const testing::TestParamInfo<FailureCase>& test) { return std::string(test.param.name); });

}  // namespace
