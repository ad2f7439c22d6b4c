// The real mirtan binary in a real window, on the X server named by
// PLOT_TEST_DISPLAY (tools/test.sh starts an Xvfb for it). The window shows
// the 640 x 480 screen scaled up by a whole factor; plotter (0, 0) is the
// bottom-left pixel and (10300, 7650) the top-right one. A key typed in the
// window ends the view; standard input is an open, empty pipe, so nothing but
// that key can end it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "process_runner.h"
#include "x11_tools.h"

namespace fs = std::filesystem;

namespace {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;

// The diagonal in the graphics default colour (15, white), then pen 2, whose
// screen colour is 16 - 2 = 14 (yellow), draws the other diagonal.
const std::string DiagonalsPlot = "PU0,0;PD10300,7650;SP2;PU0,7650;PD10300,0;";

bool IsWhite(std::uint32_t c) { return (c >> 16 & 255) > 200 && (c >> 8 & 255) > 200 && (c & 255) > 200; }
bool IsYellow(std::uint32_t c) { return (c >> 16 & 255) > 200 && (c >> 8 & 255) > 200 && (c & 255) < 128; }
bool IsBlack(std::uint32_t c) { return (c >> 16 & 255) < 40 && (c >> 8 & 255) < 40 && (c & 255) < 40; }

// The screen as the window shows it: screen pixel (sx, sy) is the block of
// factor x factor window pixels starting at factor * (sx, sy).
struct ShownScreen {
  const Picture& picture;
  WindowGeometry window;
  int factor;
  std::uint32_t Pixel(int sx, int sy) const {
    return picture.At(window.x + sx * factor + factor / 2, window.y + sy * factor + factor / 2);
  }
  // True when a pixel within one row of (sx, sy) passes the test: the
  // mapping truncates, so a line may land one row off its exact place.
  template <typename Test>
  bool NearRow(int sx, int sy, Test test) const {
    for (int dy = -1; dy <= 1; ++dy)
      if (test(Pixel(sx, sy + dy))) return true;
    return false;
  }
};

struct DiagonalCheck {
  int whiteMisses = 0, yellowMisses = 0, backgroundMisses = 0;
  bool Passed() const { return whiteMisses == 0 && yellowMisses == 0 && backgroundMisses == 0; }
};

DiagonalCheck CheckDiagonals(const ShownScreen& screen) {
  DiagonalCheck check;
  for (int sx = 0; sx < ScreenWidth; sx += 8) {
    // The centre is where the two lines cross; the later yellow one is on top.
    bool nearCentre = sx > 300 && sx < 340;
    int rising = (ScreenHeight - 1) - sx * (ScreenHeight - 1) / (ScreenWidth - 1);
    int falling = sx * (ScreenHeight - 1) / (ScreenWidth - 1);
    if (!nearCentre && !screen.NearRow(sx, rising, IsWhite)) ++check.whiteMisses;
    if (!screen.NearRow(sx, falling, IsYellow)) ++check.yellowMisses;
  }
  // Away from both lines the screen keeps its background.
  const int background[][2] = {{320, 60}, {320, 420}, {60, 240}, {580, 240}, {160, 240}, {480, 240}};
  for (const auto& p : background)
    if (!IsBlack(screen.Pixel(p[0], p[1]))) ++check.backgroundMisses;
  return check;
}

class MirtanWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("PLOT_TEST_DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "PLOT_TEST_DISPLAY names no X server";
    display_ = display;
    char name[] = "/tmp/mirtan-window-XXXXXX";
    dir_ = mkdtemp(name);
  }
  void TearDown() override {
    if (child_.pid > 0) WaitChild(child_, 0);
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }
  void StartMirtan(const std::string& plot) {
    std::ofstream(dir_ / "VIEW.PLT", std::ios::binary) << plot;
    ChildOptions options;
    options.arguments = {MIRTAN_PATH, "VIEW"};
    options.workDir = dir_;
    options.setEnv = {{"DISPLAY", display_}};
    options.unsetEnv = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    options.input = ChildInput::OpenEmpty;
    child_ = StartChild(options);
  }

  std::string display_;
  fs::path dir_;
  RunningChild child_;
};

TEST_F(MirtanWindow, ShowsThePlotScaledAndEndsOnAKey) {
  StartMirtan(DiagonalsPlot);
  std::string windowId;
  ASSERT_TRUE(FindWindowOfProcess(display_, child_.pid, 30.0, windowId)) << "no window appeared";

  WindowGeometry window;
  ASSERT_TRUE(GetWindowGeometry(display_, windowId, window));
  ASSERT_GT(window.width, 0);
  const int factor = window.width / ScreenWidth;
  ASSERT_GE(factor, 1);
  EXPECT_EQ(window.width, factor * ScreenWidth);
  EXPECT_EQ(window.height, factor * ScreenHeight);

  // The window may be shown before the plot is drawn into it: look again
  // until the picture is complete or the time is up.
  DiagonalCheck check;
  Picture picture;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  do {
    ASSERT_TRUE(CaptureScreen(display_, dir_.string(), picture)) << "screenshot failed";
    check = CheckDiagonals(ShownScreen{picture, window, factor});
    if (check.Passed()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  } while (std::chrono::steady_clock::now() < deadline);
  EXPECT_EQ(check.whiteMisses, 0) << "bottom-left to top-right diagonal";
  EXPECT_EQ(check.yellowMisses, 0) << "top-left to bottom-right diagonal of pen 2";
  EXPECT_EQ(check.backgroundMisses, 0) << "background away from the lines";

  // The plot is done; only a key may end the view.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(ChildRunning(child_)) << "mirtan ended without a key";

  ASSERT_TRUE(PressKey(display_, windowId, "space"));
  ChildResult result = WaitChild(child_, 10.0);
  EXPECT_FALSE(result.timedOut) << "mirtan did not end within 10 s of the key";
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitCode, 0) << result.output;
}

TEST_F(MirtanWindow, AKeyStopsALongPlotBeforeItsEnd) {
  // Far more lines than can be drawn before the key arrives, and a malformed
  // number at the very end: its "Error code : 4" shows that the plot ran to
  // its end, which the key must prevent. The viewer polls the keyboard
  // before every instruction, so one key ends the view.
  std::string plot = "SP1;";
  for (int i = 0; i < 1500000; ++i) plot += (i % 2) ? "PA10300,7650;" : "PD0,0;";
  plot += "PA1.2.3,5;";
  StartMirtan(plot);
  std::string windowId;
  ASSERT_TRUE(FindWindowOfProcess(display_, child_.pid, 30.0, windowId)) << "no window appeared";
  ASSERT_TRUE(PressKey(display_, windowId, "q"));
  ChildResult result = WaitChild(child_, 15.0);
  EXPECT_FALSE(result.timedOut) << "one key did not end the view";
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(result.output.find("Error code : 4"), std::string::npos) << "the plot ran to its end";
}

}  // namespace
