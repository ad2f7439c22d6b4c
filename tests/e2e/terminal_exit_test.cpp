// The graphics screen shown on a pseudo-terminal, in a forked copy of the
// test, and the ways a program ends: a run-time error report stands below
// the picture and the terminal gets its colours and cursor back; text
// written while the picture is up comes below it too.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/runtime_error.h"
#include "platform/terminal_screen.h"
#include "tests/e2e/pty_tools.h"
#include "tests/support/scratch_folder.h"

namespace {

class TerminalExit : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TerminalPictureSupported()) GTEST_SKIP() << "built without libchafa";
  }
  void TearDown() override { Close(child_); }
  ScratchFolder dir_;
  PtyChild child_;
};

void DrawAndShow() {
  GraphicsInit(AdapterEgaVga, ModeVgaHigh, "");
  GraphicsSetColour(14);
  GraphicsLine(0, 0, 639, 479);
  GraphicsPumpEvents();  // a wait: the picture is shown now
}

TEST_F(TerminalExit, ARunTimeErrorIsReportedBelowThePictureAndTheTerminalIsReset) {
  child_ = StartCodeOnTerminal(dir_.path(), {{"PLOT_TERMINAL_SCREEN", "symbols"}}, false, [] {
    DrawAndShow();
    RunTimeError(InvalidNumericFormat, "invalid numeric format");
  });
  ASSERT_GT(child_.pid, 0);
  ASSERT_TRUE(WaitForEnd(child_, 30));
  ASSERT_TRUE(WIFEXITED(child_.status));
  EXPECT_EQ(WEXITSTATUS(child_.status), InvalidNumericFormat);
  const std::string& out = child_.output;
  const std::size_t picture = out.find("38;2;255;255;85m");  // colour 14
  const std::size_t below = out.find("\033[39;1H");              // 38 rows in 100 x 40 cells
  const std::size_t report = out.find("Runtime error 106: invalid numeric format");
  ASSERT_NE(picture, std::string::npos);
  ASSERT_NE(below, std::string::npos);
  ASSERT_NE(report, std::string::npos);
  EXPECT_LT(picture, below);
  EXPECT_LT(below, report);
  // After the report: colours reset and the cursor shown, nothing drawn.
  const std::string after = out.substr(report);
  EXPECT_NE(after.find("\033[0m\033[?25h"), std::string::npos);
  EXPECT_EQ(after.find("\033[H"), std::string::npos);
}

TEST_F(TerminalExit, TextModeLeavesThePictureAndTheTextGoesOnBelowIt) {
  child_ = StartCodeOnTerminal(dir_.path(), {{"PLOT_TERMINAL_SCREEN", "symbols"}}, false, [] {
    DrawAndShow();
    GraphicsLine(0, 479, 639, 0);  // drawn, not shown yet: text mode shows it first
    GraphicsTextMode();
    ConsoleWriteLine("next question");
    GraphicsClose();
  });
  ASSERT_GT(child_.pid, 0);
  ASSERT_TRUE(WaitForEnd(child_, 30));
  ASSERT_TRUE(WIFEXITED(child_.status));
  EXPECT_EQ(WEXITSTATUS(child_.status), 0);
  const std::string& out = child_.output;
  const std::size_t text = out.find("next question");
  ASSERT_NE(text, std::string::npos);
  // Two pictures: the first line, then both; the text after the last.
  const std::size_t first = out.find("\033[H");
  ASSERT_NE(first, std::string::npos);
  const std::size_t last = out.rfind("\033[H");
  EXPECT_GT(last, first) << "the second line was not shown before text mode";
  EXPECT_LT(out.rfind("\033[39;1H"), text);
  EXPECT_EQ(out.find("\033[H", text), std::string::npos);
}

TEST_F(TerminalExit, ABlankScreenIsNeverShown) {
  child_ = StartCodeOnTerminal(dir_.path(), {{"PLOT_TERMINAL_SCREEN", "symbols"}}, false, [] {
    GraphicsInit(AdapterEgaVga, ModeVgaHigh, "");
    GraphicsSetBackground(0);
    GraphicsPumpEvents();
    GraphicsTextMode();
    ConsoleWriteLine("only text");
    GraphicsClose();
  });
  ASSERT_GT(child_.pid, 0);
  ASSERT_TRUE(WaitForEnd(child_, 30));
  EXPECT_EQ(child_.output.find('\033'), std::string::npos) << child_.output;
  EXPECT_NE(child_.output.find("only text"), std::string::npos);
}

}  // namespace
