// The real mirtan binary in a real window, on the X server named by
// PLOT_TEST_DISPLAY (tools/test.sh starts an Xvfb for it). The window shows
// the 640 x 480 screen scaled up by a whole factor; plotter (0, 0) is the
// bottom-left pixel and (10300, 7650) the top-right one. A key typed in the
// window ends the view; standard input is an open, empty pipe, so nothing but
// that key can end it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/x11_tools.h"
#include "tests/support/child_runner.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;

bool IsWhite(std::uint32_t c) { return (c >> 16 & 255) > 200 && (c >> 8 & 255) > 200 && (c & 255) > 200; }
bool IsYellow(std::uint32_t c) { return (c >> 16 & 255) > 200 && (c >> 8 & 255) > 200 && (c & 255) < 128; }
bool IsBlack(std::uint32_t c) { return (c >> 16 & 255) < 40 && (c >> 8 & 255) < 40 && (c & 255) < 40; }

enum class Shade { White, Yellow };

// A line expected on the 640 x 480 screen, between two screen pixels.
struct ExpectedLine {
  int x1, y1, x2, y2;
  Shade shade;
};

// One plot and what the window must show of it. Screen pixels follow from
// column = trunc(x * 639 / 10300) and row = trunc(479 - y * 479 / 7650).
struct WindowCase {
  const char* name;
  const char* plot;
  std::vector<ExpectedLine> lines;
  std::vector<std::pair<int, int>> background;  // screen pixels left black
};

void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

const WindowCase WindowCases[] = {
    // The diagonal in the graphics default colour (15, white), then pen 2,
    // whose screen colour is 16 - 2 = 14 (yellow), draws the other one.
    {"Diagonals",
     "PU0,0;PD10300,7650;SP2;PU0,7650;PD10300,0;",
     {{0, 479, 300, 255, Shade::White}, {340, 225, 639, 0, Shade::White}, {0, 0, 639, 479, Shade::Yellow}},
     {{320, 60}, {320, 420}, {60, 240}, {580, 240}, {160, 240}, {480, 240}}},
    // The pen starts at the centre of the default window (5150, 3825), so
    // the first line runs from the screen centre, not from a corner.
    {"FirstLineStartsAtTheCentre",
     "PD0,0;",
     {{319, 239, 0, 479, Shade::White}},
     {{160, 120}, {480, 120}, {480, 360}, {600, 30}, {20, 20}}},
};

// The screen as the window shows it: screen pixel (sx, sy) is the block of
// factor x factor window pixels starting at factor * (sx, sy).
struct ShownScreen {
  const Picture& picture;
  WindowGeometry window;
  int factor;
  std::uint32_t Pixel(int sx, int sy) const {
    return picture.At(window.x + sx * factor + factor / 2, window.y + sy * factor + factor / 2);
  }
  // True when a pixel next to (sx, sy) passes the test: the mapping
  // truncates, so a line may land one pixel off its exact place.
  template <typename Test>
  bool Near(int sx, int sy, Test test) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (test(Pixel(sx + dx, sy + dy))) return true;
    return false;
  }
};

struct PictureCheck {
  int lineMisses = 0, backgroundMisses = 0;
  bool Passed() const { return lineMisses == 0 && backgroundMisses == 0; }
};

PictureCheck CheckPicture(const ShownScreen& screen, const WindowCase& c) {
  PictureCheck check;
  for (const ExpectedLine& line : c.lines) {
    const int steps = std::max(std::abs(line.x2 - line.x1), std::abs(line.y2 - line.y1)) / 8;
    for (int i = 0; i <= steps; ++i) {
      int sx = line.x1 + (line.x2 - line.x1) * i / std::max(steps, 1);
      int sy = line.y1 + (line.y2 - line.y1) * i / std::max(steps, 1);
      bool found = line.shade == Shade::White ? screen.Near(sx, sy, IsWhite) : screen.Near(sx, sy, IsYellow);
      if (!found) ++check.lineMisses;
    }
  }
  for (const auto& [sx, sy] : c.background)
    if (!IsBlack(screen.Pixel(sx, sy))) ++check.backgroundMisses;
  return check;
}

class MirtanWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("PLOT_TEST_DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "PLOT_TEST_DISPLAY names no X server";
    display_ = display;
  }
  void TearDown() override {
    if (child_.pid > 0) WaitChild(child_, 0);
  }
  void StartMirtan(const std::string& plot) {
    dir_.Write("VIEW.PLT", plot);
    ChildOptions options;
    options.arguments = {MIRTAN_PATH, "VIEW"};
    options.workDir = dir_.path();
    options.setEnv = {{"DISPLAY", display_}, {"PLOT_SCREEN_MODE", "640x480"}};  // not the large mode
    options.unsetEnv = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    options.input = ChildInput::OpenEmpty;
    child_ = StartChild(options);
  }

  std::string display_;
  ScratchFolder dir_;
  RunningChild child_;
};

class MirtanWindowPicture : public MirtanWindow, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(MirtanWindowPicture, ShowsThePlotScaledAndEndsOnAKey) {
  const WindowCase& c = GetParam();
  StartMirtan(c.plot);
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
  PictureCheck check;
  Picture picture;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  do {
    ASSERT_TRUE(CaptureScreen(display_, dir_.path(), picture)) << "screenshot failed";
    check = CheckPicture(ShownScreen{picture, window, factor}, c);
    if (check.Passed()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  } while (std::chrono::steady_clock::now() < deadline);
  EXPECT_EQ(check.lineMisses, 0) << "points of the expected lines not drawn in their colour";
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

INSTANTIATE_TEST_SUITE_P(Plots, MirtanWindowPicture, ::testing::ValuesIn(WindowCases),
                         [](const ::testing::TestParamInfo<WindowCase>& test) {
                           return std::string(test.param.name);
                         });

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
