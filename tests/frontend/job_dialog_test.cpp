// The job dialog of the printing programs, run in a child process with
// scripted answers: the count and file rules, the log lines, the review
// rounds with and without the preview.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "frontend/job_dialog.h"
#include "frontend/preview.h"
#include "frontend/run_log.h"
#include "hpgl/program_hooks.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/frontend/frontend_hooks.h"
#include "tests/support/child_runner.h"

namespace {

struct CountCase {
  long answer;
  int count;
};

class JobCount : public testing::TestWithParam<CountCase> {};

TEST_P(JobCount, UsesTheLowByteAsSignedAndAtMostFour) {
  EXPECT_EQ(JobCountFromAnswer(GetParam().answer), GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(Answers, JobCount,
                         testing::Values(CountCase{1, 1}, CountCase{4, 4}, CountCase{9, 4}, CountCase{0, 0},
                                         CountCase{-1, -1}, CountCase{256, 0}, CountCase{260, 4},
                                         CountCase{200, -56}, CountCase{511, -1}, CountCase{-255, 1},
                                         CountCase{70000, 4}));

struct SpecCase {
  const char* typed;
  int maxLength;
  std::string spec;
};

class FileSpec : public testing::TestWithParam<SpecCase> {};

TEST_P(FileSpec, GetsPltOnlyWithoutAPoint) {
  EXPECT_EQ(CompleteFileSpec(GetParam().typed, GetParam().maxLength), GetParam().spec);
}

INSTANTIATE_TEST_SUITE_P(
    Specs, FileSpec,
    testing::Values(SpecCase{"PLOT", FileSpecLength, "PLOT.PLT"}, SpecCase{"PLOT.HGL", FileSpecLength, "PLOT.HGL"},
                    SpecCase{"..\\PLOTS\\A", FileSpecLength, "..\\PLOTS\\A"}, SpecCase{"", FileSpecLength, ".PLT"},
                    SpecCase{"plot", FileSpecLength, "plot.PLT"}, SpecCase{" a b ", FileSpecLength, " a b .PLT"},
                    // Cut to the length first; the extension then has to fit too.
                    SpecCase{"123456.PLTxyz", 10, "123456.PLT"}, SpecCase{"12345678", 10, "12345678.P"}));

TEST(YesNo, FirstCharacterDecides) {
  for (const char* yes : {"Y", "y", "yes", "Yellow"}) EXPECT_TRUE(IsYes(yes)) << yes;
  for (const char* no : {"", "n", "N", "x", " y", "no"}) EXPECT_FALSE(IsYes(no)) << no;
}

// A scratch folder with plot files, removed at the end. The child starts
// from the test's globals, so they are reset before it is forked.
class DialogRun : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    ASSERT_FALSE(folder_.path().empty());
  }
  void WriteFile(const std::string& name, const std::string& bytes) { folder_.Write(name, bytes); }
  std::string ReadFile(const std::string& name) { return folder_.Read(name); }
  // The printing programs' AskJobFiles with a log "T.LOG"; prints the
  // count and the names of files 1 and 2.
  ChildResult AskTwoFiles(const std::string& answers) {
    return Run(answers, [] {
      RunLog log;
      OpenRunLog(log, "T.LOG");
      AskJobFiles(DialogVariant::Printing, &log);
      CloseTextFile(log.file);
      ConsoleWriteLine("count " + std::to_string(Job.count) + " " + Job.files[0].name + " " + Job.files[1].name);
    });
  }
  // Runs the body in the folder with the answers on standard input.
  ChildResult Run(const std::string& answers, const std::function<void()>& body) {
    ChildOptions options;
    options.workDir = folder_.path();
    options.input = ChildInput::Given;
    options.inputText = answers;
    // Standard error (which names the file that failed) has its own tests.
    return RunInChild(options, [&body] {
      if (std::freopen("/dev/null", "w", stderr) == nullptr) return;
      body();
    });
  }
  ScratchFolder folder_;
};

TEST_F(DialogRun, PrintingDialogLogsCountAndNamesAndAsksAgainForAMissingFile) {
  WriteFile("A.PLT", "SP1;");
  WriteFile("B.HGL", "SP1;");
  const ChildResult child = AskTwoFiles("2\nA\nMISSING\nGONE.PLT\nB.HGL\n");
  ASSERT_EQ(child.exitCode, 0) << child.output;
  EXPECT_EQ(child.output,
            "\nHow many HP-GL filespec(s) do you want on one page?\n"
            "(Up to 4) -- (Enter <0> to stop): "
            "FileSpec #1? (.PLT) "
            "FileSpec #2? (.PLT) \aError opening file\n"
            "FileSpec #2? (.PLT) \aError opening file\n"
            "FileSpec #2? (.PLT) "
            "count 2 A.PLT B.HGL\n");
  EXPECT_EQ(ReadFile("T.LOG"), "   2 files on one page.\r\nA.PLT\r\nB.HGL\r\n");
}

TEST_F(DialogRun, DefaultExtensionIsAlsoFoundInLowerCase) {
  WriteFile("C.plt", "SP1;");
  WriteFile("D.PLT", "SP1;");
  WriteFile("d.plt", "SP1;");
  // C finds C.plt; D finds D.PLT first; E.plt is not tried for a typed E.PL.
  WriteFile("E.plt", "SP1;");
  const ChildResult child = AskTwoFiles("2\nC\nE.PL\nD\n");
  ASSERT_EQ(child.exitCode, 0) << child.output;
  EXPECT_NE(child.output.find("count 2 C.plt D.PLT\n"), std::string::npos) << child.output;
  EXPECT_EQ(ReadFile("T.LOG"), "   2 files on one page.\r\nC.plt\r\nD.PLT\r\n");
}

TEST_F(DialogRun, NoFilesMeansNothingLogged) {
  for (const char* answer : {"0", "-3", "256"}) {
    const ChildResult child = Run(std::string(answer) + "\n", [] {
      RunLog log;
      OpenRunLog(log, "T.LOG");
      AskJobFiles(DialogVariant::Printing, &log);
      CloseTextFile(log.file);
      ConsoleWriteLine("count " + std::to_string(Job.count));
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    EXPECT_EQ(child.output.find("FileSpec"), std::string::npos) << answer;
    EXPECT_EQ(ReadFile("T.LOG"), "") << answer;
  }
}

const std::string kDefaultPlacement =
    "\nFor FileSpec #1:\n"
    "Scaling factor =  100.0%\n"
    "Angle of rotation =  0.000 degrees\n"
    "Position of origin = ( 0.00, 0.00) cm\n"
    "Do you want to change any of these? (Y/N) ";

// Opens A.PLT as the job's only file, then reviews it.
void ReviewOneFile(DialogVariant variant) {
  Job.count = 1;
  Job.files[0] = {};
  Job.files[0].scale = 1;
  OpenByteFile(Job.files[0].file, "A.PLT");
  RegisterAdapters();
  StartGraphics();
  DialogActive = true;
  ReviewJob(variant);
  DialogActive = false;
  ConsoleWriteLine("|preview " + std::to_string(PreviewRequested) + " calls " + std::to_string(PreviewSinkCalls) +
                   " pixel " + std::to_string(GraphicsGetPixel(0, 479)) + " scale " +
                   std::to_string(Job.files[0].scale));
}

TEST_F(DialogRun, PrintingReviewDrawsThePreviewAndShowsThePlacementAgain) {
  WriteFile("A.PLT", "SP2;PU0,0;PD1000,1000;");
  // Round 1: change to 50 %, preview, Enter. Round 2: no change, no preview.
  const ChildResult child =
      Run("y\n50\n0\n0 0\ny\n\nn\nn\n", [] { ReviewOneFile(DialogVariant::Printing); });
  ASSERT_EQ(child.exitCode, 0) << child.output;
  EXPECT_EQ(child.output,
            kDefaultPlacement +
                "Percentage of full-size? Angle of rotation in degrees? (CCW) Position of origin in cm? (X<sp>Y) "
                "\nDo you want a preview? (Y/N) "
                "\nFor FileSpec #1:\n"
                "Scaling factor =   50.0%\n"
                "Angle of rotation =  0.000 degrees\n"
                "Position of origin = ( 0.00, 0.00) cm\n"
                "Do you want to change any of these? (Y/N) "
                "\nDo you want a preview? (Y/N) "
                // One draw, at half size: from page (0, 0), pen 2 in colour 14.
                "|preview 0 calls 2 pixel 14 scale 0.500000\n");
}

TEST_F(DialogRun, LaserJetReviewWithoutPreviewRepeatsWhileSomethingChanged) {
  WriteFile("A.PLT", "SP1;PD1000,1000;");
  const ChildResult child =
      Run("Y\n50\n0\n0\n0\nn\n", [] { ReviewOneFile(DialogVariant::LaserJetNoPreview); });
  ASSERT_EQ(child.exitCode, 0) << child.output;
  EXPECT_EQ(child.output,
            kDefaultPlacement +
                "Percentage of full-size? Angle of rotation in degrees? (CCW) Position of origin in cm? (X<sp>Y) "
                "\nFor FileSpec #1:\n"
                "Scaling factor =   50.0%\n"
                "Angle of rotation =  0.000 degrees\n"
                "Position of origin = ( 0.00, 0.00) cm\n"
                "Do you want to change any of these? (Y/N) "
                "|preview 0 calls 0 pixel 0 scale 0.500000\n");
}

TEST_F(DialogRun, ConverterReviewRunsItsPassAfterEveryPreviewQuestion) {
  WriteFile("A.PLT", "SP1;");
  static int passes;
  passes = 0;
  const ChildResult child = Run("n\ny\nn\nn\n", [] {
    Job.count = 1;
    Job.files[0] = {};
    Job.files[0].scale = 1;
    RegisterAdapters();
    StartGraphics();
    ReviewJob(DialogVariant::Converter, [] {
      ++passes;
      ConsoleWriteLine("[pass " + std::to_string(PreviewRequested) + "]");
    });
    ConsoleWriteLine("|passes " + std::to_string(passes));
  });
  ASSERT_EQ(child.exitCode, 0) << child.output;
  // Unlike the printing review, no Enter is read after the preview here:
  // that is the converter pass's own business.
  EXPECT_EQ(child.output, kDefaultPlacement + "\nDo you want a preview? (Y/N) [pass 1]\n" + kDefaultPlacement +
                              "\nDo you want a preview? (Y/N) [pass 0]\n|passes 2\n");
}

TEST_F(DialogRun, ConverterAsksWithTwoBlanksForThePercentage) {
  const ChildResult child = Run("y\n25\n0\n0 0\nn\n", [] {
    Job.count = 1;
    Job.files[0] = {};
    RegisterAdapters();
    StartGraphics();
    ReviewJob(DialogVariant::Converter, [] {});
    ConsoleWriteLine("|" + std::to_string(Job.files[0].scale));
  });
  ASSERT_EQ(child.exitCode, 0) << child.output;
  EXPECT_NE(child.output.find("Percentage of full-size?  Angle"), std::string::npos) << child.output;
  EXPECT_NE(child.output.find("|0.250000\n"), std::string::npos) << child.output;
}

TEST_F(DialogRun, NonNumericAnswerEndsWithRunTimeError106) {
  const ChildResult child = Run("two\n", [] { AskJobFiles(DialogVariant::Printing, nullptr); });
  EXPECT_EQ(child.exitCode, 106);
  EXPECT_NE(child.output.find("Runtime error 106"), std::string::npos) << child.output;
}

TEST_F(DialogRun, EndOfInputEndsWithRunTimeError100) {
  const ChildResult child = Run("1\n", [] { AskJobFiles(DialogVariant::Printing, nullptr); });
  EXPECT_EQ(child.exitCode, 100);
  EXPECT_NE(child.output.find("Runtime error 100"), std::string::npos) << child.output;
}

}  // namespace
