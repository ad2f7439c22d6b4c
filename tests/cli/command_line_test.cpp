// The composing programs run from their command line, as a script runs
// them: every option family makes the bytes that the same program's dialog
// makes for the same answers (the dialog is the reference), plots come from
// standard input and pages go to standard output, nothing but the page
// reaches standard output, usage errors end with exit code 2 naming the
// word, and --fit makes a small plot placed off the page fill it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "tests/cli/apart_run.h"
#include "tests/e2e/pty_tools.h"
#include "tests/support/child_runner.h"

namespace {

// Three pens, a circle, a dashed line and a label: more than straight lines.
const std::string PlotA = "IN;SP1;PU100,100;PD2000,300,2500,4000;SP2;PU3000,3000;PD5000,1000;CI500;"
                          "SP3;PA6000,6000;LT2;PD8000,7000;LT;PU1000,5000;LBHELLO\x03;";
const std::string PlotB = "IN;SP2;PU500,500;PD4000,500,4000,3000,500,500;";

enum class Program { Trindlex, Strelkos, Strelko, Zenkett };

const char* PathOf(Program p) {
  switch (p) {
    case Program::Trindlex: return TRINDLEX_PATH;
    case Program::Strelkos: return STRELKOS_PATH;
    case Program::Strelko: return STRELKO_PATH;
    case Program::Zenkett: return ZENKETT_PATH;
  }
  return "";
}

const char* NameOf(Program p) {
  switch (p) {
    case Program::Trindlex: return "trindlex";
    case Program::Strelkos: return "strelkos";
    case Program::Strelko: return "strelko";
    case Program::Zenkett: return "zenkett";
  }
  return "";
}

const char* LogOf(Program p) {
  switch (p) {
    case Program::Trindlex: return "Trindle.LOG";
    case Program::Strelkos: return "STRELKOS.LOG";
    case Program::Strelko: return "STRELKO.LOG";
    case Program::Zenkett: return "";
  }
  return "";
}

// One page of the dialog of a printing program: one plot, placed when
// `placement` is given ("50\n90\n10 5\n"), with the outputs named (empty:
// not wanted); `mode` is the placement answer, `pens` the pen answers
// (keys for the DeskJet, eight lines for the LaserJet programs).
std::string PrintingPage(Program p, const std::string& plot, const std::string& placement, const std::string& pcl,
                         const std::string& hpgl, const std::string& mode, const std::string& pens) {
  std::string a = "1\n" + plot + "\n";
  if (placement.empty()) {
    a += "n\n";
    if (p == Program::Trindlex) a += "n\n";  // the preview question
  } else {
    a += "y\n" + placement;
    a += p == Program::Trindlex ? "n\n" : "n\n";  // the preview question, or the round without a change
  }
  a += pcl.empty() ? "n\n" : "y\n";
  a += hpgl.empty() ? "n\n" : "y\n";
  const std::string pclPart = pcl.empty() ? "" : pcl + "\n" + mode + "\n" + pens;
  const std::string hpglPart = hpgl.empty() ? "" : hpgl + "\n";
  if (p == Program::Strelko) return a + pclPart + hpglPart;
  if (p == Program::Strelkos) return a + hpglPart + pclPart;
  // Trindlex asks the HP-GL name before its counting pass, the PCL name after it.
  return a + hpglPart + pclPart;
}

constexpr char EnterForThreePens[] = "\n\n\n\n\n\n";
constexpr char FourDotsForEightPens[] = "4\n4\n4\n4\n4\n4\n4\n4\n";

std::string DefaultPens(Program p) { return p == Program::Trindlex ? EnterForThreePens : FourDotsForEightPens; }

struct Runs {
  ScratchFolder dialog, command;
};

// The same plots in two folders: one for the dialog, one for the command line.
void WritePlots(Runs& runs) {
  for (const ScratchFolder* folder : {&runs.dialog, &runs.command}) {
    folder->Write("A.PLT", PlotA);
    folder->Write("B.PLT", PlotB);
  }
}

class PrintingCommandLine : public ::testing::TestWithParam<Program> {};

// cat plot | PROGRAM -o - - | cmp - expected.pcl, with expected.pcl from
// the same program's dialog.
TEST_P(PrintingCommandLine, APlotOnStandardInputPrintsToStandardOutputAsTheDialogPrints) {
  const Program p = GetParam();
  Runs runs;
  WritePlots(runs);
  const ChildResult dialog = RunProgramIn(
      runs.dialog, PathOf(p), PrintingPage(p, "A.PLT", "50\n90\n10 5\n", "ref.pcl", "", "A", DefaultPens(p)) + "0\n");
  ASSERT_EQ(dialog.exitCode, 0) << dialog.output;
  const std::string expected = runs.dialog.Read("ref.pcl");
  ASSERT_GT(expected.size(), 100u);
  const ApartRun run = RunApart(runs.command, PathOf(p), {"-o", "-", "-@50,90,10,5"}, PlotA);
  EXPECT_EQ(run.result.exitCode, 0) << run.errors;
  EXPECT_TRUE(run.result.output == expected) << "standard output differs from the dialog's page: "
                                             << run.result.output.size() << " bytes, not " << expected.size();
  // Standard error is no terminal and --progress was not given.
  EXPECT_EQ(run.errors, "");
  // The log has the dialog's lines, but for the page's name.
  std::string log = runs.dialog.Read(LogOf(p));
  log.replace(log.find("A.PLT"), 5, "-");
  log.replace(log.find("ref.pcl"), 7, "-");
  EXPECT_EQ(runs.command.Read(LogOf(p)), log);
}

// Both outputs as files, the placement and the pens of the options: the
// same pages, HP-GL files and logs as the dialog's.
TEST_P(PrintingCommandLine, OutputsPlacementRelativeAndPensMatchTheDialog) {
  const Program p = GetParam();
  Runs runs;
  WritePlots(runs);
  const bool deskJet = p == Program::Trindlex;
  // Pen 1 seven dots in red and pen 3 two dots in blue on the DeskJet;
  // thicknesses 1..8 with pen 2 at 9 on the LaserJet.
  const std::string pens = deskJet ? "7R\n\n2B" : "1\n9\n3\n4\n5\n6\n7\n8\n";
  const ChildResult dialog = RunProgramIn(
      runs.dialog, PathOf(p), PrintingPage(p, "A.PLT", "50\n-30\n2.5 1\n", "page.pcl", "page.hpgl", "R", pens) + "0\n");
  ASSERT_EQ(dialog.exitCode, 0) << dialog.output;
  std::vector<std::string> arguments = {"--relative", "-o", "page.pcl", "--hpgl", "page.hpgl", "A.PLT@50,-30,2.5,1"};
  if (deskJet) {
    arguments.insert(arguments.end(), {"--pen", "1=7,red", "--pen=3=2,B"});
  } else {
    arguments.insert(arguments.end(), {"--pens", "1,2,3,4,5,6,7,8", "--pen", "2=9"});
  }
  const ApartRun run = RunApart(runs.command, PathOf(p), arguments, "");
  ASSERT_EQ(run.result.exitCode, 0) << run.errors;
  EXPECT_EQ(run.result.output, "");
  EXPECT_TRUE(runs.command.Read("page.pcl") == runs.dialog.Read("page.pcl"));
  EXPECT_EQ(runs.command.Read("page.hpgl"), runs.dialog.Read("page.hpgl"));
  EXPECT_EQ(runs.command.Read(LogOf(p)), runs.dialog.Read(LogOf(p)));
}

// --page: the pages of the run go into one PCL output and one HP-GL file,
// each HP-GL page after the first begun with PG.
TEST_P(PrintingCommandLine, PagesGoIntoOneOutput) {
  const Program p = GetParam();
  Runs runs;
  WritePlots(runs);
  const std::string answers = PrintingPage(p, "A.PLT", "", "p1.pcl", "p1.plt", "A", DefaultPens(p)) +
                              PrintingPage(p, "B.PLT", "50\n0\n3 4\n", "p2.pcl", "p2.plt", "A",
                                           p == Program::Trindlex ? "\n\n" : FourDotsForEightPens) +
                              "0\n";
  const ChildResult dialog = RunProgramIn(runs.dialog, PathOf(p), answers);
  ASSERT_EQ(dialog.exitCode, 0) << dialog.output;
  const ApartRun run =
      RunApart(runs.command, PathOf(p), {"-o", "all.pcl", "--hpgl", "all", "A.PLT", "--page", "B.PLT@50,,3,4"}, "");
  ASSERT_EQ(run.result.exitCode, 0) << run.errors;
  EXPECT_TRUE(runs.command.Read("all.pcl") == runs.dialog.Read("p1.pcl") + runs.dialog.Read("p2.pcl"));
  EXPECT_EQ(runs.command.Read("all.PLT"), runs.dialog.Read("p1.plt") + "PG;" + runs.dialog.Read("p2.plt"));
}

// Up to four plots on one page, composed as the dialog composes them.
TEST_P(PrintingCommandLine, FourPlotsMakeOnePage) {
  const Program p = GetParam();
  Runs runs;
  WritePlots(runs);
  std::string answers = "4\nA.PLT\nB.PLT\nA.PLT\nB.PLT\n";
  answers += "n\nn\ny\n50\n180\n20 10\ny\n25\n45\n1 1\n";
  answers += p == Program::Trindlex ? "n\n" : "n\nn\nn\nn\n";
  answers += "y\nn\nfour.pcl\nA\n" + DefaultPens(p) + "0\n";
  const ChildResult dialog = RunProgramIn(runs.dialog, PathOf(p), answers);
  ASSERT_EQ(dialog.exitCode, 0) << dialog.output;
  const ApartRun run = RunApart(runs.command, PathOf(p),
                                {"A.PLT", "B.PLT", "A.PLT@50,180,20,10", "B.PLT@25,45,1,1", "-o", "four.pcl"}, "");
  ASSERT_EQ(run.result.exitCode, 0) << run.errors;
  EXPECT_TRUE(runs.command.Read("four.pcl") == runs.dialog.Read("four.pcl"));
  EXPECT_EQ(runs.command.Read(LogOf(p)), runs.dialog.Read(LogOf(p)));
}

// The progress lines go to standard error only when asked for (it is no
// terminal here); --quiet and --log too.
TEST_P(PrintingCommandLine, ProgressQuietAndLog) {
  const Program p = GetParam();
  Runs runs;
  WritePlots(runs);
  const ApartRun progress = RunApart(runs.command, PathOf(p), {"--progress", "-o", "x.pcl", "A.PLT"}, "");
  ASSERT_EQ(progress.result.exitCode, 0) << progress.errors;
  EXPECT_EQ(progress.result.output, "");
  EXPECT_NE(progress.errors.find("Reading HP-GL file #1...\n"), std::string::npos) << progress.errors;
  EXPECT_NE(progress.errors.find("Bitmap Output in x.pcl\n"), std::string::npos) << progress.errors;
  EXPECT_EQ(progress.errors.find("Do you want"), std::string::npos) << progress.errors;
  EXPECT_EQ(progress.errors.find("Version"), std::string::npos) << "no banner: " << progress.errors;
  const ApartRun quiet = RunApart(runs.command, PathOf(p), {"-q", "-o", "y.pcl", "--log", "my.log", "A.PLT"}, "");
  ASSERT_EQ(quiet.result.exitCode, 0) << quiet.errors;
  EXPECT_EQ(quiet.result.output, "");
  EXPECT_EQ(quiet.errors, "");
  EXPECT_TRUE(runs.command.Read("y.pcl") == runs.command.Read("x.pcl"));
  EXPECT_NE(runs.command.Read("my.log").find("Bitmap Output in y.pcl\r\n"), std::string::npos);
}

// A failure keeps its exit code and its report on standard error; standard
// output, which may be the page, gets no report.
TEST_P(PrintingCommandLine, FailuresKeepTheirExitCodes) {
  const Program p = GetParam();
  ScratchFolder folder;
  folder.Write("A.PLT", PlotA);
  const ApartRun cannotCreate = RunApart(folder, PathOf(p), {"-o", "A.PLT/x.pcl", "A.PLT"}, "");
  EXPECT_EQ(cannotCreate.result.exitCode, ENOTDIR) << cannotCreate.errors;
  EXPECT_EQ(cannotCreate.result.output, "");
  EXPECT_NE(cannotCreate.errors.find(std::string(NameOf(p)) + ": runtime error 20 on 'A.PLT/x.pcl': Not a directory\n"),
            std::string::npos)
      << cannotCreate.errors;
  const ApartRun full = RunApart(folder, PathOf(p), {"-o", "-", "A.PLT"}, "", OutputTo::FullDevice);
  EXPECT_EQ(full.result.exitCode, 1) << full.errors;
  EXPECT_NE(full.errors.find(std::string(NameOf(p)) + ": Disk write error\n"), std::string::npos) << full.errors;
}

// --preview (and "/v" for the LaserJet programs) shows each page before it
// is written and goes on at Enter: without a display it is drawn in memory,
// and the pages are the same.
TEST_P(PrintingCommandLine, APreviewComesBeforeEachPage) {
  const Program p = GetParam();
  ScratchFolder folder;
  folder.Write("A.PLT", PlotA);
  folder.Write("B.PLT", PlotB);
  const ApartRun plain = RunApart(folder, PathOf(p), {"-o", "plain.pcl", "A.PLT", "--page", "B.PLT"}, "");
  ASSERT_EQ(plain.result.exitCode, 0) << plain.errors;
  std::vector<std::vector<std::string>> previews = {{"--preview"}};
  if (p != Program::Trindlex) previews.push_back({"/v"});
  for (const std::vector<std::string>& preview : previews) {
    SCOPED_TRACE(preview[0]);
    std::vector<std::string> arguments = preview;
    arguments.insert(arguments.end(), {"--progress", "-o", "seen.pcl", "A.PLT", "--page", "B.PLT"});
    const ApartRun seen = RunApart(folder, PathOf(p), arguments, "\n\n");
    ASSERT_EQ(seen.result.exitCode, 0) << seen.errors;
    EXPECT_TRUE(folder.Read("seen.pcl") == folder.Read("plain.pcl"));
    EXPECT_EQ(seen.result.output, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Cli, PrintingCommandLine,
                         ::testing::Values(Program::Trindlex, Program::Strelkos, Program::Strelko),
                         [](const ::testing::TestParamInfo<Program>& test) { return std::string(NameOf(test.param)); });

// "|command" takes all pages of the run as one print job; a terminal on
// standard error shows the progress lines without --progress.
TEST(TrindlexCommandLine, PagesThroughACommandAndProgressAtATerminal) {
  ScratchFolder folder;
  folder.Write("A.PLT", PlotA);
  folder.Write("B.PLT", PlotB);
  const ApartRun file = RunApart(folder, TRINDLEX_PATH, {"-o", "file.pcl", "A.PLT", "--page", "B.PLT"}, "");
  ASSERT_EQ(file.result.exitCode, 0) << file.errors;
  const ApartRun command =
      RunApart(folder, TRINDLEX_PATH, {"-o", "|cat >> piped.pcl", "A.PLT", "--page", "B.PLT"}, "");
  ASSERT_EQ(command.result.exitCode, 0) << command.errors;
  EXPECT_TRUE(folder.Read("piped.pcl") == folder.Read("file.pcl"));
  PtyChild child = StartOnTerminal({TRINDLEX_PATH, "-o", "tty.pcl", "A.PLT"}, folder.path(), {}, false);
  ASSERT_GT(child.pid, 0);
  ASSERT_TRUE(WaitForEnd(child, 30));
  EXPECT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0) << child.output;
  EXPECT_TRUE(Has(child.output, "Reading HP-GL file #1...")) << child.output;
  EXPECT_TRUE(Has(child.output, "Bitmap Output in tty.pcl")) << child.output;
  EXPECT_FALSE(Has(child.output, "Do you want")) << child.output;
  Close(child);
  // The first page of the two.
  const std::string page = folder.Read("tty.pcl");
  EXPECT_GT(page.size(), 100u);
  EXPECT_EQ(folder.Read("file.pcl").rfind(page, 0), 0u);
}

TEST(ConverterCommandLine, PagesPlacementsAndWidthsMatchTheDialog) {
  Runs runs;
  WritePlots(runs);
  const std::string widths = "5.69\n5.69\n5.69\n5.69\n5.69\n5.69\n5.69\n2.845\n";
  const std::string answers = "pic\n1\nA.PLT\ny\n50\n90\n10 5\nn\ny\n" + widths + "1\nB.PLT\nn\nn\ny\n" + widths + "0\n";
  const ChildResult dialog = RunProgramIn(runs.dialog, ZENKETT_PATH, answers);
  ASSERT_EQ(dialog.exitCode, 0) << dialog.output;
  const ApartRun run = RunApart(runs.command, ZENKETT_PATH,
                                {"-o", "pic", "--pens", "2,2,2,2,2,2,2,1", "A.PLT@50,90,10,5", "--page", "B.PLT"}, "");
  ASSERT_EQ(run.result.exitCode, 0) << run.errors;
  EXPECT_EQ(run.result.output, "");
  EXPECT_EQ(runs.command.Read("pic.MF"), runs.dialog.Read("pic.MF"));
  EXPECT_EQ(runs.command.Read("pic.LOG"), runs.dialog.Read("pic.LOG"));
  // Standard input and output: the same character.
  const ApartRun stream = RunApart(runs.command, ZENKETT_PATH, {"-o", "-", "--pens=2,2,2,2,2,2,2,1", "-@50,90,10,5"}, PlotA);
  ASSERT_EQ(stream.result.exitCode, 0) << stream.errors;
  const std::string mf = runs.dialog.Read("pic.MF");
  const std::string firstPage = mf.substr(0, mf.find("endchar;") + 10) + "endmfpicenv;\r\nend.\r\n";
  EXPECT_EQ(stream.result.output, firstPage);
  EXPECT_TRUE(runs.command.Exists("zenkett.LOG"));
  // Unnamed pens are 0.3 mm wide.
  const ApartRun defaults = RunApart(runs.command, ZENKETT_PATH, {"-o", "thin.mf", "A.PLT"}, "");
  ASSERT_EQ(defaults.result.exitCode, 0) << defaults.errors;
  EXPECT_NE(runs.command.Read("thin.LOG").find("Pen # 1 ==>  0.85"), std::string::npos) << runs.command.Read("thin.LOG");
}

// Usage errors: exit code 2, standard error names the word, nothing is
// written and no log is made.
TEST(CommandLineMistakes, EndWithExitCode2NamingTheWord) {
  struct Case {
    Program program;
    std::vector<std::string> arguments;
    std::string line;  // the first line on standard error
  };
  const std::vector<Case> cases = {
      {Program::Trindlex, {"--bogus", "A.PLT"}, "trindlex: unknown option '--bogus'"},
      {Program::Trindlex, {"A.PLT", "-o"}, "trindlex: option '-o' needs a value"},
      {Program::Trindlex, {"-o", "x.pcl", "missing.plt"},
       "trindlex: 'missing.plt' is neither an option nor a readable plot file (No such file or directory)"},
      {Program::Strelkos, {"foo.plt"},
       "strelkos: 'foo.plt' is neither an option nor a readable plot file (No such file or directory)"},
      {Program::Strelko, {"-o", "x.pcl", "A.PLT", "v"},
       "strelko: 'v' is neither an option nor a readable plot file (No such file or directory)"},
      {Program::Trindlex, {"A.PLT"}, "trindlex: nothing to write: name an output with -o or --hpgl"},
      {Program::Zenkett, {"A.PLT"}, "zenkett: no output named: -o FILE"},
      {Program::Zenkett, {"-o", "x", "--hpgl", "y", "A.PLT"}, "zenkett: unknown option '--hpgl'"},
      {Program::Trindlex, {"-o", "x.pcl", "A.PLT", "A.PLT", "A.PLT", "A.PLT", "A.PLT"},
       "trindlex: 'A.PLT': a page holds at most 4 plots; --page starts the next page"},
      {Program::Trindlex, {"-o", "x.pcl", "A.PLT@50,x"},
       "trindlex: 'A.PLT@50,x': a placement after @ is SCALE,ANGLE,X,Y (%, degrees counter-clockwise, cm)"},
      {Program::Trindlex, {"-o", "x.pcl", "--pen", "21=3", "A.PLT"}, "trindlex: --pen 21=3: the pen is one of 1 to 20"},
      {Program::Trindlex, {"-o", "x.pcl", "--pen", "1=3,pink", "A.PLT"}, "trindlex: --pen 1=3,pink: no colour is called 'pink'"},
      {Program::Trindlex, {"-o", "x.pcl", "--pen", "1=12", "A.PLT"},
       "trindlex: the thickness '12' in --pen 1=12 is not a whole number of dots from 0 to 9"},
      {Program::Strelkos, {"-o", "x.pcl", "--pen", "1=3,red", "A.PLT"}, "strelkos: --pen 1=3,red: this program has no pen colours"},
      {Program::Strelko, {"-o", "x.pcl", "--pens", "1,2,3,4,5,6,7,8,9", "A.PLT"}, "strelko: --pens 1,2,3,4,5,6,7,8,9: more than 8 pens"},
      {Program::Trindlex, {"-o", "-", "--hpgl", "-", "A.PLT"},
       "trindlex: -o - and --hpgl -: only one output can be standard output"},
      {Program::Trindlex, {"-o", "x.pcl", "-", "-"}, "trindlex: standard input (-) can be only one of the plots"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += a + " ";
    SCOPED_TRACE(std::string(NameOf(c.program)) + " " + shown);
    ScratchFolder folder;
    folder.Write("A.PLT", PlotA);
    const ApartRun run = RunApart(folder, PathOf(c.program), c.arguments, "");
    EXPECT_EQ(run.result.exitCode, 2);
    EXPECT_EQ(run.result.output, "");
    EXPECT_EQ(run.errors, c.line + "\n" + NameOf(c.program) + ": try '" + NameOf(c.program) + " --help'\n");
    EXPECT_FALSE(folder.Exists("x.pcl"));
    for (const char* log : {"Trindle.LOG", "STRELKOS.LOG", "STRELKO.LOG", "x.LOG"}) EXPECT_FALSE(folder.Exists(log)) << log;
  }
}

// "--help" lists every option, one line each.
TEST(CommandLineHelp, ListsEveryOption) {
  for (Program p : {Program::Trindlex, Program::Strelkos, Program::Strelko, Program::Zenkett}) {
    SCOPED_TRACE(NameOf(p));
    ScratchFolder folder;
    const ApartRun run = RunApart(folder, PathOf(p), {"--help"}, "");
    EXPECT_EQ(run.result.exitCode, 0);
    std::vector<std::string> options = {"-o FILE", "--page", "--fit", "--pen N=", "--pens", "--log FILE", "--preview",
                                        "--progress", "-q, --quiet"};
    if (p != Program::Zenkett) options.insert(options.end(), {"--hpgl FILE", "--relative"});
    for (const std::string& option : options)
      EXPECT_NE(run.result.output.find("\n  " + option), std::string::npos) << option << "\n" << run.result.output;
    EXPECT_NE(run.result.output.find("Exit status:"), std::string::npos);
  }
}

// The HP-GL coordinates of the page written, with the pen down or up.
struct Extent {
  int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
};
Extent ExtentOfHpgl(const std::string& text) {
  Extent e;
  const std::regex move("P[UD](-?[0-9]+),(-?[0-9]+);");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), move); it != std::sregex_iterator(); ++it) {
    const int x = std::stoi((*it)[1]), y = std::stoi((*it)[2]);
    e.minX = std::min(e.minX, x);
    e.maxX = std::max(e.maxX, x);
    e.minY = std::min(e.minY, y);
    e.maxY = std::max(e.maxY, y);
  }
  return e;
}

