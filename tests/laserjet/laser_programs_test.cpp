// The real strelkos and strelko in scratch folders: what a job shows on the
// console and writes into the run log, the page and the HP-GL file, the
// command line, the review without the preview switch, jobs without output,
// the page placement, the pens and their thicknesses, and a full disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/laserjet/laser_script.h"
#include "tests/support/child_runner.h"
#include "tests/support/pcl_decoder.h"
#include "tests/support/scratch_folder.h"

namespace {

std::string Esc(const std::string& text) { return "\x1b" + text; }
std::string Repeat(const std::string& text, int n) {
  std::string all;
  for (int i = 0; i < n; ++i) all += text;
  return all;
}

const std::string AbsoluteStart =
    Esc("E") + Esc("&l0O") + Esc("&l1X") + Esc("&l1H") + Esc("*t300R") + Esc("&l0E") + Esc("&a1L");
const std::string AbsoluteEnd = Esc("*rB") + "\x0c" + Esc("E");

const std::string CountQuestion =
    "\nHow many HP-GL filespec(s) do you want on one page?\n(Up to 4) -- (Enter <0> to stop): ";

std::string Banner(LaserProgram program) {
  return program == LaserProgram::Strelkos
             ? "Strelkos -- Version 1.0a\nProgram to print HP-GL images on HP LaserJet.\nSimple real-mode DOS version.\n\n"
             : "Strelko -- Version 2.0a\nProgram to print HP-GL images on HP LaserJet.\nProtected-mode version.\n\n";
}

// The four lines of a file's placement as the review shows them.
std::vector<std::string> PlacementLines(int i, const std::string& scale, const std::string& angle,
                                        const std::string& origin) {
  return {"For FileSpec #" + std::to_string(i) + ":", "Scaling factor = " + scale + "%",
          "Angle of rotation = " + angle + " degrees", "Position of origin = (" + origin + ") cm"};
}
std::string ShownPlacement(const std::vector<std::string>& lines) {
  std::string text = "\n";
  for (const std::string& line : lines) text += line + "\n";
  return text + "Do you want to change any of these? (Y/N) ";
}
const std::vector<std::string> DefaultPlacement1 = PlacementLines(1, " 100.0", " 0.000", " 0.00, 0.00");
const std::vector<std::string> DefaultPlacement2 = PlacementLines(2, " 100.0", " 0.000", " 0.00, 0.00");
const std::vector<std::string> ChangedPlacement2 = PlacementLines(2, "  50.0", "90.000", " 5.00, 6.25");
const std::string ChangeQuestions =
    "Percentage of full-size? Angle of rotation in degrees? (CCW) Position of origin in cm? (X<sp>Y) ";

std::string ThicknessQuestions() {
  std::string text;
  for (int n = 1; n <= 8; ++n) text += "Line thickness (1..9) for pen #" + std::to_string(n) + "? ";
  return text;
}

// The one thing that differs from run to run: the minutes and seconds of
// "Elapsed time...: M min, S sec." become the letters M and S.
std::string WithoutTimes(std::string output) {
  for (std::size_t at = output.find("Elapsed time"); at != std::string::npos;
       at = output.find("Elapsed time", at + 1)) {
    std::size_t digits = output.find(": ", at);
    if (digits == std::string::npos) break;
    for (char letter : {'M', 'S'}) {
      digits = output.find_first_not_of(' ', digits + 1);
      const std::size_t end = output.find_first_not_of("0123456789", digits);
      if (end == digits || end == std::string::npos) return output;
      output.replace(digits, end - digits, 1, letter);
      digits = output.find(',', digits);
      if (digits == std::string::npos) return output;
    }
  }
  return output;
}

std::string ProgramPath(LaserProgram program) {
  return program == LaserProgram::Strelkos ? STRELKOS_PATH : STRELKO_PATH;
}

class LaserPrograms : public testing::TestWithParam<LaserProgram> {
 protected:
  void SetUp() override { ASSERT_FALSE(folder_.path().empty()); }
  LaserProgram Program() const { return GetParam(); }
  ChildResult Run(const std::string& answers, const std::vector<std::string>& arguments = {}) {
    return RunProgramIn(folder_, ProgramPath(Program()), answers, arguments);
  }
  ChildResult Run(std::initializer_list<LaserJobScript> jobs) { return Run(RunAnswers(Program(), jobs)); }
  std::string Log() const { return folder_.Read(LogNameOf(Program())); }
  PclPage Page(const std::string& name = "out.pcl") const {
    PclPage page = DecodePcl(folder_.Read(name));
    EXPECT_TRUE(page.errors.empty()) << DescribePclErrors(page);
    return page;
  }

