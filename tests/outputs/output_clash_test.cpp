// No run writes over one of its own plot files, and two outputs of a run
// never go to one file: the clash is refused before anything is replaced,
// whatever spelling (another path, a link) names the file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "tests/outputs/output_runs.h"

namespace fs = std::filesystem;

namespace {

// Written pages echo these commands and add SP0; at the end, so comparing a file with this exact
// text tells an untouched plot from a page drawn from it.
const std::string kPlot = "IN;SP1;PU0,0;PD400,0;PD400,400;";
const std::string kOld = "the old file, which must stay as it was\n";

// One way to name A.PLT as the output; the test sets up the links and the folder that the
// spellings rely on.
struct SpellingCase {
  const char* name;
  std::string typed;  // the HP-GL output's name, as typed
};
// GoogleTest finds this overload through the argument's type and prints the case's name in
// messages; without it the struct would be shown as raw bytes.
void PrintTo(const SpellingCase& c, std::ostream* out) { *out << c.name; }

class HpglOutputOverItsPlot : public testing::TestWithParam<SpellingCase> {};

// Each spelling leads to the plot that the job has just read. The run must end at the name prompt
// with EEXIST, which is 17 on Linux and so matches the "Runtime error 17" on the console.
TEST_P(HpglOutputOverItsPlot, IsRefusedAndThePlotStays) {
  ScratchFolder folder;
  folder.Write("A.PLT", kPlot);
  fs::create_symlink("A.PLT", folder.PathOf("link.PLT"));
  fs::create_hard_link(folder.PathOf("A.PLT"), folder.PathOf("hard.PLT"));
  // Writing a file in it creates the folder sub, without which the path sub/../A.PLT would not
  // resolve.
  folder.Write("sub/.keep", "");
  const SplitRun split = RunSplit(folder, TRINDLEX_PATH, TrindlexHpglJob("A", GetParam().typed) + "0\n");
  EXPECT_EQ(split.run.exitCode, EEXIST) << split.run.output;
  EXPECT_TRUE(Contains(split.run.output, "Output filespec for HP-GL? (.PLT) Runtime error 17: ")) << split.run.output;
  EXPECT_TRUE(Contains(split.standardError, "trindlex: refusing to write '")) << split.standardError;
  EXPECT_TRUE(Contains(split.standardError, "it is a plot file of this run")) << split.standardError;
  EXPECT_EQ(folder.Read("A.PLT"), kPlot);
  // A replacement by renaming would turn the link into a plain file and leave A.PLT intact, so the
  // content check above would not notice it.
  EXPECT_TRUE(fs::is_symlink(folder.PathOf("link.PLT")));
  // The full listing also catches a leftover temporary, since hidden names are listed too.
  EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"A.PLT", "Trindle.LOG", "hard.PLT", "link.PLT", "sub"}));
}

// "A" gets the default extension and becomes A.PLT, while the other spellings bring their own. The
// hard link is a second name of equal standing for the same file, so no resolving of paths can
// reveal it; only the file's identity does.
INSTANTIATE_TEST_SUITE_P(Spellings, HpglOutputOverItsPlot,
                         testing::Values(SpellingCase{"SameName", "A"}, SpellingCase{"OtherPath", "sub/../A.PLT"},
                                         SpellingCase{"SymbolicLink", "link.PLT"},
                                         SpellingCase{"HardLink", "hard.PLT"}),
                         [](const testing::TestParamInfo<SpellingCase>& test) { return std::string(test.param.name); });

// The second job reads only B.PLT, so its output name A clashes with nothing of its own. The
// refusal shows that the plots of earlier jobs stay protected until the run ends.
TEST(RunPlotFiles, AnOutputOfALaterJobMayNotReplaceAnEarlierJobsPlot) {
  ScratchFolder folder;
  folder.Write("A.PLT", kPlot);
  folder.Write("B.PLT", kPlot + "PD0,0;");
  const SplitRun split =
      RunSplit(folder, TRINDLEX_PATH, TrindlexHpglJob("A", "out") + TrindlexHpglJob("B", "A") + "0\n");
  EXPECT_EQ(split.run.exitCode, EEXIST) << split.run.output;
  EXPECT_EQ(folder.Read("A.PLT"), kPlot);
  // The first job's output is complete and in place.
  EXPECT_EQ(folder.Read("out.PLT"), "IN;SP1;PU0,0;PD400,0;PD400,400;SP0;");
}

