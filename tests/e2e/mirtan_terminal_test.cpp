// The real mirtan on a pseudo-terminal, with no display: the screen shows
// itself in the terminal (each kind forced through PLOT_TERMINAL_SCREEN), is
// fitted anew when the terminal is resized, and leaves the terminal's modes
// as they were after a key and after Ctrl-C. With standard output on a pipe
// not one escape sequence is written.
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/e2e/pty_tools.h"
#include "tests/support/scratch_folder.h"

namespace {

// Pen 2 shows in colour 14 (FFFF55), the diagonal before it in colour 15.
constexpr const char* Plot = "PU0,0;PD10300,7650;SP2;PU0,7650;PD10300,0;";

// After the last hidden cursor the cursor is shown again.
bool CursorShownAtTheEnd(const std::string& output) {
  const std::size_t hidden = output.rfind("\033[?25l");
  return hidden == std::string::npos || output.find("\033[?25h", hidden) != std::string::npos;
}

struct KindCase {
  const char* kind;
  const char* marker;  // what the picture of this kind must contain
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.kind; }

// Colour 14 in direct colour; the sixel, kitty and iTerm2 image
// introducers.
const KindCase KindCases[] = {
    {"symbols", "38;2;255;255;85m"},
    {"sixel", "\033P0;1;0q"},
    {"kitty", "\033_Ga=T,f=32,"},
    {"iterm", "\033]1337;File="},
};

class MirtanOnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TERMINAL_PICTURE) GTEST_SKIP() << "built without libchafa";
    dir_.Write("VIEW.PLT", Plot);
  }
  void TearDown() override { Close(child_); }
  ScratchFolder dir_;
  PtyChild child_;
};

class MirtanOnTerminalKind : public MirtanOnTerminal, public ::testing::WithParamInterface<KindCase> {};

TEST_P(MirtanOnTerminalKind, ShowsThePlotAndEndsOnAKeyWithTheTerminalAsBefore) {
  const KindCase& c = GetParam();
  child_ = StartOnTerminal({MIRTAN_PATH, "VIEW"}, dir_.path(), {{"PLOT_TERMINAL_SCREEN", c.kind}}, false);
  ASSERT_GT(child_.pid, 0);
  // The picture stands at the top left, the cursor on the line below it:
  // 100 x 40 cells of unknown size give 38 rows (100 columns at 4 : 3).
  ASSERT_TRUE(ReadUntil(
      child_, [&](const std::string& out) { return Has(out, c.marker) && Has(out, "\033[39;1H"); }, 30))
      << "no picture: " << child_.output.size() << " bytes";
  EXPECT_LT(child_.output.find("\033[H"), child_.output.find(c.marker));
  ASSERT_EQ(::write(child_.master, "x", 1), 1);
  ASSERT_TRUE(WaitForEnd(child_, 30));
  ASSERT_TRUE(WIFEXITED(child_.status));
  EXPECT_EQ(WEXITSTATUS(child_.status), 0);
  EXPECT_TRUE(CursorShownAtTheEnd(child_.output));
  EXPECT_TRUE(TerminalIsCooked(child_.slave));
}

INSTANTIATE_TEST_SUITE_P(Kinds, MirtanOnTerminalKind, ::testing::ValuesIn(KindCases),
                         [](const auto& test) { return std::string(test.param.kind); });

TEST_F(MirtanOnTerminal, AResizedTerminalGetsThePictureFittedAnew) {
  child_ = StartOnTerminal({MIRTAN_PATH, "VIEW"}, dir_.path(), {{"PLOT_TERMINAL_SCREEN", "symbols"}}, false);
  ASSERT_GT(child_.pid, 0);
  ASSERT_TRUE(ReadUntil(child_, [](const std::string& out) { return Has(out, "\033[39;1H"); }, 30));
  const std::size_t before = child_.output.size();
  winsize size{};
  size.ws_col = 60;
  size.ws_row = 20;
  ASSERT_EQ(::ioctl(child_.master, TIOCSWINSZ, &size), 0);
  // 19 free rows of unknown cells: 19 * 2 * 4 / 3 = 25 columns, 19 rows.
  ASSERT_TRUE(ReadUntil(
      child_, [&](const std::string& out) { return out.find("\033[20;1H", before) != std::string::npos; }, 30))
      << "no new picture after the resize";
  EXPECT_NE(child_.output.find("\033[2J", before), std::string::npos) << "the old picture was not cleared";
  ASSERT_EQ(::write(child_.master, "x", 1), 1);
  ASSERT_TRUE(WaitForEnd(child_, 30));
  EXPECT_TRUE(WIFEXITED(child_.status) && WEXITSTATUS(child_.status) == 0);
}

TEST_F(MirtanOnTerminal, CtrlCEndsTheViewWithTheTerminalAsBefore) {
  child_ = StartOnTerminal({MIRTAN_PATH, "VIEW"}, dir_.path(), {{"PLOT_TERMINAL_SCREEN", "sixel"}}, false);
  ASSERT_GT(child_.pid, 0);
  ASSERT_TRUE(ReadUntil(child_, [](const std::string& out) { return Has(out, "\033[39;1H"); }, 30));
  // The viewer waits for a key with echo off; Ctrl-C is the interrupt.
  ASSERT_TRUE(ReadUntil(child_, [&](const std::string&) { return !TerminalIsCooked(child_.slave); }, 10));
  ASSERT_EQ(::write(child_.master, "\003", 1), 1);
  ASSERT_TRUE(WaitForEnd(child_, 30));
  ASSERT_TRUE(WIFSIGNALED(child_.status));
  EXPECT_EQ(WTERMSIG(child_.status), SIGINT);
  // An image cut off is ended, colours reset and the cursor shown.
  EXPECT_TRUE(Has(child_.output, "\033\\\033[0m\033[?25h"));
  EXPECT_TRUE(TerminalIsCooked(child_.slave));
}