  ScratchFolder folder_;
};

std::string ProgramLabel(const testing::TestParamInfo<LaserProgram>& info) { return ProgramName(info.param); }

// Two files, the second at half size, turned by 90 degrees and moved to
// (5, 6.25) cm: page x = 2000 - y / 2, page y = 2500 + x / 2.
TEST_P(LaserPrograms, OneJobOnTheConsoleInTheLogAndInBothFiles) {
  const std::string line = "SP1;PU1000,0;PD1000,100;";
  folder_.Write("A.PLT", line);
  folder_.Write("B.PLT", line);
  LaserJobScript job;
  job.files = {{"A"}, {"B", "50", "90", "5 6.25"}};
  job.hpgl = true;
  job.pclName = "print";
  job.hpglName = "page";
  job.thickness = {2, 1, 1, 1, 1, 1, 1, 1};
  const ChildResult run = Run({job});
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const bool multiPass = Program() == LaserProgram::Strelkos;
  const std::string reading = "Reading HP-GL file #1...\nReading HP-GL file #2...\n";
  const std::string plotSize = "Plot (Width,Height) = ( 7.50, 2.50) cm.";
  std::string console = Banner(Program()) + CountQuestion + "FileSpec #1? (.PLT) FileSpec #2? (.PLT) " +
                        ShownPlacement(DefaultPlacement1) + ShownPlacement(DefaultPlacement2) + ChangeQuestions +
                        ShownPlacement(DefaultPlacement1) + ShownPlacement(ChangedPlacement2) +
                        "Do you want PCL output? (Y/N) Do you want HP-GL output? (Y/N) ";
  const std::string pclQuestions =
      "Output filespec or device for PCL? Absolute page coords [A] or Relative (R)? " + ThicknessQuestions();
  if (multiPass) {
    console += "Output filespec for HP-GL? (.PLT) " + reading + "HP-GL output in page.PLT\n" + pclQuestions +
               reading + plotSize + "\n" + "Processing 2 vectors...\nPass No. 1\n" + reading + "Printing...\n" +
               "Bitmap Output in print\nElapsed time for bitmap: M min, S sec.\n" + CountQuestion +
               "Log in STRELKOS.LOG\n";
  } else {
    console += pclQuestions + "Output filespec for HP-GL? (.PLT) " + reading + plotSize + "\n" +
               "Sorting 2 vectors...\nRasterizing...Printing...100% Done\n2 vectors deleted.\n" +
               "Bitmap Output in print\nHP-GL output in page.PLT\n" + CountQuestion +
               "Log in STRELKO.LOG\nElapsed time: M min, S sec.\n";
  }
  EXPECT_EQ(WithoutTimes(run.output), console);

  std::vector<std::string> log = {"   2 files on one page.", "A.PLT", "B.PLT"};
  log.insert(log.end(), DefaultPlacement1.begin(), DefaultPlacement1.end());
  log.insert(log.end(), ChangedPlacement2.begin(), ChangedPlacement2.end());
  log.insert(log.end(), {"Bitmap Output in print", "Mode = A", "Pen # 1 ==>  2"});
  for (int n = 2; n <= 8; ++n) log.push_back("Pen # " + std::to_string(n) + " ==>  1");
  if (!multiPass) log.push_back("HP-GL output in page.PLT");
  log.push_back(plotSize);
  std::string logBytes;
  for (const std::string& l : log) logBytes += l + "\r\n";
  EXPECT_EQ(Log(), logBytes);

  EXPECT_EQ(folder_.Read("page.PLT"), "SP1;PU1000,0;PD1000,100;SP1;PU2000,3000;PD1950,3000;SP0;");
  // A: rows 407..408 over columns 0..31. B: from row 687 (page x 1950) to
  // row 702 (2000) in column 885 (page y 3000), 2 dots wide: bits 5 and 6
  // of byte 110, which starts at dot 880.
  EXPECT_EQ(folder_.Read("print"), AbsoluteStart + Esc("*p407y0X") + Esc("*r1A") +
                                       Repeat(Esc("*b4W") + "\xff\xff\xff\xff", 2) + Esc("*rB") +
                                       Esc("*p687y880X") + Esc("*r1A") + Repeat(Esc("*b1W") + "\x06", 17) +
                                       AbsoluteEnd);
}

TEST_P(LaserPrograms, UsageLinesFollowTheBannerWithoutALog) {
  const std::string usage = std::string("Usage:  ") + ProgramName(Program()) +
                            " [o]\n\nwhere [o] = /v for previewing\n";
  for (const char* argument : {"/?", "?"}) {
    SCOPED_TRACE(argument);
    const ChildResult run = Run("", {argument});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, Banner(Program()) + usage);
    EXPECT_FALSE(folder_.Exists(LogNameOf(Program())));
  }
  // Only the first argument is looked at.
  const ChildResult run = Run("0\n", {"/x", "/?"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output.find("Usage"), std::string::npos);
  EXPECT_TRUE(folder_.Exists(LogNameOf(Program())));
}

// Without the switch the review never asks for a preview and repeats while
// a file was changed; with it the preview question ends each round. The
// answers fit both: one change, then No to everything.
TEST_P(LaserPrograms, PreviewQuestionOnlyWithTheSwitch) {
  folder_.Write("A.PLT", "SP1;PU1000,0;PD1000,100;");
  struct Case {
    std::vector<std::string> arguments;
    bool preview;
  };
  const Case cases[] = {
      {{}, false}, {{"/x"}, false}, {{"/V1"}, false}, {{"v"}, false}, {{"/x", "/v"}, false},
      {{"/v"}, true}, {{"/V"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "none" : c.arguments[0]);
    const ChildResult run = Run("1\nA\ny\n50\n0\n0 0\nn\nn\nn\n0\n", c.arguments);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(CountOf(run.output, "Do you want a preview? (Y/N) "), c.preview ? 1u : 0u);
    EXPECT_EQ(CountOf(run.output, "Do you want to change any of these?"), c.preview ? 1u : 2u);
    EXPECT_EQ(CountOf(run.output, "Do you want PCL output?"), 1u);
  }
}

TEST_P(LaserPrograms, AShownPreviewStartsAnotherRound) {
  folder_.Write("A.PLT", "SP1;PU1000,0;PD1000,100;");
  // No change, a preview and Enter after it, then No to all.
  const ChildResult run = Run("1\nA\nn\ny\n\nn\nn\nn\nn\n0\n", {"/V"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(CountOf(run.output, "Do you want a preview? (Y/N) "), 2u);
  EXPECT_EQ(CountOf(run.output, "Do you want to change any of these?"), 2u);
  EXPECT_EQ(CountOf(run.output, "How many HP-GL filespec(s)"), 2u);
}

// The files a running program holds open, by name.
std::vector<std::string> OpenFileNames(pid_t pid) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
    if (!error) names.push_back(target.filename().string());
  }
  return names;
}

// Waits until the program has written `part` `times` times.
bool WaitForOutput(const RunningChild& child, const std::string& part, std::size_t times) {
  for (int i = 0; i < 2000; ++i) {
    if (CountOf(ChildOutputSoFar(child), part) >= times) return true;
    if (!ChildRunning(child)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A job closes its files when it ends, with or without output: while the
// program waits for the next job, only its log is open. A job without
// output writes nothing beyond the dialog's lines into the log.
TEST_P(LaserPrograms, JobsCloseTheirFiles) {
  folder_.Write("A.PLT", "SP1;PU1000,0;PD1000,100;");
  folder_.Write("B.PLT", "SP1;PU2000,0;PD2000,100;");
  LaserJobScript quiet;
  quiet.files = {{"A"}, {"B"}, {"A"}, {"B"}};
  quiet.pcl = false;
  LaserJobScript printing = quiet;
  printing.pcl = printing.hpgl = true;
  const std::string prompt = "How many HP-GL filespec(s)";

  ChildOptions options;
  options.arguments = {ProgramPath(Program())};
  options.workDir = folder_.path();
  options.input = ChildInput::OpenEmpty;
  RunningChild child = StartChild(options);
  // A failed check must not leave the program waiting for its input.
  struct EndChild {
    RunningChild& child;
    ~EndChild() {
      if (child.pid > 0) {
        CloseChildInput(child);
        WaitChild(child, 10);
      }
    }
  } end{child};
  ASSERT_TRUE(WaitForOutput(child, prompt, 1));
  const std::string logName = LogNameOf(Program());
  std::size_t job = 1;
  for (const LaserJobScript* script : {&quiet, &printing, &quiet}) {
    SCOPED_TRACE(job);
    ASSERT_TRUE(SendChildInput(child, JobAnswers(Program(), *script)));
    ASSERT_TRUE(WaitForOutput(child, prompt, ++job)) << ChildOutputSoFar(child);
    const std::vector<std::string> open = OpenFileNames(child.pid);
    // The log is written under its temporary name until the run ends.
    const std::string logTemporary = "." + logName + ".";
    EXPECT_NE(std::find_if(open.begin(), open.end(),
                           [&](const std::string& name) { return name.rfind(logTemporary, 0) == 0; }),
              open.end());
    for (const char* name : {"A.PLT", "B.PLT", "out.pcl", "out.plt"})
      EXPECT_EQ(std::find(open.begin(), open.end(), name), open.end()) << name;
  }
  ASSERT_TRUE(SendChildInput(child, "0\n"));
  CloseChildInput(child);
  const ChildResult run = WaitChild(child, DefaultChildDeadline);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(folder_.Exists("out.pcl"));
  const std::string quietLines = CrLfLines({"   4 files on one page.", "A.PLT", "B.PLT", "A.PLT", "B.PLT"});
  const std::string log = Log();
  EXPECT_EQ(log.substr(0, quietLines.size()), quietLines);
  ASSERT_GE(log.size(), quietLines.size());
  EXPECT_EQ(log.substr(log.size() - quietLines.size()), quietLines);
  EXPECT_EQ(CountOf(run.output, "Reading HP-GL file #4..."), Program() == LaserProgram::Strelkos ? 3u : 1u);
}

// A job with the HP-GL file only: its pass, its line on the console, in
// Strelko's log also the file's name, and no page.
TEST_P(LaserPrograms, HpglFileOnly) {
  folder_.Write("A.PLT", "SP1;PU1000,0;PD1000,100;");
  LaserJobScript job;
  job.files = {{"A"}};
  job.pcl = false;
  job.hpgl = true;
  job.hpglName = "h";
  const ChildResult run = Run({job});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("(Y/N) Output filespec for HP-GL? (.PLT) Reading HP-GL file #1...\nHP-GL output in h.PLT\n" +
                            CountQuestion),
            std::string::npos)
      << run.output;
  EXPECT_EQ(CountOf(run.output, "Reading HP-GL file"), 1u);
  EXPECT_EQ(folder_.Read("h.PLT"), "SP1;PU1000,0;PD1000,100;SP0;");
  std::vector<std::string> log = {"   1 files on one page.", "A.PLT"};
  log.insert(log.end(), DefaultPlacement1.begin(), DefaultPlacement1.end());
  if (Program() == LaserProgram::Strelko) log.push_back("HP-GL output in h.PLT");
  std::string logBytes;
  for (const std::string& l : log) logBytes += l + "\r\n";
  EXPECT_EQ(Log(), logBytes);
  EXPECT_FALSE(folder_.Exists("out.pcl"));
}

// Nothing of one job's page carries over into the next: the second page of
// a run is the page of a run of its own.
TEST_P(LaserPrograms, SecondJobStartsAfresh) {
  for (const char* name : {"gp-lines.hpgl", "pu-pic-v1.hpgl"})
    folder_.Write(name, ReadWholeFile(std::string(LASER_DATA_DIR) + "/" + name));
  LaserJobScript first;
  first.files = {{"gp-lines.hpgl"}};
  first.pclName = "first.pcl";
  first.thickness = {3, 3, 3, 3, 3, 3, 3, 3};
  LaserJobScript second;
  second.files = {{"pu-pic-v1.hpgl", "80", "0", "3 4"}};
  second.pclName = "second.pcl";
  second.mode = "R";
  second.thickness = {2, 1, 1, 1, 1, 1, 1, 1};
  ASSERT_EQ(Run({first, second}).exitCode, 0);
  const std::string page = folder_.Read("second.pcl");
  second.pclName = "alone.pcl";
  ASSERT_EQ(Run({second}).exitCode, 0);
  EXPECT_GT(page.size(), 100u);
  EXPECT_TRUE(folder_.Read("alone.pcl") == page) << "the second page differs";
}

// The placement answer: R or r is relative, anything else absolute. A
// relative page has no reset, orientation, margins or form feed, and its
// cursor is taken to stand at the plot's top left corner (row 407, column
// 0 here), so the first row needs no positioning.
TEST_P(LaserPrograms, PlacementAnswer) {
  folder_.Write("A.PLT", "SP1;PU1000,0;PD1000,100;");
  const std::string rows = Repeat(Esc("*b4W") + "\xff\xff\xff\xff", 2);
  const std::string relativePage = Esc("*t300R") + Esc("*r1A") + rows + Esc("*rB");
  const std::string absolutePage = AbsoluteStart + Esc("*p407y0X") + Esc("*r1A") + rows + AbsoluteEnd;
  struct Case {
    std::string answer, logged, page;
  };
  const Case cases[] = {
      {"R", "R", relativePage},      {"r", "r", relativePage},     {"Relative", "R", relativePage},
      {"A", "A", absolutePage},      {"a", "a", absolutePage},     {"x", "x", absolutePage},
      {"", "", absolutePage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("answer '" + c.answer + "'");
    LaserJobScript job;
    job.files = {{"A"}};
    job.mode = c.answer;
    job.thickness = {2, 1, 1, 1, 1, 1, 1, 1};
    ASSERT_EQ(Run({job}).exitCode, 0);
    EXPECT_EQ(folder_.Read("out.pcl"), c.page);
    EXPECT_NE(Log().find("\r\nMode = " + c.logged + "\r\n"), std::string::npos);
  }
}

// Relative moves from the plot's top left corner, row 407 and column 295:
// the first row starts in byte 36, 7 dots to the left (columns 295..354 are
// bytes 36..44); the dot below at row 702 moves down from row 408 only.
TEST_P(LaserPrograms, RelativePageMovesFromThePlotCorner) {
  folder_.Write("A.PLT", "SP1;PU1000,1000;PD1000,1200;PU2000,1000;PD;");
  LaserJobScript job;
  job.files = {{"A"}};
  job.mode = "R";
  ASSERT_EQ(Run({job}).exitCode, 0);
  EXPECT_EQ(folder_.Read("out.pcl"), Esc("*t300R") + Esc("*p-7X") + Esc("*r1A") + Esc("*b9W") + "\x01" +
                                         std::string(7, '\xff') + "\xe0" + Esc("*rB") + Esc("*p+294Y") +
                                         Esc("*r1A") + Esc("*b1W") + "\x01" + Esc("*rB"));
}

// A page without a dot or draw still starts and ends.
TEST_P(LaserPrograms, PageWithoutVectors) {
  folder_.Write("A.PLT", "SP1;PU1000,0;PU2000,400;");
  LaserJobScript job;
  job.files = {{"A"}};
  const ChildResult run = Run({job});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(folder_.Read("out.pcl"), AbsoluteStart + AbsoluteEnd);
  EXPECT_NE(run.output.find(Program() == LaserProgram::Strelkos ? "Processing 0 vectors..." : "\n0 vectors deleted.\n"),
            std::string::npos);
  EXPECT_NE(run.output.find("Log in"), std::string::npos);
}

// What lies left of column 0, right of column 2279 or above row 0 is not
// printed; the rest is. The interpreter keeps plots inside its window, so
// the placement moves them off the page.
TEST_P(LaserPrograms, PartsOffThePageAreCut) {
  struct Case {
    std::string plot, origin;
    int thickness;
    int firstRow, lastRow, firstColumn, lastColumn;  // the dots: a rectangle
  };
  const Case cases[] = {
      // Across the page in rows 407..409 from page y -800 (column -236)
      // to 6200 (1829).
      {"SP1;PU1000,0;PD1000,7000;", "0 -2", 3, 407, 409, 0, 1831},
      // From page y 1200 (column 354) to 8200 (2419).
      {"SP1;PU1000,0;PD1000,7000;", "0 3", 3, 407, 409, 354, 2279},
      // Down the page from page x -800 (row -124) to 200 (row 171).
      {"SP1;PU0,0;PD1000,0;", "-2 0", 1, 0, 171, 0, 0},
      // A 9-dot square from column 2277 (page y 7720).
      {"SP1;PU1000,7000;PD;", "0 1.8", 9, 407, 415, 2277, 2279},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plot + " at " + c.origin);
    folder_.Write("A.PLT", c.plot);
    LaserJobScript job;
    job.files = {{"A", "100", "0", c.origin}};
    job.thickness = {c.thickness, 1, 1, 1, 1, 1, 1, 1};
    ASSERT_EQ(Run({job}).exitCode, 0);
    std::vector<PclDot> expected;
    for (int r = c.firstRow; r <= c.lastRow; ++r)
      for (int col = c.firstColumn; col <= c.lastColumn; ++col) expected.push_back({r, col});
    EXPECT_EQ(ListPclDots(Page(), PclInk::Black), expected);
  }
}

// The segment drawn with pen 0 is neither drawn, counted nor written; the
// pen position it leaves is where the next pen starts.
TEST_P(LaserPrograms, PenZeroDrawsNothing) {
  folder_.Write("A.PLT", "SP1;PU200,0;PD1000,0;SP0;PD2000,0;SP1;PD3000,0;");
  LaserJobScript job;
  job.files = {{"A"}};
  job.hpgl = true;
  const ChildResult run = Run({job});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  if (Program() == LaserProgram::Strelkos) {
    EXPECT_NE(run.output.find("Processing 2 vectors..."), std::string::npos);
  } else {
    EXPECT_NE(run.output.find("Sorting 2 vectors...\n"), std::string::npos);
    EXPECT_NE(run.output.find("\n2 vectors deleted.\n"), std::string::npos);
  }
  EXPECT_EQ(folder_.Read("out.plt"), "SP1;PU200,0;PD1000,0;SP0;SP1;PD3000,0;SP0;");
  // Rows 171..407 and 702..997, column 0.
  const PclPage page = Page();
  std::vector<PclDot> expected;
  for (int r = 171; r <= 407; ++r) expected.push_back({r, 0});
  for (int r = 702; r <= 997; ++r) expected.push_back({r, 0});
  EXPECT_EQ(ListPclDots(page, PclInk::Black), expected);
}

// Pens above 8 wrap onto 1..8 for their thickness (pen 9 is pen 1, 12 is
// 4, 16 is 8), and the HP-GL file keeps the numbers of the plot file.
// Thickness 0 makes pen 5 vanish from the page, not from the HP-GL file.
TEST_P(LaserPrograms, PenThicknesses) {
  folder_.Write("A.PLT", "SP9;PU2000,2000;PD;SP16;PU4000,4000;PD;SP12;PU6000,2000;PD;SP5;PU8000,2000;PD8000,4000;");
  LaserJobScript job;
  job.files = {{"A"}};
  job.hpgl = true;
  job.thickness = {1, 2, 3, 4, 0, 6, 7, 8};
  ASSERT_EQ(Run({job}).exitCode, 0);
  // A dot is a move and a pen-down where it stands, after the move that
  // brought the pen there.
  EXPECT_EQ(folder_.Read("out.plt"),
            "SP9;PU2000,2000;PU2000,2000;PD;SP16;PU4000,4000;PU4000,4000;PD;SP12;PU6000,2000;PU6000,2000;PD;"
            "SP5;PU8000,2000;PD8000,4000;SP0;");
  EXPECT_NE(Log().find("Pen # 5 ==>  0\r\n"), std::string::npos);
  // The dots' squares: (702, 590) by 1, (1292, 1180) by 8, (1882, 590) by 4.
  std::vector<PclDot> expected = {{702, 590}};
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) expected.push_back({1292 + r, 1180 + c});
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) expected.push_back({1882 + r, 590 + c});
  EXPECT_EQ(ListPclDots(Page(), PclInk::Black), expected);
}

// The answer's low 8 bits as a signed value. A thickness of -1 is negative
// in Strelkos, which draws nothing with it, and 255 dots in Strelko, whose
// vectors hold it unsigned.
TEST_P(LaserPrograms, ThicknessAnswersKeepTheirLowEightBits) {
  folder_.Write("A.PLT", "SP1;PU1000,1000;PD;");
  LaserJobScript job;
  job.files = {{"A"}};
  job.thickness = {-1, 257, 200, 9, 0, 127, 128, -129};
  ASSERT_EQ(Run({job}).exitCode, 0);
  EXPECT_NE(Log().find(CrLfLines({"Pen # 1 ==> -1", "Pen # 2 ==>  1", "Pen # 3 ==> -56", "Pen # 4 ==>  9",
                                  "Pen # 5 ==>  0", "Pen # 6 ==> 127", "Pen # 7 ==> -128", "Pen # 8 ==> 127"})),
            std::string::npos)
      << Log();
  const PclPage page = Page();
  if (Program() == LaserProgram::Strelkos) {
    EXPECT_EQ(folder_.Read("out.pcl"), AbsoluteStart + AbsoluteEnd);
  } else {
    // The dot at row 407, column 295 with a 255-dot square.
    EXPECT_EQ(CountPclDots(page, PclInk::Black), 255u * 255u);
    EXPECT_TRUE(PclDotAt(page, PclInk::Black, 407, 295));
    EXPECT_TRUE(PclDotAt(page, PclInk::Black, 661, 549));
    EXPECT_FALSE(PclDotAt(page, PclInk::Black, 662, 549));
    EXPECT_FALSE(PclDotAt(page, PclInk::Black, 661, 550));
    EXPECT_FALSE(PclDotAt(page, PclInk::Black, 406, 295));
  }
}

// The console's lines without the program's line on standard error, which
// the collected output holds wherever it came between two console lines.
std::string WithoutErrorLines(const std::string& output, LaserProgram program) {
  const std::string start = std::string(ProgramName(program)) + ": ";
  std::string kept;
  std::size_t at = 0;
  while (at < output.size()) {
    std::size_t end = output.find('\n', at);
    end = end == std::string::npos ? output.size() : end + 1;
    // A line on standard error starts a line of its own or follows a prompt.
    const std::size_t found = output.find(start, at);
    if (found != std::string::npos && found < end) {
      kept += output.substr(at, found - at);
    } else {
      kept += output.substr(at, end - at);
    }
    at = end;
  }
  return kept;
}

// A page to a full device: the line on the console and in the log, which is
// closed there, and exit code 0.
TEST_P(LaserPrograms, FullDiskEndsTheRunWithItsLine) {
  folder_.Write("A.PLT", "SP1;PU1000,0;PD1000,100;");
  LaserJobScript job;
  job.files = {{"A"}};
  job.pclName = "/dev/full";
  const ChildResult run = Run({job});
  EXPECT_EQ(run.exitCode, 1);
  const std::string console = WithoutErrorLines(run.output, Program());
  const std::string last = "\nDisk write error\n";
  ASSERT_GE(console.size(), last.size());
  EXPECT_EQ(console.substr(console.size() - last.size()), last);
  EXPECT_EQ(run.output.find("Log in"), std::string::npos);
  std::vector<std::string> log = {"   1 files on one page.", "A.PLT"};
  log.insert(log.end(), DefaultPlacement1.begin(), DefaultPlacement1.end());
  log.insert(log.end(), {"Bitmap Output in /dev/full", "Mode = A"});
  for (int n = 1; n <= 8; ++n) log.push_back("Pen # " + std::to_string(n) + " ==>  1");
  log.insert(log.end(), {"Plot (Width,Height) = ( 0.25, 0.00) cm.", "Disk write error"});
  std::string logBytes;
  for (const std::string& l : log) logBytes += l + "\r\n";
  EXPECT_EQ(Log(), logBytes);
}

// The disk fills while the rows of a large page go out: the run still ends
// with the line and exit code 0, its job memory given back.
TEST_P(LaserPrograms, FullDiskInTheMiddleOfAPage) {
  folder_.Write("MANY.PLT", SeventyThousandSegments());
  LaserJobScript job;
  job.files = {{"MANY"}};
  job.pclName = "/dev/full";
  const ChildResult run = Run({job});
  EXPECT_EQ(run.exitCode, 1) << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
  // Strelkos ends the line "Printing..." before it sends; Strelko does not.
  const std::string tail = Program() == LaserProgram::Strelkos ? "Printing...\nDisk write error\n"
                                                               : "Printing...Disk write error\n";
  const std::string console = WithoutErrorLines(run.output, Program());
  EXPECT_EQ(console.substr(console.rfind("Printing...")), tail);
  const std::string log = Log();
  const std::string line = "cm.\r\nDisk write error\r\n";
  ASSERT_GE(log.size(), line.size());
  EXPECT_EQ(log.substr(log.size() - line.size()), line);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, LaserPrograms, testing::Values(LaserProgram::Strelkos, LaserProgram::Strelko),
                         ProgramLabel);

}  // namespace