// A plot of 200 by 100 plotter units placed off the page: --fit scales it
// (by 51.5, the page's 10300 units across its 200) and moves it so that its
// drawing fills the page's length and is centred across it.
TEST(CommandLineFit, ASmallPlotOffThePageFillsIt) {
  ScratchFolder folder;
  folder.Write("S.PLT", "IN;SP1;PU100,100;PD300,100,300,200,100,200,100,100;");
  const ApartRun placed = RunApart(folder, TRINDLEX_PATH, {"--hpgl", "off.plt", "S.PLT@100,0,-50,-50"}, "");
  ASSERT_EQ(placed.result.exitCode, 0) << placed.errors;
  const Extent off = ExtentOfHpgl(folder.Read("off.plt"));
  EXPECT_LT(off.maxX, 0);
  const ApartRun fitted = RunApart(folder, TRINDLEX_PATH, {"--fit", "--hpgl", "fit.plt", "S.PLT@100,0,-50,-50"}, "");
  ASSERT_EQ(fitted.result.exitCode, 0) << fitted.errors;
  const Extent fit = ExtentOfHpgl(folder.Read("fit.plt"));
  EXPECT_NEAR(fit.minX, 0, 1);
  EXPECT_NEAR(fit.maxX, 10300, 1);
  EXPECT_NEAR(fit.minY, 3825 - 2575, 1);
  EXPECT_NEAR(fit.maxY, 3825 + 2575, 1);
  // Turned a quarter, the same plot fills the page's width instead.
  const ApartRun turned = RunApart(folder, TRINDLEX_PATH, {"--fit", "--hpgl", "turn.plt", "S.PLT@,90"}, "");
  ASSERT_EQ(turned.result.exitCode, 0) << turned.errors;
  const Extent turn = ExtentOfHpgl(folder.Read("turn.plt"));
  EXPECT_NEAR(turn.maxY - turn.minY, 7650, 2);
  EXPECT_NEAR(turn.maxX - turn.minX, 3825, 2);
  EXPECT_NEAR((turn.minX + turn.maxX) / 2.0, 5150, 1);
}

