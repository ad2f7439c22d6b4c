// The failures of the real programs as the user sees them: the run-time
// error report keeps its bytes on standard output and its exit code, and
// standard error gets one line in the usual "program: message" form; a
// console that cannot be written ends the run with that error; the
// viewer's key wait ends quietly when piped input ends.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/apart_run.h"
#include "tests/support/child_runner.h"

namespace {

constexpr char JobQuestion[] =
    "\nHow many HP-GL filespec(s) do you want on one page?\n(Up to 4) -- (Enter <0> to stop): ";
constexpr char StrelkosBanner[] =
    "Strelkos -- Version 1.0a\nProgram to print HP-GL images on HP LaserJet.\nSimple real-mode DOS version.\n\n";

TEST(RunTimeErrorReport, StandardOutputKeepsItsBytesAndStandardErrorGetsOneLine) {
  const ScratchFolder folder;
  const ApartRun run = RunApart(folder, STRELKOS_PATH, {}, "x\n");
  EXPECT_EQ(run.result.exitCode, 106);
  EXPECT_EQ(run.result.output,
            std::string(StrelkosBanner) + JobQuestion + "Runtime error 106: invalid numeric format\n");
  // The answer and its question first, then the report's own line.
  EXPECT_EQ(run.errors,
            "strelkos: 'x' is not a number ((Up to 4) -- (Enter <0> to stop):)\n"
            "strelkos: runtime error 106: invalid numeric format\n");
}

TEST(RunTimeErrorReport, TheEndOfTheAnswersIsReportedOnBothStreams) {
  const ScratchFolder folder;
  const ApartRun run = RunApart(folder, ZENKETT_PATH, {}, "out\n");
  EXPECT_EQ(run.result.exitCode, 100);
  const std::string& out = run.result.output;
  const std::string report = "Runtime error 100: ";
  ASSERT_NE(out.rfind(report), std::string::npos) << out;
  const std::string text = out.substr(out.rfind(report) + report.size());
  EXPECT_EQ(run.errors, "zenkett: runtime error 100: " + text);
  EXPECT_EQ(out.find("zenkett:"), std::string::npos) << "the line for standard error reached standard output";
}

// From a pipe a malformed number ends the run as it always did; standard
// error says which answer to which question, for every numeric question.
TEST(RunTimeErrorReport, AMalformedAnswerIsNamedWithItsQuestion) {
  struct Case {
    const char* answers;
    const char* line;
  };
  const Case cases[] = {
      {"pic\n1\nA\ny\n5O\n", "zenkett: '5O' is not a number (Percentage of full-size?)\n"},
      {"pic\n1\nA\ny\n50\n0\n1 2x\n", "zenkett: '2x' is not a number (Position of origin in cm? (X<sp>Y))\n"},
      {"pic\n1\nA\nn\nn\ny\nthin\n", "zenkett: 'thin' is not a number (Line thickness (pts) for pen #1?)\n"},
  };
  const std::string report = " Runtime error 106: invalid numeric format\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    const ScratchFolder folder;
    folder.Write("A.PLT", "IN;SP1;PU0,0;PD400,400;");
    const ApartRun run = RunApart(folder, ZENKETT_PATH, {}, c.answers);
    EXPECT_EQ(run.result.exitCode, 106);
    EXPECT_EQ(run.errors, std::string(c.line) + "zenkett: runtime error 106: invalid numeric format\n");
    const std::string& out = run.result.output;
    ASSERT_GE(out.size(), report.size());
    EXPECT_EQ(out.substr(out.size() - report.size()), report) << out;
    EXPECT_EQ(out.find("is not a number"), std::string::npos) << out;
  }
}

// A console that cannot be written: the error's number is the exit code,
// and the line on standard error says what failed.
struct WriteFailureCase {
  const char* name;
  const char* path;
  std::vector<std::string> arguments;
  const char* answers;
  OutputTo output;
  int error;
};

void PrintTo(const WriteFailureCase& c, std::ostream* out) { *out << c.name; }

class FailedConsoleWrite : public ::testing::TestWithParam<WriteFailureCase> {};

