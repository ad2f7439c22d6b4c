// A composing program's preview on a pseudo-terminal with no display: the
// page is shown in the terminal once the preview is asked for, and after
// the Enter that ends it the dialog goes on below the picture, never drawn
// over again. Zenkett stands for the programs that share the job dialog.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/pty_tools.h"
#include "tests/support/scratch_folder.h"

namespace {

class PreviewOnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TERMINAL_PICTURE) GTEST_SKIP() << "built without libchafa";
    dir_.Write("A.PLT", "SP1;PU0,0;PD4000,0,4000,3000,0,3000,0,0;SP2;PD4000,3000;PU;");
  }
  void TearDown() override { Close(child_); }
  // Types `line` and waits until the output holds `next`.
  bool Answer(const std::string& line, const std::string& next) {
    const std::size_t from = child_.output.size();
    if (::write(child_.master, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return false;
    return ReadUntil(child_, [&](const std::string& out) { return out.find(next, from) != std::string::npos; }, 30);
  }
  ScratchFolder dir_;
  PtyChild child_;
};

TEST_F(PreviewOnTerminal, ZenkettShowsThePageAndTheDialogGoesOnBelowIt) {
  child_ = StartOnTerminal({ZENKETT_PATH}, dir_.path(), {{"PLOT_TERMINAL_SCREEN", "symbols"}}, false);
  ASSERT_GT(child_.pid, 0);
  ASSERT_TRUE(ReadUntil(child_, [](const std::string& out) { return Has(out, "Output filespec?"); }, 30));
  // Nothing is drawn before the preview, though graphics are set up.
  EXPECT_FALSE(Has(child_.output, "\033[H")) << "a picture before the preview";
  ASSERT_TRUE(Answer("OUT\r", "(Enter <0> to stop):"));
  ASSERT_TRUE(Answer("1\r", "FileSpec #1?"));
  ASSERT_TRUE(Answer("A\r", "(Y/N)"));
  ASSERT_TRUE(Answer("n\r", "preview? (Y/N)"));
  EXPECT_FALSE(Has(child_.output, "\033[H")) << "a picture before the preview";
  // 100 x 40 cells: the picture takes 38 rows, the cursor waits on row 39.
  ASSERT_TRUE(Answer("y\r", "\033[39;1H")) << "no picture for the preview: " << child_.output;
  const std::size_t picture = child_.output.rfind("\033[H");
  ASSERT_NE(picture, std::string::npos);
  EXPECT_TRUE(Has(child_.output.substr(picture), "38;2;")) << "the picture has no colours";
  // The line below the picture says how the preview ends (written right
  // after the picture: wait for it).
  const std::string caption = "\033[39;1HPreview: press Enter to continue\033[K\033[40;1H";
  EXPECT_TRUE(ReadUntil(
      child_, [&](const std::string& out) { return out.find(caption, picture) != std::string::npos; }, 30))
      << "no caption below the picture";
  ASSERT_TRUE(Answer("\r", "For FileSpec #1:"));
  const std::size_t dialog = child_.output.rfind("For FileSpec #1:");
  EXPECT_LT(child_.output.rfind("\033[39;1H"), dialog) << "the dialog is not below the picture";
  ASSERT_TRUE(Answer("n\r", "preview? (Y/N)"));
  ASSERT_TRUE(Answer("n\r", "(Y/N)"));
  const std::size_t after = child_.output.size();
  ASSERT_TRUE(Answer("n\r", "(Enter <0> to stop):"));  // MFPIC output?
  ASSERT_EQ(::write(child_.master, "0\r", 2), 2);
  ASSERT_TRUE(WaitForEnd(child_, 30)) << child_.output.substr(after);
  // No picture drew over the dialog after the preview.
  EXPECT_EQ(child_.output.find("\033[H", dialog), std::string::npos);
  EXPECT_TRUE(WIFEXITED(child_.status) && WEXITSTATUS(child_.status) == 0) << child_.output.substr(after);
  EXPECT_TRUE(TerminalIsCooked(child_.slave));
}

}  // namespace
