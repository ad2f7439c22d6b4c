// File names as the programs take them: the line on standard error beside
// "Error opening file" (standard output keeps its bytes), pipes and devices as plot
// files, long names, the default extension behind a point in a folder, the
// converter's log beside its output, and the converter's file completed
// when a plot file cannot be opened.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/outputs/output_runs.h"

namespace fs = std::filesystem;

namespace {

// "1.2.3" is malformed at its fourth character: "Error code : 4" on the
// console proves that the plot was read.
const std::string kMalformed = "IN;SP1;PA1.2.3,5;PD100,100;";
// Waiting for this text is how the viewer tests know that the plot was reached and parsed, not
// just opened.
const std::string kReadProof = "Error code : 4";
// A well-formed plot with two strokes, for the tests where the name matters and not the drawing.
const std::string kPlot = "IN;SP1;PU0,0;PD400,0;PD400,400;";

// The same text as kMfHeader in tests/mfpic/zenkett_script.h; a change to the converter's header
// has to reach both.
const std::string kMfHeader = CrLfLines({"mag:=1000/1000; input graphbase.mf; code:=64;", "mfpicenv;",
                                         "interim hdwdr:=1; interim hdten:=1;", "interim penwd:=0.5pt;",
                                         "pickup pencircle scaled penwd;"});
const std::string kMfTrailer = CrLfLines({"endmfpicenv;", "end."});

// One program given a name that cannot be opened. The viewer takes the name as an argument, while
// the dialogs read it from the answers.
struct MissingCase {
  const char* name;
  std::string program;
  std::vector<std::string> arguments;
  std::string answers;
  std::string output;  // standard output from its start, or its end for the dialogs
  std::string errorLine;
};
void PrintTo(const MissingCase& c, std::ostream* out) { *out << c.name; }

class MissingPlot : public testing::TestWithParam<MissingCase> {};

TEST_P(MissingPlot, StandardErrorSaysWhichFileAndWhy) {
  const MissingCase& c = GetParam();
  ScratchFolder folder;
  folder.Write("A.PLT", kPlot);
  folder.Write("a", kPlot);  // what a name cut at a NUL byte would open
  const SplitRun split = RunSplit(folder, c.program, c.answers, c.arguments);
  // The printing dialogs ask again; the viewer and the converter cannot do
  // their job and say so in their exit code.
  EXPECT_EQ(split.run.exitCode, c.program == TRINDLEX_PATH ? 0 : 1) << split.run.output;
  // The viewer prints nothing but the error, so its output is compared whole. The dialogs print
  // questions around it, so there the expected part is searched for.
  if (c.program == MIRTAN_PATH)
    EXPECT_EQ(split.run.output, c.output);
  else
    EXPECT_TRUE(Contains(split.run.output, c.output)) << split.run.output;
  // Compared whole, so standard error may hold this one line and nothing else.
  EXPECT_EQ(split.standardError, c.errorLine);
}

// A name without a point is reported with .PLT added, while sub.d/x, which has one in its folder,
// is reported as typed. The NUL byte is built as a separate string, because a literal would end at
// it; the message shows it as \0. In the printing cases the "A" after the bad name answers the
// repeated question.
INSTANTIATE_TEST_SUITE_P(
    Programs, MissingPlot,
    testing::Values(MissingCase{"Viewer", MIRTAN_PATH, {"x"}, "", "Error opening file\n",
                                "mirtan: cannot open 'x.PLT': No such file or directory\n"},
                    MissingCase{"ViewerFolder", MIRTAN_PATH, {"sub.d/x"}, "", "Error opening file\n",
                                "mirtan: cannot open 'sub.d/x': No such file or directory\n"},
                    MissingCase{"PrintingDialog", TRINDLEX_PATH, {}, "1\nNOFILE\nA\nn\nn\nn\nn\n0\n",
                                "FileSpec #1? (.PLT) \aError opening file\nFileSpec #1? (.PLT) \n",
                                "trindlex: cannot open 'NOFILE.PLT': No such file or directory\n"},
                    MissingCase{"NulByte", TRINDLEX_PATH, {}, "1\na" + std::string(1, '\0') + "b\nA\nn\nn\nn\nn\n0\n",
                                "FileSpec #1? (.PLT) \aError opening file\nFileSpec #1? (.PLT) \n",
                                "trindlex: cannot open 'a\\0b.PLT': a file name cannot hold a NUL byte\n"},
                    MissingCase{"Converter", ZENKETT_PATH, {}, "pic\n1\nNOFILE\n",
                                "FileSpec #1? (.PLT) Error opening file\n",
                                "zenkett: cannot open 'NOFILE.PLT': No such file or directory\n"}),
    [](const testing::TestParamInfo<MissingCase>& test) { return std::string(test.param.name); });

TEST(MissingPlot, AFileThatCannotBeReadGivesTheSystemsReason) {
  // Permission bits do not stop root, so the open would succeed and there would be no error to
  // check.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  ScratchFolder folder;
  folder.Write("locked.PLT", kPlot);
  ::chmod(folder.PathOf("locked.PLT").c_str(), 0);
  // The name is typed without its extension. The reason must come from the file that exists,
  // "Permission denied", and not from another spelling that was tried and not found.
  const SplitRun split = RunSplit(folder, MIRTAN_PATH, "", {"locked"});
  EXPECT_EQ(split.run.output, "Error opening file\n");
  EXPECT_EQ(split.standardError, "mirtan: cannot open 'locked.PLT': Permission denied\n");
}

// A FIFO in the folder, fed by a writer started beside the program.
RunningChild StartFifoWriter(const ScratchFolder& folder, const std::string& fifo, const std::string& bytes) {
  // The bytes go through an ordinary file, so the shell command holds names only. Opening a FIFO
  // for writing blocks until a reader opens it, which is why the writer must be a process of its
  // own.
  folder.Write("fifo-content", bytes);
  ChildOptions options;
  // The FIFO's name is put into the command unquoted, so it has to be a plain word without spaces
  // or shell characters.
  options.arguments = {"/bin/sh", "-c", "cat fifo-content > " + fifo};
  options.workDir = folder.path();
  return StartChild(options);
}

TEST(PipePlot, TheViewerReadsItInItsSinglePass) {
  ScratchFolder folder;
  ASSERT_EQ(::mkfifo(folder.PathOf("p.plt").c_str(), 0600), 0);
  // Longer than the first block that the viewer reads before it starts.
  std::string plot;
  while (plot.size() < 25000) plot += "PU100,100;";
  // The malformed instruction comes after 25000 bytes of moves, so its error message proves that
  // the viewer read on to the end of the pipe.
  plot += kMalformed;
  RunningChild writer = StartFifoWriter(folder, "p.plt", plot);
  RunningChild viewer = StartSplit(folder, MIRTAN_PATH, {"p.plt"});
  const bool read = WaitForOutput(viewer, kReadProof);
  // A key ends the view. It is sent only while the viewer still runs, as an early exit would leave
  // nobody to read it.
  if (ChildRunning(viewer)) SendChildInput(viewer, "x");
  const ChildResult result = WaitChild(viewer, 60);
  // The writer is waited for before the checks, so neither process outlives the test whatever they
  // find.
  WaitChild(writer, 10);
  EXPECT_TRUE(read) << result.output;
  EXPECT_EQ(result.exitCode, 0) << result.output;
  // A pipe cannot be rewound, so an attempt at a second pass would show up here or in the exit
  // code.
  EXPECT_FALSE(Contains(result.output, "Runtime error")) << result.output;
}

struct PipeCase {
  const char* name;
  std::string program;
  std::string answers;
  std::string output;  // a part of standard output
};
void PrintTo(const PipeCase& c, std::ostream* out) { *out << c.name; }

class PipePlotInAComposingProgram : public testing::TestWithParam<PipeCase> {};

// No writer is started. A plain open of the FIFO for reading would block for good, so the program
// has to recognise the pipe before it waits on it.
TEST_P(PipePlotInAComposingProgram, IsRefusedWithoutWaitingForAWriter) {
  const PipeCase& c = GetParam();
  ScratchFolder folder;
  folder.Write("A.PLT", kPlot);
  ASSERT_EQ(::mkfifo(folder.PathOf("p.plt").c_str(), 0600), 0);
  const SplitRun split = RunSplit(folder, c.program, c.answers);
  // A timeout means that the program hung on the pipe; the checks below would then say nothing
  // useful, so the test stops here.
  ASSERT_FALSE(split.run.timedOut);
  EXPECT_EQ(split.run.exitCode, c.program == ZENKETT_PATH ? 1 : 0) << split.run.output;
  EXPECT_TRUE(Contains(split.run.output, c.output)) << split.run.output;
  // Starts behind the program's name, so that one check fits both programs.
  EXPECT_TRUE(Contains(split.standardError, ": cannot read 'p.plt' more than once: it is a pipe"))
      << split.standardError;
}

// The printing program asks for file #1 again, so its script goes on with "A". The converter ends
// at the refusal and needs no more answers.
INSTANTIATE_TEST_SUITE_P(
    Programs, PipePlotInAComposingProgram,
    testing::Values(PipeCase{"Printing", TRINDLEX_PATH, "1\np.plt\nA\nn\nn\nn\nn\n0\n",
                             "FileSpec #1? (.PLT) \aError opening file\nFileSpec #1? (.PLT) \n"},
                    PipeCase{"Converter", ZENKETT_PATH, "pic\n1\np.plt\n", "FileSpec #1? (.PLT) Error opening file\n"}),
    [](const testing::TestParamInfo<PipeCase>& test) { return std::string(test.param.name); });

// A device is read again for every pass and may never end (/dev/zero,
// /dev/urandom): it is refused as a plot as a FIFO is, whether named
// itself or through a link.
struct DeviceCase {
  const char* name;
  std::string program;
  std::string spec;      // typed for file #1
  std::string answers;   // after it
  std::string output;    // a part of standard output
  // For a link this is the link's own name as typed, not the device it leads to.
  std::string shownName; // the name on standard error
};
void PrintTo(const DeviceCase& c, std::ostream* out) { *out << c.name; }

class DevicePlotInAComposingProgram : public testing::TestWithParam<DeviceCase> {};

TEST_P(DevicePlotInAComposingProgram, IsRefusedAsAPlot) {
  const DeviceCase& c = GetParam();
  ScratchFolder folder;
  folder.Write("A.PLT", kPlot);
  // The links end in .plt like ordinary plots, so the name gives no hint and the refusal must come
  // from what the link leads to.
  std::filesystem::create_symlink("/dev/urandom", folder.PathOf("noise.plt"));
  std::filesystem::create_symlink("/dev/zero", folder.PathOf("zero.plt"));
  // The converter asks for its output name before the number of files; the printing programs start
  // with the number.
  const std::string prefix = c.program == ZENKETT_PATH ? "pic\n1\n" : "1\n";
  const SplitRun split = RunSplit(folder, c.program, prefix + c.spec + "\n" + c.answers);
  // Reading an endless device to its end would never finish, so a timeout is the sign that it was
  // not refused.
  ASSERT_FALSE(split.run.timedOut);
  EXPECT_EQ(split.run.exitCode, c.program == ZENKETT_PATH ? 1 : 0) << split.run.output;
  EXPECT_TRUE(Contains(split.run.output, c.output)) << split.run.output;
  EXPECT_TRUE(Contains(split.standardError, ": cannot read '" + c.shownName + "' as a plot file: it is a device"))
      << split.standardError;
}

// The question appears twice because the refused name does not count: the same file number is
// asked again and then answered with "A".
const std::string kPrintingRefusal = "FileSpec #1? (.PLT) \aError opening file\nFileSpec #1? (.PLT) \n";

// TRINDLEX takes four "n" answers after the file name, STRELKO and STRELKOS three. One too many or
// too few would shift the 0 that ends the run to another question.
INSTANTIATE_TEST_SUITE_P(
    Programs, DevicePlotInAComposingProgram,
    testing::Values(
        // A point in a folder keeps the default extension away.
        DeviceCase{"TrindlexZero", TRINDLEX_PATH, "/dev/./zero", "A\nn\nn\nn\nn\n0\n", kPrintingRefusal,
                   "/dev/./zero"},
        DeviceCase{"StrelkosLinkToUrandom", STRELKOS_PATH, "noise.plt", "A\nn\nn\nn\n0\n", kPrintingRefusal,
                   "noise.plt"},
        DeviceCase{"StrelkoUrandom", STRELKO_PATH, "/dev/./urandom", "A\nn\nn\nn\n0\n", kPrintingRefusal,
                   "/dev/./urandom"},
        DeviceCase{"ConverterLinkToZero", ZENKETT_PATH, "zero.plt", "", "FileSpec #1? (.PLT) Error opening file\n",
                   "zero.plt"}),
    [](const testing::TestParamInfo<DeviceCase>& test) { return std::string(test.param.name); });

// The viewer reads a device once, as it does a pipe: a key ends the view
// also while it skips bytes that hold no instruction.
TEST(DevicePlot, AKeyEndsTheViewOfAnEndlessDevice) {
  ScratchFolder folder;
  std::filesystem::create_symlink("/dev/zero", folder.PathOf("zero.plt"));
  RunningChild child = StartSplit(folder, MIRTAN_PATH, {"zero.plt"});
  ASSERT_GT(child.pid, 0);
  ::usleep(300 * 1000);
  // By now the viewer has had 300 ms to start reading. /dev/zero gives only zero bytes, so it is
  // in the middle of skipping when the key arrives.
  ASSERT_TRUE(SendChildInput(child, "k"));
  const ChildResult result = WaitChild(child, 15);
  EXPECT_FALSE(result.timedOut) << "the viewer read /dev/zero on after the key";
  EXPECT_EQ(result.exitCode, 0) << result.output;
  // The input is closed after the viewer has ended, so it was the key and not the end of input
  // that stopped the view.
  CloseChildInput(child);
}

TEST(LongNames, APlotPathOfMoreThan64CharactersIsFound) {
  ScratchFolder folder;
  // 40 + 1 + 40 + 1 + 20 + 4 makes 106 characters, and each single part stays well below the usual
  // limit of 255 for one name.
  const std::string path = std::string(40, 'a') + "/" + std::string(40, 'b') + "/" + std::string(20, 'c') + ".PLT";
  ASSERT_GE(path.size(), 100u);
  folder.Write(path, kPlot);
  const SplitRun split = RunSplit(folder, ZENKETT_PATH, "pic\n" + ZenkettPage({path}) + "0\n");
  ASSERT_EQ(split.run.exitCode, 0) << split.run.output;
  EXPECT_FALSE(Contains(split.run.output, "Error opening file"));
  // The first log line is 23 characters and CR LF, 25 in all; the path and its own CR LF follow.
  // The comparison shows that the path is logged uncut.
  EXPECT_EQ(folder.Read("pic.LOG").substr(0, 25 + path.size() + 2), CrLfLines({"   1 files on one page.", path}));
  EXPECT_TRUE(Contains(folder.Read("pic.MF"), "endchar;"));
}

TEST(LongNames, ALongOutputNameKeepsItsOwnLog) {
  ScratchFolder folder;
  folder.Write("A.PLT", kPlot);
  // Output and log differ only behind these 100 characters, so a name cut short of its extension
  // would make them the same file.
  const std::string name = std::string(100, 'o');
  const SplitRun split = RunSplit(folder, ZENKETT_PATH, name + "\n" + ZenkettPage({"A"}) + "0\n");
  ASSERT_EQ(split.run.exitCode, 0) << split.run.output;
  EXPECT_TRUE(Contains(split.run.output, "Output in " + name + ".MF\nLog in " + name + ".LOG\n")) << split.run.output;
  EXPECT_TRUE(Contains(folder.Read(name + ".MF"), "endchar;\r\n" + kMfTrailer));
  EXPECT_TRUE(Contains(folder.Read(name + ".LOG"), "Output in " + name + ".MF\r\n"));
}

struct PointInFolderCase {
  const char* name;
  std::string typed;
  // Being the sole plot, it proves by a successful run which spelling was tried and found.
  std::string file;  // the only plot there is
};
void PrintTo(const PointInFolderCase& c, std::ostream* out) { *out << c.name; }

class PointInAFolder : public testing::TestWithParam<PointInFolderCase> {};

TEST_P(PointInAFolder, TheDialogStillFindsTheDefaultExtension) {
  const PointInFolderCase& c = GetParam();
  ScratchFolder folder;
  folder.Write(c.file, kPlot);
  const SplitRun split = RunSplit(folder, TRINDLEX_PATH, "1\n" + c.typed + "\nn\nn\nn\nn\n0\n");
  ASSERT_EQ(split.run.exitCode, 0) << split.run.output;
  // The dialog would ask again after a failed name and the run could still end with 0, so the exit
  // code alone is not enough.
  EXPECT_FALSE(Contains(split.run.output, "Error opening file")) << split.run.output;
  // The log names the file that was opened.
  EXPECT_EQ(folder.Read("Trindle.LOG"), CrLfLines({"   1 files on one page.", c.file}));
}

// Each name has a point in its folder part and none in the file's own name. The first three type
// the same name and differ in the file present: .PLT, .plt or no extension.
INSTANTIATE_TEST_SUITE_P(
    Names, PointInAFolder,
    testing::Values(PointInFolderCase{"UpperCase", "./samples/lines", "./samples/lines.PLT"},
                    PointInFolderCase{"LowerCase", "./samples/lines", "./samples/lines.plt"},
                    PointInFolderCase{"AsTyped", "./samples/lines", "./samples/lines"},
                    PointInFolderCase{"DottedFolder", "sub.d/A", "sub.d/A.plt"}),
    [](const testing::TestParamInfo<PointInFolderCase>& test) { return std::string(test.param.name); });

TEST(PointInAFolder, TheViewerFindsTheDefaultExtensionToo) {
  ScratchFolder folder;
  // The malformed plot makes the viewer print the read proof, which a plot without errors would
  // not.
  folder.Write("samples/lines.PLT", kMalformed);
  RunningChild viewer = StartSplit(folder, MIRTAN_PATH, {"./samples/lines"});
  const bool read = WaitForOutput(viewer, kReadProof);
  if (ChildRunning(viewer)) SendChildInput(viewer, "x");
  const ChildResult result = WaitChild(viewer, 60);
  EXPECT_TRUE(read) << result.output;
  EXPECT_EQ(result.exitCode, 0) << result.output;
}

TEST(ConverterLog, StandsBesideTheOutputInItsFolder) {
  ScratchFolder folder;
  folder.Write("A.PLT", kPlot);
  // Writing a file into sub makes the folder exist before the run, since the converter's output
  // goes there.
  folder.Write("sub/.keep", "");
  // The name holds a point, so no .MF is added and the output is plain ./sub/out. The log's name
  // must not be cut at that point, or nothing would be left before .LOG.
  const SplitRun split = RunSplit(folder, ZENKETT_PATH, "./sub/out\n" + ZenkettPage({"A"}) + "0\n");
  ASSERT_EQ(split.run.exitCode, 0) << split.run.output;
  EXPECT_TRUE(Contains(split.run.output, "Output in ./sub/out\nLog in ./sub/out.LOG\n")) << split.run.output;
  // The upper folder gains no entry, so no log or output was written beside the plot by mistake.
  EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"A.PLT", "sub"}));
  EXPECT_EQ(FolderEntries(folder, "sub"), (std::vector<std::string>{".keep", "out", "out.LOG"}));
  EXPECT_TRUE(Contains(folder.Read("sub/out.LOG"), "Output in ./sub/out\r\n"));
}

