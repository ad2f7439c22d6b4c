// The real mirtan in a real xterm on the X server named by
// PLOT_TEST_DISPLAY, with DISPLAY unset for mirtan itself, so that it shows
// the plot in the terminal (sixel with xterm as a VT340, or symbols) and not
// in a window. A screenshot must show the plot's colours where the plot has
// them; a key typed into xterm ends the view with exit code 0 and leaves the
// terminal line in its usual modes for the shell after it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/e2e/x11_tools.h"
#include "tests/support/child_runner.h"
#include "tests/support/scratch_folder.h"

namespace {

bool IsWhite(std::uint32_t c) { return (c >> 16 & 255) > 220 && (c >> 8 & 255) > 220 && (c & 255) > 220; }
bool IsYellow(std::uint32_t c) { return (c >> 16 & 255) > 200 && (c >> 8 & 255) > 200 && (c & 255) < 128; }

// A white block in the right half of the plot, then a yellow one (pen 2,
// colour 14) in the left half: lines 8 plotter units apart, about half a
// screen pixel, so each block is solid.
std::string TwoBlocks() {
  std::string plot = "IN;";
  auto block = [&](int x1, int x2) {
    for (int y = 2000; y <= 5600; y += 8)
      plot += "PU" + std::to_string(x1) + "," + std::to_string(y) + ";PD" + std::to_string(x2) + "," +
              std::to_string(y) + ";";
  };
  block(5800, 9800);
  plot += "SP2;";
  block(500, 4500);
  return plot + "PU;";
}

struct BlockCount {
  long yellow = 0, white = 0;
  double yellowX = 0, whiteX = 0;  // mean column of each
};

BlockCount CountBlocks(const Picture& picture, const WindowGeometry& window) {
  BlockCount count;
  for (int y = window.y; y < window.y + window.height; ++y) {
    for (int x = window.x; x < window.x + window.width; ++x) {
      const std::uint32_t c = picture.At(x, y);
      if (IsYellow(c)) {
        ++count.yellow;
        count.yellowX += x;
      } else if (IsWhite(c)) {
        ++count.white;
        count.whiteX += x;
      }
    }
  }
  if (count.yellow > 0) count.yellowX /= static_cast<double>(count.yellow);
  if (count.white > 0) count.whiteX /= static_cast<double>(count.white);
  return count;
}

class MirtanInXterm : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!TERMINAL_PICTURE) GTEST_SKIP() << "built without libchafa";
    const char* display = std::getenv("PLOT_TEST_DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "PLOT_TEST_DISPLAY names no X server";
    for (const char* folder : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
      if (xterm_.empty() && ::access((std::string(folder) + "xterm").c_str(), X_OK) == 0) xterm_ = std::string(folder) + "xterm";
    if (xterm_.empty()) GTEST_SKIP() << "no xterm";
    display_ = display;
  }
  void TearDown() override {
    if (child_.pid > 0) WaitChild(child_, 0);
  }
  std::string display_;
  std::string xterm_;
  ScratchFolder dir_;
  RunningChild child_;
};

TEST_P(MirtanInXterm, ShowsThePlotInTheTerminalAndEndsOnAKey) {
  const std::string kind = GetParam();
  dir_.Write("VIEW.PLT", TwoBlocks());
  // mirtan without a display; afterwards its exit code and the terminal's
  // modes are kept for the test.
  const std::string script = "env -u DISPLAY -u WAYLAND_DISPLAY PLOT_TERMINAL_SCREEN=" + kind + " '" +
                             std::string(MIRTAN_PATH) + "' VIEW; echo $? > status; stty -a > modes";
  ChildOptions options;
  options.arguments = {xterm_, "-ti", "vt340", "-xrm", "XTerm*numColorRegisters: 256", "-xrm",
                       "XTerm*maxGraphicSize: 2000x2000", "-geometry", "100x40", "-bg", "black", "-fg", "grey60",
                       "-e", "sh", "-c", script};
  options.workDir = dir_.path();
  options.setEnv = {{"DISPLAY", display_}};
  options.unsetEnv = {"WAYLAND_DISPLAY", "PLOT_TERMINAL_SCREEN"};
  options.input = ChildInput::AtEnd;
  // xterm itself may fail to come up on a busy machine; that is no fault of
  // mirtan's, so one ended xterm that never ran the script is started again.
  // An xterm that ends after mirtan has run reports mirtan's status.
  std::string windowId, earlier;
  for (int attempt = 0; attempt < 2 && windowId.empty(); ++attempt) {
    child_ = StartChild(options);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (windowId.empty() && ChildRunning(child_) && std::chrono::steady_clock::now() < deadline)
      FindWindowOfProcess(display_, child_.pid, 1.0, windowId);
    if (!windowId.empty()) break;
    const bool running = ChildRunning(child_);
    const ChildResult ended = WaitChild(child_, 0);
    const std::string status = ReadWholeFile(dir_.path() + "/status");
    ASSERT_TRUE(!running && status.empty())
        << (running ? "no xterm window within 30 s" : "mirtan ended with status " + status) << "\n"
        << earlier << ended.output;
    earlier += "xterm ended before its window showed:\n" + ended.output + "\n";
  }
  ASSERT_FALSE(windowId.empty()) << "no xterm window appeared\n" << earlier;
  WindowGeometry window;
  ASSERT_TRUE(GetWindowGeometry(display_, windowId, window));
  ASSERT_GT(window.width, 0);

  // The yellow block left of the white one, each a good part of the window.
  const long enough = static_cast<long>(window.width) * window.height / 40;
  BlockCount count;
  Picture picture;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  do {
    ASSERT_TRUE(CaptureScreen(display_, dir_.path(), picture)) << "screenshot failed";
    count = CountBlocks(picture, window);
    if (count.yellow > enough && count.white > enough) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  } while (std::chrono::steady_clock::now() < deadline);
  EXPECT_GT(count.yellow, enough) << "the yellow block is not in the terminal";
  EXPECT_GT(count.white, enough) << "the white block is not in the terminal";
  EXPECT_LT(count.yellowX, count.whiteX) << "the blocks are not where the plot has them";
  EXPECT_LT(count.yellowX, window.x + window.width / 2.0);

  ASSERT_TRUE(PressKey(display_, windowId, "space"));
  const ChildResult result = WaitChild(child_, 20.0);
  EXPECT_FALSE(result.timedOut) << "xterm did not end within 20 s of the key";
  EXPECT_EQ(ReadWholeFile(dir_.path() + "/status"), "0\n");
  const std::string modes = ReadWholeFile(dir_.path() + "/modes");
  EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
  EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
  EXPECT_EQ(modes.find("-icanon"), std::string::npos) << modes;
}

// "" leaves the choice to the viewer, which asks the xterm (a VT340 that
// calls itself xterm) what it can show.
INSTANTIATE_TEST_SUITE_P(Kinds, MirtanInXterm, ::testing::Values("sixel", "symbols", ""), [](const auto& test) {
  return *test.param != '\0' ? std::string(test.param) : std::string("asked");
});

}  // namespace