// The reverse order is allowed: out.PLT is complete once the first job ends, so the second job may
// read it as a plot, as long as it writes to another name.
TEST(RunPlotFiles, TheLatestOutputMayBeReadAsAPlotOfTheNextJob) {
  ScratchFolder folder;
  folder.Write("A.PLT", kPlot);
  const SplitRun split =
      RunSplit(folder, TRINDLEX_PATH, TrindlexHpglJob("A", "out") + TrindlexHpglJob("out", "again") + "0\n");
  ASSERT_EQ(split.run.exitCode, 0) << split.run.output << split.standardError;
  // The page of the first output, drawn again: its own SP0 is echoed too.
  EXPECT_EQ(folder.Read("again.PLT"), "IN;SP1;PU0,0;PD400,0;PD400,400;SP0;SP0;");
}

// The first out.x answers the HP-GL prompt and is accepted, the second answers the PCL prompt and
// clashes with it. The answers after that are there for a run that wrongly goes on.
TEST(TwoOutputs, PclOutputIntoTheHpglOutputIsRefused) {
  ScratchFolder folder;
  folder.Write("A.PLT", kPlot);
  folder.Write("out.x", kOld);
  const std::string answers = "1\nA\nn\nn\ny\ny\nout.x\nout.x\na\n" + std::string(40, '\n') + "0\n";
  const SplitRun split = RunSplit(folder, TRINDLEX_PATH, answers);
  EXPECT_EQ(split.run.exitCode, EEXIST) << split.run.output;
  // Refused as soon as it is typed, before the pens are asked.
  EXPECT_TRUE(Contains(split.run.output, "Output filespec or device for PCL? Runtime error 17: ")) << split.run.output;
  EXPECT_TRUE(Contains(split.standardError, "refusing to write 'out.x': another output of this run")) << split.standardError;
  // The HP-GL output was already open under this name, yet the old content is still there: an
  // output that is not completed must not replace its file.
  EXPECT_EQ(folder.Read("out.x"), kOld);
  EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"A.PLT", "Trindle.LOG", "out.x"}));
}

// Strelkos writes the job's HP-GL file before it asks for the page: the
// same name for the page is refused as in the other printing programs, and
// the HP-GL page stays.
TEST(TwoOutputs, StrelkosRefusesItsPageIntoTheHpglFileOfTheJob) {
  ScratchFolder folder;
  folder.Write("A.PLT", kPlot);
  const std::string answers = "1\nA\nn\ny\ny\nout.x\nout.x\na\n1\n1\n1\n1\n1\n1\n1\n1\n0\n";
  const SplitRun split = RunSplit(folder, STRELKOS_PATH, answers);
  EXPECT_EQ(split.run.exitCode, EEXIST) << split.run.output;
  EXPECT_TRUE(Contains(split.run.output, "HP-GL output in out.x\nOutput filespec or device for PCL? Runtime error 17: "))
      << split.run.output;
  // The console names the page's file only once the page is accepted, so this line must be missing
  // after the refusal.
  EXPECT_FALSE(Contains(split.run.output, "Bitmap Output in out.x\n")) << split.run.output;
  EXPECT_TRUE(Contains(split.standardError, "refusing to write 'out.x': another output of this run"))
      << split.standardError;
  // Unlike Trindlex's output above, this file was finished before the clash, so it holds the whole
  // new page and not the plot's bare text.
  EXPECT_EQ(folder.Read("out.x"), "IN;SP1;PU0,0;PD400,0;PD400,400;SP0;");
}

// The next job may write the same name again.
TEST(TwoOutputs, StrelkosWritesTheNextJobsPageOverTheLastJobsHpglFile) {
  // The first job asks for HP-GL only and the second for the page only, both into out.x. The clash
  // rule therefore covers the outputs of one job, not a finished file of an earlier one.
  ScratchFolder folder;
  folder.Write("A.PLT", kPlot);
  const std::string answers = "1\nA\nn\nn\ny\nout.x\n1\nA\nn\ny\nn\nout.x\nr\n1\n1\n1\n1\n1\n1\n1\n1\n0\n";
  const SplitRun split = RunSplit(folder, STRELKOS_PATH, answers);
  EXPECT_EQ(split.run.exitCode, 0) << split.run.output << split.standardError;
  EXPECT_TRUE(Contains(split.run.output, "Bitmap Output in out.x\n")) << split.run.output;
  // These seven characters are the PCL command for a raster resolution of 300 dots per inch. Had
  // the first job's file stayed, they would be "IN;SP1;".
  EXPECT_EQ(folder.Read("out.x").substr(0, 7), "\x1b*t300R");
}