TEST(ConverterEnd, AfterABadPlotNameTheAcceptedPagesCompile) {
  ScratchFolder folder;
  folder.Write("A.PLT", kPlot);
  // The first page is accepted and written; the second job then names a missing file, which ends
  // the run with exit code 1.
  const SplitRun split = RunSplit(folder, ZENKETT_PATH, "pic\n" + ZenkettPage({"A"}) + "1\nNOFILE\n");
  ASSERT_EQ(split.run.exitCode, 1) << split.run.output;
  const std::string ending = "FileSpec #1? (.PLT) Error opening file\n";
  ASSERT_GE(split.run.output.size(), ending.size());
  // The error is the last thing on the console: neither the file names nor the elapsed time follow
  // it.
  EXPECT_EQ(split.run.output.substr(split.run.output.size() - ending.size()), ending);
  const std::string mf = folder.Read("pic.MF");
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  ASSERT_EQ(mf.rfind(kMfHeader, 0), 0u) << mf;
  ASSERT_GE(mf.size(), kMfTrailer.size());
  EXPECT_EQ(mf.substr(mf.size() - kMfTrailer.size()), kMfTrailer) << mf;
  // The trailer comes right after the accepted character, so the failed page has left no
  // half-written character between them.
  EXPECT_TRUE(Contains(mf, "endchar;\r\n" + kMfTrailer));
#ifndef METAFONT_PROGRAM
  // The checks above have already run at this point; only the compilation by METAFONT is left out.
  GTEST_SKIP() << "METAFONT is not installed";
#else
  ChildOptions options;
  // In batchmode METAFONT does not stop to ask at an error. The ljfour mode has 600 dots per inch,
  // hence the .600gf file expected below.
  options.arguments = {METAFONT_PROGRAM, "-progname=mf", "\\mode=ljfour; batchmode; input pic.MF"};
  options.workDir = folder.path();
  // The colon at the end adds METAFONT's default search path behind the graphbase folder; without
  // it the standard input files would not be found.
  options.setEnv = {{"MFINPUTS", std::string(GRAPHBASE_DIR) + ":"}};
  const ChildResult metafont = RunChild(options);
  // This is METAFONT's own log in lower case, a different file from the converter's pic.LOG where
  // names are case-sensitive.
  const std::string log = folder.Read("pic.log");
  EXPECT_EQ(metafont.exitCode, 0) << log;
  // METAFONT starts each error message with "! " on a new line.
  EXPECT_FALSE(Contains(log, "\n! ")) << log;
  // The one accepted page is the font's one character.
  EXPECT_TRUE(folder.Exists("pic.600gf")) << log;
  EXPECT_TRUE(Contains(log, "[65]")) << log;  // code:=64, and beginchar takes incr code
#endif
}

}  // namespace