TEST_P(FailedConsoleWrite, EndsTheRunWithTheSystemsError) {
  const WriteFailureCase& c = GetParam();
  const ScratchFolder folder;
  const ApartRun run = RunApart(folder, c.path, c.arguments, c.answers, c.output);
  ASSERT_TRUE(run.result.exited) << "ended by signal " << run.result.signal;
  EXPECT_FALSE(run.result.timedOut);
  EXPECT_EQ(run.result.exitCode, c.error);
  const std::string command = std::string(c.path).substr(std::string(c.path).rfind('/') + 1);
  EXPECT_EQ(run.errors, command + ": runtime error " + std::to_string(c.error) + " writing standard output: " +
                            std::strerror(c.error) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cli, FailedConsoleWrite,
    ::testing::Values(
        // The banner fails when the first answer is awaited.
        WriteFailureCase{"ZenkettOnAFullDevice", ZENKETT_PATH, {}, "out\n0\n", OutputTo::FullDevice, ENOSPC},
        WriteFailureCase{"TrindlexIntoAClosedPipe", TRINDLEX_PATH, {}, "0\n", OutputTo::ClosedPipe, EPIPE},
        // Short output that is still buffered when the program ends.
        WriteFailureCase{"HelpOnAFullDevice", MIRTAN_PATH, {"--help"}, "", OutputTo::FullDevice, ENOSPC},
        WriteFailureCase{"UsageLinesIntoAClosedPipe", STRELKO_PATH, {"/?"}, "", OutputTo::ClosedPipe, EPIPE},
        WriteFailureCase{"ViewerUsageOnAFullDevice", MIRTAN_PATH, {}, "", OutputTo::FullDevice, ENOSPC}));

// A program writing its page to standard output for a reader that has gone
// (a pipe into head that has read enough) ends with the system's error for
// that output, as a failed console write does, and keeps its run log: no
// end by SIGPIPE with the log left behind as a hidden temporary.
struct ClosedOutputCase {
  const char* name;
  const char* path;
  const char* log;
};

void PrintTo(const ClosedOutputCase& c, std::ostream* out) { *out << c.name; }

class OutputIntoAClosedPipe : public ::testing::TestWithParam<ClosedOutputCase> {};

TEST_P(OutputIntoAClosedPipe, EndsWithTheErrorAndKeepsTheLog) {
  const ClosedOutputCase& c = GetParam();
  const ScratchFolder folder;
  folder.Write("P.PLT", "IN;SP1;PU0,0;PD4000,0,4000,3000,0,3000,0,0;SP0;");
  const ApartRun run = RunApart(folder, c.path, {"-o", "-", "P.PLT"}, "", OutputTo::ClosedPipe);
  ASSERT_TRUE(run.result.exited) << "ended by signal " << run.result.signal;
  EXPECT_EQ(run.result.exitCode, EPIPE);
  const std::string command = std::string(c.path).substr(std::string(c.path).rfind('/') + 1);
  EXPECT_EQ(run.errors, command + ": runtime error " + std::to_string(EPIPE) + " on '-': " + std::strerror(EPIPE) + "\n");
  EXPECT_TRUE(folder.Exists(c.log));
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    EXPECT_NE(entry.path().filename().string()[0], '.') << "left behind: " << entry.path().filename();
}

INSTANTIATE_TEST_SUITE_P(Cli, OutputIntoAClosedPipe,
                         ::testing::Values(ClosedOutputCase{"Trindlex", TRINDLEX_PATH, "Trindle.LOG"},
                                           ClosedOutputCase{"Strelkos", STRELKOS_PATH, "STRELKOS.LOG"},
                                           ClosedOutputCase{"Strelko", STRELKO_PATH, "STRELKO.LOG"},
                                           ClosedOutputCase{"Zenkett", ZENKETT_PATH, "zenkett.LOG"}),
                         [](const ::testing::TestParamInfo<ClosedOutputCase>& test) { return test.param.name; });

TEST(ConsoleWrite, ARunThatWritesEverythingEndsWithZeroAndSaysNothingOnStandardError) {
  const ScratchFolder folder;
  const ApartRun run = RunApart(folder, STRELKOS_PATH, {}, "0\n");
  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_EQ(run.result.output, std::string(StrelkosBanner) + JobQuestion + "Log in STRELKOS.LOG\n");
  EXPECT_EQ(run.errors, "");
}

// The viewer on a small plot in `folder`, its standard input a pipe that
// stays open until the test closes it.
RunningChild StartViewerOnOpenPipe(const ScratchFolder& folder) {
  folder.Write("A.PLT", "IN;SP1;PU0,0;PD10300,7650;");
  ChildOptions options;
  options.arguments = {MIRTAN_PATH, "A"};
  options.workDir = folder.path();
  options.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
  options.input = ChildInput::OpenEmpty;
  return StartChild(options);
}

// The viewer has drawn its plot and waits for its key; the pipe then ends
// without a key.
TEST(ViewerKeyWait, TheEndOfThePipeEndsTheView) {
  const ScratchFolder folder;
  RunningChild child = StartViewerOnOpenPipe(folder);
  ASSERT_GT(child.pid, 0);
  // Long enough for a tiny plot to be drawn: the wait has begun.
  ::usleep(500 * 1000);
  EXPECT_TRUE(ChildRunning(child)) << "the view ended before its key";
  CloseChildInput(child);
  const ChildResult result = WaitChild(child, 30);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, "");
}

TEST(ViewerKeyWait, AKeyFromThePipeStillEndsTheView) {
  const ScratchFolder folder;
  RunningChild child = StartViewerOnOpenPipe(folder);
  ASSERT_GT(child.pid, 0);
  ::usleep(300 * 1000);
  ASSERT_TRUE(SendChildInput(child, "k"));
  const ChildResult result = WaitChild(child, 30);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, "");
  CloseChildInput(child);
}

}  // namespace