TEST_F(MirtanOnTerminal, NoneShowsNothing) {
  child_ = StartOnTerminal({MIRTAN_PATH, "VIEW"}, dir_.path(), {{"PLOT_TERMINAL_SCREEN", "none"}}, false);
  ASSERT_GT(child_.pid, 0);
  ReadUntil(child_, [](const std::string&) { return false; }, 1.0);
  ASSERT_EQ(::write(child_.master, "x", 1), 1);
  ASSERT_TRUE(WaitForEnd(child_, 30));
  EXPECT_TRUE(WIFEXITED(child_.status) && WEXITSTATUS(child_.status) == 0);
  EXPECT_FALSE(Has(child_.output, "\033")) << child_.output;
}

// Keys from the terminal, output into a pipe: whatever kind is asked for,
// not one escape byte.
TEST_F(MirtanOnTerminal, OutputToAPipeCarriesNoEscapeSequence) {
  for (const char* kind : {"", "symbols", "sixel", "kitty", "iterm"}) {
    SCOPED_TRACE(kind);
    child_ = StartOnTerminal({MIRTAN_PATH, "VIEW"}, dir_.path(), {{"PLOT_TERMINAL_SCREEN", kind}}, true);
    ASSERT_GT(child_.pid, 0);
    // Let the plot be drawn and the viewer wait for its key.
    ReadUntil(child_, [&](const std::string&) { return !TerminalIsCooked(child_.slave); }, 10);
    ASSERT_EQ(::write(child_.master, "x", 1), 1);
    ASSERT_TRUE(WaitForEnd(child_, 30));
    EXPECT_TRUE(WIFEXITED(child_.status) && WEXITSTATUS(child_.status) == 0);
    EXPECT_FALSE(Has(child_.output, "\033")) << child_.output;
    Close(child_);
    child_ = PtyChild{};
  }
}

}  // namespace

// Without a forced kind the viewer asks the terminal for its device
// attributes: a terminal that names sixel graphics (attribute 4) gets sixel
// whatever its TERM says; one that names none, or does not answer, gets
// symbols. A key typed before the answer still ends the view.
namespace {

struct AnswerCase {
  const char* name;
  const char* typed;   // what the terminal sends after the question ("" : nothing)
  const char* marker;  // what the picture must contain; nullptr: symbols, no image
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

const AnswerCase AnswerCases[] = {
    {"Vt340", "\033[?63;1;2;4;6;9;15;22c", "\033P0;1;0q"},
    {"Vt220", "\033[?62;1;2;6;9;15;22c", nullptr},
    {"Silent", "", nullptr},
};

}  // namespace

class MirtanAsksTheTerminal : public MirtanOnTerminal, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(MirtanAsksTheTerminal, ForWhatItCanShow) {
  const AnswerCase& c = GetParam();
  child_ = StartOnTerminal({MIRTAN_PATH, "VIEW"}, dir_.path(), {{"PLOT_TERMINAL_SCREEN", ""}}, false);
  ASSERT_GT(child_.pid, 0);
  ASSERT_TRUE(ReadUntil(child_, [](const std::string& out) { return Has(out, "\033[c"); }, 30))
      << "the terminal was not asked";
  const std::string typed = c.typed;
  if (!typed.empty()) {
    ASSERT_EQ(::write(child_.master, typed.data(), typed.size()), std::ssize(typed));
  }
  const std::string marker = c.marker != nullptr ? c.marker : "\033[39;1H";
  ASSERT_TRUE(ReadUntil(
      child_, [&](const std::string& out) { return Has(out, marker) && Has(out, "\033[39;1H"); }, 30))
      << "no picture of the expected kind: " << child_.output.size() << " bytes";
  if (c.marker == nullptr) {
    EXPECT_FALSE(Has(child_.output, "\033P")) << "an image where symbols belong";
  }
  // The answer is no key: the view waits for one.
  ReadUntil(child_, [](const std::string&) { return false; }, 0.5);
  int status = 0;
  ASSERT_EQ(::waitpid(child_.pid, &status, WNOHANG), 0) << "the view ended without a key";
  ASSERT_EQ(::write(child_.master, "x", 1), 1);
  ASSERT_TRUE(WaitForEnd(child_, 30));
  ASSERT_TRUE(WIFEXITED(child_.status));
  EXPECT_EQ(WEXITSTATUS(child_.status), 0);
  EXPECT_TRUE(TerminalIsCooked(child_.slave));
}

INSTANTIATE_TEST_SUITE_P(Answers, MirtanAsksTheTerminal, ::testing::ValuesIn(AnswerCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(MirtanOnTerminal, AKeyTypedBeforeTheTerminalsAnswerIsKept) {
  child_ = StartOnTerminal({MIRTAN_PATH, "VIEW"}, dir_.path(), {{"PLOT_TERMINAL_SCREEN", ""}, {"TERM", "xterm"}},
                           false);
  ASSERT_GT(child_.pid, 0);
  ASSERT_TRUE(ReadUntil(child_, [](const std::string& out) { return Has(out, "\033[c"); }, 30));
  const std::string typed = "x\033[?63;4c";
  ASSERT_EQ(::write(child_.master, typed.data(), typed.size()), std::ssize(typed));
  // The x is the key that ends the view, without another one.
  ASSERT_TRUE(WaitForEnd(child_, 30));
  ASSERT_TRUE(WIFEXITED(child_.status));
  EXPECT_EQ(WEXITSTATUS(child_.status), 0);
}
