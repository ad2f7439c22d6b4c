// The programs on X servers of the tests' own: the display killed under a
// waiting program, many times in a row, and the screen mode chosen for the
// desktop's size. Skipped without Xvfb.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "tests/e2e/pty_tools.h"
#include "tests/e2e/x11_tools.h"
#include "tests/support/child_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/window/private_x_server.h"
#include "tests/window/x_window_tools.h"

namespace {

// How long a test waits for what a sanitizer build of the program does on a
// loaded machine (a window, a prompt, a drawn line): generous, since each
// wait ends as soon as its condition holds.
constexpr double Deadline = 60.0;

// A frame around the plotting area and the screen's diagonal.
const std::string FramePlot = "PU0,0;PD10300,0,10300,7650,0,7650,0,0,10300,7650;";

class PrivateDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbInstalled()) GTEST_SKIP() << "no Xvfb";
    dir_.Write("VIEW.PLT", FramePlot);
  }
  void TearDown() override {
    if (child_.pid > 0) WaitChild(child_, 0);
    StopPrivateXServer(server_, SIGKILL);
  }
  void Start(const std::string& program, std::vector<std::string> arguments,
             std::vector<std::pair<std::string, std::string>> env = {}) {
    ChildOptions options;
    options.arguments = {program};
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    options.workDir = dir_.path();
    options.setEnv = {{"DISPLAY", server_.display}};
    options.setEnv.insert(options.setEnv.end(), env.begin(), env.end());
    options.unsetEnv = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "PLOT_SCREEN_MODE"};
    options.input = ChildInput::OpenEmpty;  // the answers come as the test sends them
    child_ = StartChild(options);
  }
  bool OutputShows(const std::string& text, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (ChildOutputSoFar(child_).find(text) != std::string::npos) return true;
      if (!ChildRunning(child_)) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return false;
  }

  ScratchFolder dir_;
  PrivateXServer server_;
  RunningChild child_;
};

// Where the program waits when its display goes away.
enum class Waiting { ViewerForItsKey, PreviewForEnter, DialogWithHiddenWindow };

const char* Name(Waiting w) {
  switch (w) {
    case Waiting::ViewerForItsKey: return "mirtan waiting for its key";
    case Waiting::PreviewForEnter: return "zenkett's preview waiting for Enter";
    default: return "zenkett's dialog waiting for an answer";
  }
}

