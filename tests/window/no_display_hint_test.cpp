// Without a display and without a terminal picture the screen lives in
// memory: a person at the terminal is told so on standard error, once, with
// the way on; a standard error that is no terminal gets nothing, and neither
// does a terminal that shows the picture.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/e2e/pty_tools.h"
#include "tests/support/child_runner.h"
#include "tests/support/scratch_folder.h"

namespace {

const std::string ViewerHint =
    "mirtan: no display: the plot is drawn in memory only and not shown; press a key to end\n";
const std::string PreviewHint =
    "zenkett: no display: the preview is drawn in memory only and not shown; press Enter to go on\n";

// The terminal turns a line end into CR LF.
std::string AsTerminalShowsIt(std::string line) {
  line.insert(line.size() - 1, "\r");
  return line;
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class NoDisplayHint : public ::testing::Test {
 protected:
  void SetUp() override { dir_.Write("VIEW.PLT", "SP1;PU0,0;PD10300,7650;"); }
  void TearDown() override { Close(child_); }
  bool Type(const std::string& text) {
    return ::write(child_.master, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }
  bool Shows(const std::string& text, std::size_t from = 0) {
    return ReadUntil(child_, [&](const std::string& out) { return out.find(text, from) != std::string::npos; }, 30);
  }
  // Types `line` and waits until the output after it holds `next`.
  bool Answer(const std::string& line, const std::string& next) {
    const std::size_t from = child_.output.size();
    return Type(line) && Shows(next, from);
  }
  ScratchFolder dir_;
  PtyChild child_;
};

// In a terminal the line on standard error names the way on; the view
// still ends on its key with exit code 0.
TEST_F(NoDisplayHint, ViewerTellsTheTerminalThatNothingIsShown) {
  child_ = StartOnTerminal({MIRTAN_PATH, "VIEW"}, dir_.path(), {{"PLOT_TERMINAL_SCREEN", "none"}}, false);
  ASSERT_GT(child_.pid, 0);
  ASSERT_TRUE(Shows(AsTerminalShowsIt(ViewerHint))) << child_.output;
  ASSERT_TRUE(Type(" "));
  ASSERT_TRUE(WaitForEnd(child_, 30)) << child_.output;
  EXPECT_TRUE(WIFEXITED(child_.status) && WEXITSTATUS(child_.status) == 0);
  EXPECT_EQ(Count(child_.output, "no display"), 1) << child_.output;
}

// Two previews, one line: it comes with the first preview, not before.
TEST_F(NoDisplayHint, PreviewHintComesOnceAtTheFirstPreview) {
  dir_.Write("A.PLT", "SP1;PU0,0;PD4000,3000;");
  child_ = StartOnTerminal({ZENKETT_PATH}, dir_.path(), {{"PLOT_TERMINAL_SCREEN", "none"}}, false);
  ASSERT_GT(child_.pid, 0);
  ASSERT_TRUE(Shows("Output filespec?"));
  ASSERT_TRUE(Answer("OUT\r", "(Enter <0> to stop):"));
  ASSERT_TRUE(Answer("1\r", "FileSpec #1?"));
  ASSERT_TRUE(Answer("A\r", "change any of these? (Y/N)"));
  ASSERT_TRUE(Answer("n\r", "preview? (Y/N)"));
  EXPECT_FALSE(Has(child_.output, "no display")) << "a hint before any preview";
  ASSERT_TRUE(Answer("y\r", AsTerminalShowsIt(PreviewHint))) << child_.output;
  ASSERT_TRUE(Answer("\r", "change any of these? (Y/N)"));
  ASSERT_TRUE(Answer("n\r", "preview? (Y/N)"));
  ASSERT_TRUE(Type("y\r"));  // the second preview: no line this time
  ASSERT_TRUE(Answer("\r", "change any of these? (Y/N)"));
  ASSERT_TRUE(Answer("n\r", "preview? (Y/N)"));
  ASSERT_TRUE(Answer("n\r", "output? (Y/N)"));
  ASSERT_TRUE(Answer("n\r", "(Enter <0> to stop):"));
  ASSERT_TRUE(Type("0\r"));
  ASSERT_TRUE(WaitForEnd(child_, 30)) << child_.output;
  EXPECT_TRUE(WIFEXITED(child_.status) && WEXITSTATUS(child_.status) == 0);
  EXPECT_EQ(Count(child_.output, "no display"), 1) << child_.output;
  EXPECT_EQ(Count(child_.output, "press Enter to go on"), 1);
}

// The terminal shows the screen as a picture: something is shown, no hint.
TEST_F(NoDisplayHint, NoHintWhenTheTerminalShowsThePicture) {
  if (!TERMINAL_PICTURE) GTEST_SKIP() << "built without libchafa";
  child_ = StartOnTerminal({MIRTAN_PATH, "VIEW"}, dir_.path(), {{"PLOT_TERMINAL_SCREEN", "symbols"}}, false);
  ASSERT_GT(child_.pid, 0);
  ASSERT_TRUE(Shows("\033[")) << "no picture";
  ASSERT_TRUE(Type(" "));
  ASSERT_TRUE(WaitForEnd(child_, 30)) << child_.output;
  EXPECT_FALSE(Has(child_.output, "no display")) << child_.output;
}

// Standard error on a pipe (standard input still the terminal) or in a
// file: scripted runs keep their bytes, nothing is added.
TEST_F(NoDisplayHint, NothingAddedWhenStandardErrorIsNoTerminal) {
  child_ = StartOnTerminal({MIRTAN_PATH, "VIEW"}, dir_.path(), {{"PLOT_TERMINAL_SCREEN", "none"}}, true);
  ASSERT_GT(child_.pid, 0);
  ::usleep(300000);
  ASSERT_TRUE(Type(" "));
  ASSERT_TRUE(WaitForEnd(child_, 30)) << child_.output;
  EXPECT_EQ(child_.output, "") << "the view writes nothing of its own";

  ScratchFolder folder;
  folder.Write("A.PLT", "SP1;PU0,0;PD4000,3000;");
  const ChildResult run = RunProgramIn(folder, ZENKETT_PATH, "OUT\n1\nA\nn\ny\n\nn\nn\nn\n0\n");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("no display"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Output in OUT.MF"), std::string::npos) << run.output;
}

}  // namespace