// A printing program with the name of the log it keeps open during the run, which the test types
// as the page's name.
struct LaserCase {
  const char* name;
  std::string program;
  std::string log;
};
void PrintTo(const LaserCase& c, std::ostream* out) { *out << c.name; }

class LaserPageIntoTheRunLog : public testing::TestWithParam<LaserCase> {};

TEST_P(LaserPageIntoTheRunLog, IsRefusedAndTheLogKeepsItsLines) {
  const LaserCase& c = GetParam();
  ScratchFolder folder;
  folder.Write("A.PLT", kPlot);
  // The page, with no HP-GL output, named like the log that is open.
  const SplitRun split =
      RunSplit(folder, c.program, "1\nA\nn\ny\nn\n" + c.log + "\nA\n1\n1\n1\n1\n1\n1\n1\n1\n0\n");
  EXPECT_EQ(split.run.exitCode, EEXIST) << split.run.output;
  EXPECT_TRUE(Contains(split.run.output, "Output filespec or device for PCL? Runtime error 17: ")) << split.run.output;
  EXPECT_TRUE(Contains(split.standardError, "refusing to write '" + c.log + "': another output of this run"))
      << split.standardError;
  // Searching backwards from position 0 can match only at the start, so this checks that the log
  // begins with these lines and lets others follow.
  EXPECT_EQ(folder.Read(c.log).rfind(CrLfLines({"   1 files on one page.", "A.PLT"}), 0), 0u) << folder.Read(c.log);
  // PCL commands start with the escape character, so a single one in the log would mean that page
  // data reached it.
  EXPECT_FALSE(Contains(folder.Read(c.log), "\x1b")) << "PCL bytes in the log";
  EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"A.PLT", c.log}));
}

INSTANTIATE_TEST_SUITE_P(Programs, LaserPageIntoTheRunLog,
                         testing::Values(LaserCase{"Strelkos", STRELKOS_PATH, "STRELKOS.LOG"},
                                         LaserCase{"Strelko", STRELKO_PATH, "STRELKO.LOG"}),
                         [](const testing::TestParamInfo<LaserCase>& test) { return std::string(test.param.name); });

// The exit code doubles as the runtime error number expected on the console. The list of files
// leaves out x.LOG, which the test puts in the folder for each case and adds to the list itself.
struct ConverterNameCase {
  const char* name;
  std::string typed;
  int exitCode;
  std::vector<std::string> files;  // the folder after the run
  const char* reason;              // on standard error, or empty
};
void PrintTo(const ConverterNameCase& c, std::ostream* out) { *out << c.name; }

class ConverterOutputNames : public testing::TestWithParam<ConverterNameCase> {};

// The converter names its log after the output, with the extension LOG, so typing x.LOG would send
// both to one file. The job count of 0 ends the run at once, and an accepted name still leaves its
// two files.
TEST_P(ConverterOutputNames, NeverPutTheLogIntoTheMetafontFile) {
  const ConverterNameCase& c = GetParam();
  ScratchFolder folder;
  folder.Write("x.LOG", kOld);
  const SplitRun split = RunSplit(folder, ZENKETT_PATH, c.typed + "\n0\n");
  EXPECT_EQ(split.run.exitCode, c.exitCode) << split.run.output;
  std::vector<std::string> expected = c.files;
  expected.push_back("x.LOG");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderEntries(folder), expected);
  EXPECT_EQ(folder.Read("x.LOG"), kOld);
  if (*c.reason != '\0') {
    EXPECT_TRUE(Contains(split.standardError, c.reason)) << split.standardError;
    EXPECT_TRUE(Contains(split.run.output, "Output filespec? [.MF] Runtime error " + std::to_string(c.exitCode) + ": "))
        << split.run.output;
  } else {
    EXPECT_EQ(split.standardError, "");
  }
}