// NAME#N takes page N of a plot of several pages, also with a placement;
// a page that is not there ends the run with exit code 1.
TEST(CommandLinePages, PageOfAPlotIsTakenByItsNumber) {
  ScratchFolder folder;
  folder.Write("P.PLT", "IN;SP1;PU0,0;PD100,100;PG;SP1;PU500,500;PD900,900;");
  const ApartRun second = RunApart(folder, TRINDLEX_PATH, {"--hpgl", "-", "P.PLT#2@50,0,0,0"}, "");
  ASSERT_EQ(second.result.exitCode, 0) << second.errors;
  EXPECT_NE(second.result.output.find("PU250,250;PD450,450;"), std::string::npos) << second.result.output;
  EXPECT_EQ(second.result.output.find("PD50,50;"), std::string::npos) << second.result.output;
  const ApartRun missing = RunApart(folder, TRINDLEX_PATH, {"--hpgl", "x.plt", "P.PLT#3"}, "");
  EXPECT_EQ(missing.result.exitCode, 1);
  EXPECT_NE(missing.errors.find("'P.PLT#3': the plot has no such page"), std::string::npos) << missing.errors;
  EXPECT_FALSE(folder.Exists("x.plt"));
}

// The viewer reads "-" from standard input; the key that ends the view then
// comes from the terminal.
TEST(ViewerCommandLine, APlotOnStandardInputIsShownUntilAKeyAtTheTerminal) {
  ScratchFolder folder;
  folder.Write("m.plt", "IN;SP1;PA1.2.3,5;PD100,100;");  // "Error code : 4" proves the reading
  PtyChild child = StartOnTerminal({"/bin/sh", "-c", std::string("cat m.plt | ") + MIRTAN_PATH + " -"}, folder.path(),
                                   {{"PLOT_TERMINAL_SCREEN", "none"}}, false);
  ASSERT_GT(child.pid, 0);
  EXPECT_TRUE(ReadUntil(child, [](const std::string& out) { return Has(out, "Error code : 4"); }, 30)) << child.output;
  // Still waiting: the end of the plot is no key.
  EXPECT_FALSE(ReadUntil(child, [](const std::string&) { return false; }, 0.3));
  ASSERT_EQ(::write(child.master, "x", 1), 1);
  ASSERT_TRUE(WaitForEnd(child, 30));
  EXPECT_TRUE(WIFEXITED(child.status));
  EXPECT_EQ(WEXITSTATUS(child.status), 0) << child.output;
  Close(child);
}

}  // namespace
