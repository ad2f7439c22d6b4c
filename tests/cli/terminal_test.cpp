// The real programs on a pseudo-terminal: a program started as a background
// job leaves the terminal's modes alone (it stops only to read, as any
// background reader of the terminal does, and goes on when brought to the
// foreground), and answers typed at the terminal are edited: the cursor keys
// move in the line, Up recalls an earlier answer, Tab completes a file name.
#include <signal.h>
#include <termios.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/e2e/pty_tools.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr double Deadline = 30.0;

class OnTerminal : public ::testing::Test {
 protected:
  void TearDown() override { Close(child_); }
  void Type(const std::string& keys) { ASSERT_EQ(::write(child_.master, keys.data(), keys.size()), ssize_t(keys.size())); }
  bool WaitFor(const std::string& text) {
    return ReadUntil(child_, [&](const std::string& out) { return Has(out, text); }, Deadline);
  }
  // Types the keys once the prompt has appeared on the terminal.
  void Answer(const std::string& prompt, const std::string& keys) {
    ASSERT_TRUE(WaitFor(prompt)) << "no prompt \"" << prompt << "\" in: " << child_.output;
    child_.output.clear();
    Type(keys);
  }
  ScratchFolder dir_;
  PtyChild child_;
};

// Runs `arguments` in a process group of its own, as a job-control shell
// runs a job: a background job (`program &`), or the foreground job. Each
// time the job stops, writes "stopped N" (N the signal), puts the terminal
// back into the modes it had at the start, as a shell does, makes the job
// the foreground job, continues it and writes "foreground". At its end:
// "exit N" or "signal N".
void RunAsJob(const std::vector<std::string>& arguments, bool foreground) {
  ::signal(SIGTTOU, SIG_IGN);
  termios shellModes{};
  ::tcgetattr(0, &shellModes);
  const pid_t job = ::fork();
  if (job == 0) {
    ::signal(SIGTTOU, SIG_DFL);
    ::setpgid(0, 0);
    // A foreground job starts once it owns the terminal.
    for (int i = 0; foreground && ::tcgetpgrp(0) != ::getpid() && i < 1000; ++i) ::usleep(1000);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::setpgid(job, job);
  if (foreground) ::tcsetpgrp(0, job);
  int status = 0;
  for (;;) {
    if (::waitpid(job, &status, WUNTRACED) != job) return;
    if (!WIFSTOPPED(status)) break;
    std::printf("stopped %d\n", WSTOPSIG(status));
    ::tcsetattr(0, TCSANOW, &shellModes);
    ::tcsetpgrp(0, job);
    ::kill(-job, SIGCONT);
    std::printf("foreground\n");
    std::fflush(stdout);
  }
  ::tcsetpgrp(0, ::getpgrp());
  if (WIFEXITED(status)) std::printf("exit %d\n", WEXITSTATUS(status));
  if (WIFSIGNALED(status)) std::printf("signal %d\n", WTERMSIG(status));
}

TEST_F(OnTerminal, TheViewerInTheBackgroundChangesNoModesAndStopsOnlyToReadItsKey) {
  dir_.Write("A.PLT", "IN;SP1;PU0,0;PD10300,7650;");
  child_ = StartCodeOnTerminal(dir_.path(), {}, false, [] { RunAsJob({MIRTAN_PATH, "A"}, false); });
  ASSERT_GT(child_.pid, 0);
  // A mode change in the background stops the job with SIGTTOU; reading
  // the terminal stops it with SIGTTIN.
  ASSERT_TRUE(WaitFor("stopped ")) << child_.output;
  EXPECT_TRUE(Has(child_.output, "stopped " + std::to_string(SIGTTIN))) << child_.output;
  ASSERT_TRUE(WaitFor("foreground")) << child_.output;
  Type("k");
  ASSERT_TRUE(WaitFor("exit ")) << child_.output;
  EXPECT_TRUE(Has(child_.output, "exit 0")) << child_.output;
  EXPECT_TRUE(TerminalIsCooked(child_.slave));
}

TEST_F(OnTerminal, AComposingProgramInTheBackgroundWaitsForItsFirstAnswerUntilBroughtForward) {
  child_ = StartCodeOnTerminal(dir_.path(), {}, false, [] { RunAsJob({ZENKETT_PATH}, false); });
  ASSERT_GT(child_.pid, 0);
  ASSERT_TRUE(WaitFor("stopped ")) << child_.output;
  EXPECT_TRUE(Has(child_.output, "stopped " + std::to_string(SIGTTIN))) << child_.output;
  ASSERT_TRUE(WaitFor("foreground")) << child_.output;
  Type("out\r");
  ASSERT_TRUE(WaitFor("(Enter <0> to stop): ")) << child_.output;
  Type("0\r");
  ASSERT_TRUE(WaitFor("exit ")) << child_.output;
  EXPECT_TRUE(Has(child_.output, "exit 0")) << child_.output;
  EXPECT_TRUE(dir_.Exists("out.MF"));
  EXPECT_TRUE(TerminalIsCooked(child_.slave));
}

// Polls the terminal's modes until `cooked` says what they are.
bool WaitForModes(const PtyChild& child, bool cooked) {
  for (int i = 0; i < 3000; ++i) {
    if (TerminalIsCooked(child.slave) == cooked) return true;
    ::usleep(10 * 1000);
  }
  return false;
}

TEST_F(OnTerminal, TheViewerStoppedWithCtrlZReadsSingleKeysAgainWhenContinued) {
  dir_.Write("A.PLT", "IN;SP1;PU0,0;PD10300,7650;");
  // No picture in the terminal: the key wait then blocks on the terminal
  // alone, with no redraws that would look at it again.
  child_ = StartCodeOnTerminal(dir_.path(), {{"PLOT_TERMINAL_SCREEN", "none"}}, false,
                               [] { RunAsJob({MIRTAN_PATH, "A"}, true); });
  ASSERT_GT(child_.pid, 0);
  // The view waits for its key in keys mode; Ctrl-Z stops it, and the
  // "shell" gives the terminal its usual modes back.
  ASSERT_TRUE(WaitForModes(child_, false)) << child_.output;
  Type("\032");
  ASSERT_TRUE(WaitFor("foreground")) << child_.output;
  EXPECT_TRUE(Has(child_.output, "stopped " + std::to_string(SIGTSTP))) << child_.output;
  // Continued, it sets keys mode again: one key without Enter ends it.
  ASSERT_TRUE(WaitForModes(child_, false)) << "keys mode was not set again: " << child_.output;
  Type("k");
  ASSERT_TRUE(WaitFor("exit ")) << child_.output;
  EXPECT_TRUE(Has(child_.output, "exit 0")) << child_.output;
  EXPECT_TRUE(TerminalIsCooked(child_.slave));
}

class LineEditing : public OnTerminal {
 protected:
  void SetUp() override {
    if (!LINE_EDITOR) GTEST_SKIP() << "built without libedit";
  }
};

constexpr char Left[] = "\033[D";
constexpr char Up[] = "\033[A";

TEST_F(LineEditing, CursorEditsHistoryAndFileNameCompletionMakeTheAnswers) {
  dir_.Write("lines.plt", "IN;SP1;PU0,0;PD400,400;");
  dir_.Write("other.PLT", "IN;");
  child_ = StartOnTerminal({STRELKOS_PATH}, dir_.path(), {}, false);
  ASSERT_GT(child_.pid, 0);
  Answer("(Enter <0> to stop): ", "1\r");
  // Tab completes the only name that starts so; the answer opens it.
  Answer("FileSpec #1? (.PLT) ", "lin\t\r");
  Answer("Do you want to change any of these? (Y/N) ", "y\r");
  // "25", the cursor one place left, "0" put in before the "5": 205.
  Answer("Percentage of full-size? ", std::string("25") + Left + "0\r");
  // Up brings back the answer before: 205 again.
  Answer("Angle of rotation in degrees? (CCW) ", std::string(Up) + "\r");
  Answer("Position of origin in cm? (X<sp>Y) ", "1 2\r");
  ASSERT_TRUE(WaitFor("Do you want to change any of these? (Y/N) ")) << child_.output;
  const std::string review = child_.output;
  EXPECT_TRUE(Has(review, "Scaling factor =  205.0%")) << review;
  EXPECT_TRUE(Has(review, "Angle of rotation = 205.000 degrees")) << review;
  EXPECT_TRUE(Has(review, "Position of origin = ( 1.00, 2.00) cm")) << review;
  Type("n\r");
  Answer("Do you want PCL output? (Y/N) ", "n\r");
  Answer("Do you want HP-GL output? (Y/N) ", "n\r");
  Answer("(Enter <0> to stop): ", "0\r");
  ASSERT_TRUE(WaitForEnd(child_, Deadline));
  ASSERT_TRUE(WIFEXITED(child_.status));
  EXPECT_EQ(WEXITSTATUS(child_.status), 0);
  EXPECT_TRUE(Has(dir_.Read("STRELKOS.LOG"), "lines.plt\r\n")) << dir_.Read("STRELKOS.LOG");
  EXPECT_TRUE(TerminalIsCooked(child_.slave));
}

TEST_F(LineEditing, TheFirstAnswerOfTheConverterIsEditedToo) {
  child_ = StartOnTerminal({ZENKETT_PATH}, dir_.path(), {}, false);
  ASSERT_GT(child_.pid, 0);
  Answer("Output filespec? [.MF] ", std::string("ot") + Left + "u\r");
  Answer("(Enter <0> to stop): ", "0\r");
  ASSERT_TRUE(WaitForEnd(child_, Deadline));
  EXPECT_EQ(WEXITSTATUS(child_.status), 0);
  EXPECT_TRUE(dir_.Exists("out.MF"));
  EXPECT_TRUE(Has(child_.output, "Log in out.LOG")) << child_.output;
}

TEST_F(LineEditing, TabListsTheNamesWhenSeveralMatch) {
  dir_.Write("plot-a.plt", "IN;");
  dir_.Write("plot-b.plt", "IN;");
  child_ = StartOnTerminal({STRELKOS_PATH}, dir_.path(), {}, false);
  ASSERT_GT(child_.pid, 0);
  Answer("(Enter <0> to stop): ", "1\r");
  // "p" completes to the common "plot-", a second Tab lists both; then "b".
  Answer("FileSpec #1? (.PLT) ", "p\t");
  // The editor writes only what changed on the row: "lot-" after the "p".
  ASSERT_TRUE(WaitFor("lot-")) << child_.output;
  Type("\t");
  ASSERT_TRUE(WaitFor("plot-a.plt  plot-b.plt")) << child_.output;
  Type("b\t\r");
  Answer("Do you want to change any of these? (Y/N) ", "n\r");
  Answer("Do you want PCL output? (Y/N) ", "n\r");
  Answer("Do you want HP-GL output? (Y/N) ", "n\r");
  Answer("(Enter <0> to stop): ", "0\r");
  ASSERT_TRUE(WaitForEnd(child_, Deadline));
  EXPECT_EQ(WEXITSTATUS(child_.status), 0);
  EXPECT_TRUE(Has(dir_.Read("STRELKOS.LOG"), "plot-b.plt\r\n")) << dir_.Read("STRELKOS.LOG");
}

// A malformed number typed at the terminal is refused with the bell and the
// question comes again; standard error names what was typed. The answers
// after it go on as if only the good one had been typed.
TEST_F(LineEditing, AMalformedNumberIsRefusedAndAskedAgain) {
  dir_.Write("A.PLT", "IN;SP1;PU0,0;PD400,400;");
  child_ = StartOnTerminal({ZENKETT_PATH}, dir_.path(), {}, false);
  ASSERT_GT(child_.pid, 0);
  Answer("Output filespec? [.MF] ", "pic\r");
  Answer("(Enter <0> to stop): ", "1\r");
  Answer("FileSpec #1? (.PLT) ", "A\r");
  Answer("Do you want to change any of these? (Y/N) ", "y\r");
  Answer("Percentage of full-size?  ", "5O\r");
  // The refusal, and the question once more after it.
  const std::string line = "zenkett: '5O' is not a number (Percentage of full-size?)";
  ASSERT_TRUE(ReadUntil(
      child_,
      [&](const std::string& out) {
        const std::size_t at = out.find(line);
        return at != std::string::npos && out.find("Percentage of full-size?  ", at) != std::string::npos;
      },
      Deadline))
      << child_.output;
  const std::string refusal = child_.output;
  EXPECT_TRUE(Has(refusal, "\a")) << refusal;
  EXPECT_FALSE(Has(refusal, "Runtime error")) << refusal;
  EXPECT_FALSE(Has(refusal, "Angle of rotation")) << refusal;
  child_.output.clear();
  // Twice: a second mistake is refused as the first was.
  Type("x50\r");
  ASSERT_TRUE(WaitFor("zenkett: 'x50' is not a number (Percentage of full-size?)")) << child_.output;
  Answer("Percentage of full-size?  ", "50\r");
  // An angle whose radians overflow leaves no page: refused and asked again.
  Answer("Angle of rotation in degrees? (CCW) ", "1e308\r");
  const std::string noPage = "zenkett: the answer leaves no page that can be drawn (Angle of rotation in degrees? (CCW))";
  ASSERT_TRUE(ReadUntil(
      child_,
      [&](const std::string& out) {
        const std::size_t at = out.find(noPage);
        return at != std::string::npos && out.find("Angle of rotation in degrees? (CCW) ", at) != std::string::npos;
      },
      Deadline))
      << child_.output;
  child_.output.clear();
  Type("0\r");
  Answer("Position of origin in cm? (X<sp>Y) ", "1 2\r");
  // A preview (drawn in memory here) shows the placement again after it.
  Answer("Do you want a preview? (Y/N) ", "y\r");
  Type("\r");
  ASSERT_TRUE(WaitFor("Do you want to change any of these? (Y/N) ")) << child_.output;
  EXPECT_TRUE(Has(child_.output, "Scaling factor =   50.0%")) << child_.output;
  Type("n\r");
  Answer("Do you want a preview? (Y/N) ", "n\r");
  Answer("Do you want MFPIC output? (Y/N) ", "n\r");
  Answer("(Enter <0> to stop): ", "0\r");
  ASSERT_TRUE(WaitForEnd(child_, Deadline));
  ASSERT_TRUE(WIFEXITED(child_.status));
  EXPECT_EQ(WEXITSTATUS(child_.status), 0);
  EXPECT_TRUE(TerminalIsCooked(child_.slave));
}

TEST_F(OnTerminal, CtrlCDuringAnAnswerLeavesTheTerminalInItsUsualModes) {
  child_ = StartOnTerminal({ZENKETT_PATH}, dir_.path(), {}, false);
  ASSERT_GT(child_.pid, 0);
  Answer("Output filespec? [.MF] ", "half");
  ASSERT_TRUE(WaitFor("half")) << child_.output;
  Type("\003");
  ASSERT_TRUE(WaitForEnd(child_, Deadline));
  ASSERT_TRUE(WIFSIGNALED(child_.status));
  EXPECT_EQ(WTERMSIG(child_.status), SIGINT);
  EXPECT_TRUE(TerminalIsCooked(child_.slave));
}

TEST_F(OnTerminal, SingleKeysAreReadRawBetweenLineAnswers) {
  dir_.Write("A.PLT", "IN;SP1;PU0,0;PD400,400;");
  child_ = StartOnTerminal({TRINDLEX_PATH}, dir_.path(), {}, false);
  ASSERT_GT(child_.pid, 0);
  Answer("(Enter <0> to stop): ", "1\r");
  Answer("FileSpec #1? (.PLT) ", "A\r");
  Answer("Do you want to change any of these? (Y/N) ", "n\r");
  Answer("Do you want a preview? (Y/N) ", "n\r");
  Answer("Do you want PCL output? (Y/N) ", "y\r");
  Answer("Do you want HP-GL output? (Y/N) ", "n\r");
  Answer("Output filespec or device for PCL? ", "out.pcl\r");
  Answer("Absolute page coords [A] or Relative (R)? ", "a\r");
  // The pen dialog takes single keys, without Enter.
  Answer("Thickness? (1..9)  ", "3");
  Answer("Color? ", "r");
  Answer("(Enter <0> to stop): ", "0\r");
  ASSERT_TRUE(WaitForEnd(child_, Deadline));
  ASSERT_TRUE(WIFEXITED(child_.status));
  EXPECT_EQ(WEXITSTATUS(child_.status), 0);
  const std::string log = dir_.Read("Trindle.LOG");
  const std::size_t pen = log.find("Pen # 1 ==>  3");
  ASSERT_NE(pen, std::string::npos) << log;
  const std::string penLine = log.substr(pen, log.find("\r\n", pen) - pen);
  EXPECT_EQ(penLine.back(), 'R') << penLine;
  EXPECT_TRUE(dir_.Exists("out.pcl"));
  EXPECT_TRUE(TerminalIsCooked(child_.slave));
}

}  // namespace