// The program ends at once, says why on standard error, ends with a code
// that is not 0 and does not loop in its exit handlers (a spinning one is
// killed at the deadline and counts as timed out). Twenty-one runs in a
// row, each kind seven times, the server ended by SIGTERM or SIGKILL.
TEST_F(PrivateDisplay, ProgramEndsAtOnceWhenTheDisplayGoesAway) {
  const Waiting kinds[] = {Waiting::ViewerForItsKey, Waiting::PreviewForEnter, Waiting::DialogWithHiddenWindow};
  for (int run = 0; run < 21; ++run) {
    const Waiting kind = kinds[run % 3];
    SCOPED_TRACE(std::string("run ") + std::to_string(run) + ": " + Name(kind));
    ASSERT_TRUE(StartPrivateXServer(800, 600, server_)) << "Xvfb did not start";
    std::string name;
    if (kind == Waiting::ViewerForItsKey) {
      name = "mirtan";
      Start(MIRTAN_PATH, {"VIEW"});
      std::string window;
      ASSERT_TRUE(FindWindowOfProcess(server_.display, child_.pid, Deadline, window))
          << "no window appeared; mirtan " << (ChildRunning(child_) ? "still runs" : "has ended") << ":\n"
          << ChildOutputSoFar(child_);
    } else {
      name = "zenkett";
      Start(ZENKETT_PATH, {});
      SendChildInput(child_, "pic\n1\nVIEW\nn\n");
      ASSERT_TRUE(OutputShows("Do you want a preview? (Y/N) ", Deadline)) << ChildOutputSoFar(child_);
      if (kind == Waiting::PreviewForEnter) {
        SendChildInput(child_, "y\n");
        std::string window;
        ASSERT_TRUE(FindWindowOfProcess(server_.display, child_.pid, Deadline, window))
            << "no preview appeared; zenkett " << (ChildRunning(child_) ? "still runs" : "has ended") << ":\n"
            << ChildOutputSoFar(child_);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
    StopPrivateXServer(server_, run % 2 ? SIGKILL : SIGTERM);
    const ChildResult result = WaitChild(child_, 5.0);
    ASSERT_FALSE(result.timedOut) << "still running 5 s after the display went away:\n" << result.output;
    EXPECT_TRUE(result.exited) << "ended by signal " << result.signal;
    EXPECT_NE(result.exitCode, 0);
    const std::string message = name + ": the display went away\n";
    EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("XIO"), std::string::npos) << "Xlib's own report: " << result.output;
    // In a sanitizer build: nothing left unreachable on the way out.
    EXPECT_EQ(result.output.find("ERROR: "), std::string::npos) << result.output;
    if (kind != Waiting::ViewerForItsKey) {
      // What the dialog had written before stays in front of the message.
      EXPECT_LT(result.output.find("Do you want a preview? (Y/N) "), result.output.find(message));
    }
  }
}

// mirtan waiting for its key at a terminal has the terminal in its keys
// mode; a lost display leaves it as it was before the program.
TEST_F(PrivateDisplay, TerminalIsRestoredWhenTheDisplayGoesAway) {
  ASSERT_TRUE(StartPrivateXServer(800, 600, server_));
  PtyChild viewer = StartOnTerminal({MIRTAN_PATH, "VIEW"}, dir_.path(), {{"DISPLAY", server_.display}}, false);
  ASSERT_GT(viewer.pid, 0);
  std::string window;
  const bool shown = FindWindowOfProcess(server_.display, viewer.pid, Deadline, window);
  // The window is up before the key wait: wait until the terminal left its usual modes.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(Deadline);
  while (shown && TerminalIsCooked(viewer.slave) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const bool keysMode = !TerminalIsCooked(viewer.slave);
  StopPrivateXServer(server_, SIGKILL);
  const bool ended = WaitForEnd(viewer, 5.0);
  const bool cooked = TerminalIsCooked(viewer.slave);
  const std::string output = viewer.output;
  const int status = viewer.status;
  Close(viewer);
  ASSERT_TRUE(shown) << "no window appeared";
  EXPECT_TRUE(keysMode) << "mirtan never waited for its key at the terminal";
  ASSERT_TRUE(ended) << output;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0);
  EXPECT_TRUE(cooked) << "the terminal was left in the keys mode";
  EXPECT_NE(output.find("mirtan: the display went away"), std::string::npos) << output;
}

// The screen mode follows the desktop: on one that holds a 1280 x 960
// window the screen is 1280 x 960 and a line is one window pixel wide; the
// usual mode shown in the same window is scaled up, its lines two pixels
// wide; a small desktop gets the usual mode unscaled.
struct DesktopCase {
  const char* name;
  int desktopWidth, desktopHeight;
  const char* asked;  // PLOT_SCREEN_MODE, nullptr: unset
  int windowWidth, windowHeight;
  int lineWidth;  // window pixels across a line of the plot
};

void PrintTo(const DesktopCase& c, std::ostream* out) { *out << c.name; }

class DesktopMode : public PrivateDisplay, public ::testing::WithParamInterface<DesktopCase> {};

TEST_P(DesktopMode, ScreenModeSuitsTheDesktop) {
  const DesktopCase& c = GetParam();
  ASSERT_TRUE(StartPrivateXServer(c.desktopWidth, c.desktopHeight, server_));
  dir_.Write("VIEW.PLT", "PU5150,0;PD5150,7650;");  // a vertical line across the middle
  std::vector<std::pair<std::string, std::string>> env;
  if (c.asked != nullptr) env.push_back({"PLOT_SCREEN_MODE", c.asked});
  Start(MIRTAN_PATH, {"VIEW"}, env);
  std::string window;
  ASSERT_TRUE(FindWindowOfProcess(server_.display, child_.pid, Deadline, window))
      << "no window appeared; mirtan " << (ChildRunning(child_) ? "still runs" : "has ended") << ":\n"
      << ChildOutputSoFar(child_);
  WindowGeometry geometry;
  ASSERT_TRUE(GetWindowGeometry(server_.display, window, geometry));
  EXPECT_EQ(geometry.width, c.windowWidth);
  EXPECT_EQ(geometry.height, c.windowHeight);
  // The lit pixels across the window's middle row, once the line shows.
  int lit = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(Deadline);
  do {
    Picture picture;
    ASSERT_TRUE(CaptureScreen(server_.display, dir_.path(), picture));
    lit = 0;
    for (int x = 0; x < geometry.width; ++x)
      lit += (picture.At(geometry.x + x, geometry.y + geometry.height / 2) & 0xFF) > 128;
    if (lit > 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (std::chrono::steady_clock::now() < deadline);
  EXPECT_EQ(lit, c.lineWidth);
  SendChildInput(child_, " ");
  const ChildResult result = WaitChild(child_, Deadline);
  EXPECT_EQ(result.exitCode, 0) << result.output;
}

const DesktopCase DesktopCases[] = {
    {"LargeDesktopLargeMode", 1600, 1200, nullptr, 1280, 960, 1},
    {"LargeDesktopUsualModeAsked", 1600, 1200, "640x480", 1280, 960, 2},
    {"SmallDesktopUsualMode", 1024, 768, nullptr, 640, 480, 1},
    {"SmallDesktopLargeModeAsked", 1024, 768, "1280x960", 1280, 960, 1},
};

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopMode, ::testing::ValuesIn(DesktopCases),
                         [](const ::testing::TestParamInfo<DesktopCase>& test) { return test.param.name; });

}  // namespace