// The NUL case passes the length 7 (three letters, the NUL, three more characters) because a plain
// literal would end at the NUL and give "pic". In the long names, 63 letters and the dot make 64
// characters and 64 letters fill them alone, so a cut there would drop the extension that tells
// the two files apart.
INSTANTIATE_TEST_SUITE_P(
    Names, ConverterOutputNames,
    testing::Values(
        ConverterNameCase{"LogExtension", "x.LOG", EEXIST, {}, "another output of this run is written to that file"},
        ConverterNameCase{"NulByte", std::string("pic\0.MF", 7), EINVAL, {}, "a file name cannot hold a NUL byte"},
        // Once cut at 64 characters, both names were the same.
        ConverterNameCase{"SixtyThree", std::string(63, 'p'), 0,
                          {std::string(63, 'p') + ".LOG", std::string(63, 'p') + ".MF"}, ""},
        ConverterNameCase{"SixtyFour", std::string(64, 'p'), 0,
                          {std::string(64, 'p') + ".LOG", std::string(64, 'p') + ".MF"}, ""}),
    [](const testing::TestParamInfo<ConverterNameCase>& test) { return std::string(test.param.name); });

// The refused name does not use up the count of 1: the same prompt for file 1 comes again and A is
// taken. The log then lists A.PLT only.
TEST(PlotsThatTheRunWrites, ThePrintingDialogAsksAgain) {
  ScratchFolder folder;
  folder.Write("A.PLT", kPlot);
  const SplitRun split = RunSplit(folder, TRINDLEX_PATH, "1\nTrindle.LOG\nA\nn\nn\nn\nn\n0\n");
  ASSERT_EQ(split.run.exitCode, 0) << split.run.output;
  EXPECT_TRUE(Contains(split.run.output, "FileSpec #1? (.PLT) \aError opening file\nFileSpec #1? (.PLT) \n"))
      << split.run.output;
  EXPECT_EQ(split.standardError, "trindlex: cannot read 'Trindle.LOG' as a plot file: this run writes it\n");
  EXPECT_EQ(folder.Read("Trindle.LOG"), CrLfLines({"   1 files on one page.", "A.PLT"}));
}

// The two names are typed differently but meet in one file once default extensions are added:
// output "pic" becomes pic.MF, and plot "A" becomes A.PLT.
struct ConverterPlotCase {
  const char* name;
  std::string output, plot;  // as typed
  std::string file;          // the file both name
};
void PrintTo(const ConverterPlotCase& c, std::ostream* out) { *out << c.name; }

class ConverterOutputNamedLikeAPlot : public testing::TestWithParam<ConverterPlotCase> {};

// The converter does not ask again as the printing dialog does: it ends with exit code 1. The
// output name was accepted before the plot was typed, so the unchanged plot also shows that
// accepting a name replaces nothing yet.
TEST_P(ConverterOutputNamedLikeAPlot, EndsTheRunAndThePlotStays) {
  const ConverterPlotCase& c = GetParam();
  ScratchFolder folder;
  folder.Write(c.file, kPlot);
  const SplitRun split = RunSplit(folder, ZENKETT_PATH, c.output + "\n1\n" + c.plot + "\n");
  EXPECT_EQ(split.run.exitCode, 1) << split.run.output;
  const std::string ending = "FileSpec #1? (.PLT) Error opening file\n";
  // The sizes are unsigned: with a shorter output the subtraction below would wrap around and
  // substr would throw, so the test stops here first.
  ASSERT_GE(split.run.output.size(), ending.size());
  EXPECT_EQ(split.run.output.substr(split.run.output.size() - ending.size()), ending);
  EXPECT_EQ(split.standardError, "zenkett: cannot read '" + c.file + "' as a plot file: this run writes it\n");
  EXPECT_EQ(folder.Read(c.file), kPlot);
  // The log's name keeps everything up to and including the first dot: pic.MF gives "pic." and so
  // pic.LOG, A.PLT gives A.LOG.
  std::vector<std::string> files = {c.file, c.file.substr(0, c.file.find('.') + 1) + "LOG"};
  std::sort(files.begin(), files.end());
  EXPECT_EQ(FolderEntries(folder), files);
}

INSTANTIATE_TEST_SUITE_P(Names, ConverterOutputNamedLikeAPlot,
                         testing::Values(ConverterPlotCase{"PlotNamedLikeTheOutput", "pic", "pic.MF", "pic.MF"},
                                         ConverterPlotCase{"OutputNamedLikeThePlot", "A.PLT", "A", "A.PLT"}),
                         [](const testing::TestParamInfo<ConverterPlotCase>& test) {
                           return std::string(test.param.name);
                         });

}  // namespace
