// The window on the shared test X server (PLOT_TEST_DISPLAY, which
// tools/test.sh starts): the viewer's title and resizing, the composing
// programs' window seen only during a preview, and small lettering in the
// large screen mode. Skipped without that server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/e2e/x11_tools.h"
#include "tests/support/child_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/window/x_window_tools.h"

namespace {

const std::string FramePlot = "PU0,0;PD10300,0,10300,7650,0,7650,0,0,10300,7650;";

bool Lit(std::uint32_t c) { return ((c >> 16 & 255) + (c >> 8 & 255) + (c & 255)) > 3 * 100; }

class SharedDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("PLOT_TEST_DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "PLOT_TEST_DISPLAY names no X server";
    display_ = display;
  }
  void TearDown() override {
    if (child_.pid > 0) WaitChild(child_, 0);
  }
  void Start(const std::string& program, const std::vector<std::string>& arguments, const char* mode) {
    ChildOptions options;
    options.arguments = {program};
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    options.workDir = dir_.path();
    options.setEnv = {{"DISPLAY", display_}};
    if (mode != nullptr) options.setEnv.push_back({"PLOT_SCREEN_MODE", mode});
    options.unsetEnv = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "PLOT_SCREEN_MODE"};
    options.input = ChildInput::OpenEmpty;
    child_ = StartChild(options);
  }
  bool OutputShowsTimes(const std::string& text, int times, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      const std::string out = ChildOutputSoFar(child_);
      int found = 0;
      for (auto at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++found;
      if (found >= times) return true;
      if (!ChildRunning(child_)) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return false;
  }
  // Waits until the process has a window in sight (or none, when `shown`
  // is false).
  bool WindowInSight(bool shown, double seconds, std::string* window = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      const auto windows = WindowsOfProcess(display_, child_.pid, true);
      if (windows.empty() != shown) {
        if (window != nullptr && shown) *window = windows.front();
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  std::string display_;
  ScratchFolder dir_;
  RunningChild child_;
};

// The title names the plot as opened, without its folders.
struct TitleCase {
  const char* name;
  const char* file;      // written in the scratch folder
  const char* argument;  // on mirtan's command line
  const char* title;
};

void PrintTo(const TitleCase& c, std::ostream* out) { *out << c.name; }

class ViewerTitle : public SharedDisplay, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(ViewerTitle, TitleCarriesThePlotsName) {
  const TitleCase& c = GetParam();
  dir_.Write(c.file, FramePlot);
  Start(MIRTAN_PATH, {c.argument}, "640x480");
  std::string window;
  ASSERT_TRUE(FindWindowOfProcess(display_, child_.pid, 30.0, window)) << "no window appeared";
  std::string title;
  ASSERT_TRUE(WindowTitle(display_, window, title));
  EXPECT_EQ(title, c.title);
  ASSERT_TRUE(PressKey(display_, window, "Escape"));
  const ChildResult result = WaitChild(child_, 10.0);
  EXPECT_FALSE(result.timedOut) << "Escape did not end the view";
  EXPECT_EQ(result.exitCode, 0) << result.output;
}

const TitleCase TitleCases[] = {
    {"TypeAdded", "VIEW.PLT", "VIEW", "Mirtan - VIEW.PLT"},
    {"InAFolder", "sub/pic.hgl", "sub/pic.hgl", "Mirtan - pic.hgl"},
};

INSTANTIATE_TEST_SUITE_P(Plots, ViewerTitle, ::testing::ValuesIn(TitleCases),
                         [](const ::testing::TestParamInfo<TitleCase>& test) { return test.param.name; });

// A resized window shows the whole screen as large as its aspect allows,
// centred: the frame of the plotting area runs along the edges of that
// area, and nothing is lit outside it.
struct ResizeCase {
  const char* name;
  int width, height;
};

void PrintTo(const ResizeCase& c, std::ostream* out) { *out << c.name; }

class ViewerResize : public SharedDisplay, public ::testing::WithParamInterface<ResizeCase> {};

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

TEST_P(ViewerResize, PictureFollowsTheNewSize) {
  const ResizeCase& c = GetParam();
  dir_.Write("VIEW.PLT", FramePlot);
  Start(MIRTAN_PATH, {"VIEW"}, "640x480");
  std::string window;
  ASSERT_TRUE(FindWindowOfProcess(display_, child_.pid, 30.0, window)) << "no window appeared";
  ASSERT_TRUE(ResizeWindow(display_, window, c.width, c.height));
  // The screen's 4:3 area, as wide or as high as the window.
  int shownWidth = c.width, shownHeight = c.width * 3 / 4;
  if (shownHeight > c.height) {
    shownHeight = c.height;
    shownWidth = c.height * 4 / 3;
  }
  const int left = (c.width - shownWidth) / 2, top = (c.height - shownHeight) / 2;
  Box box;
  WindowGeometry geometry;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool settled = false;
  do {
    ASSERT_TRUE(GetWindowGeometry(display_, window, geometry));
    Picture picture;
    ASSERT_TRUE(CaptureScreen(display_, dir_.path(), picture));
    box = Box{};
    for (int y = 0; y < geometry.height; ++y)
      for (int x = 0; x < geometry.width; ++x)
        if (Lit(picture.At(geometry.x + x, geometry.y + y))) {
          box.left = std::min(box.left, x);
          box.right = std::max(box.right, x);
          box.top = std::min(box.top, y);
          box.bottom = std::max(box.bottom, y);
        }
    settled = geometry.width == c.width && geometry.height == c.height &&
              std::abs(box.left - left) <= 2 && std::abs(box.top - top) <= 2 &&
              std::abs(box.right - (left + shownWidth - 1)) <= 2 && std::abs(box.bottom - (top + shownHeight - 1)) <= 2;
    if (settled) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  } while (std::chrono::steady_clock::now() < deadline);
  EXPECT_EQ(geometry.width, c.width);
  EXPECT_EQ(geometry.height, c.height);
  EXPECT_TRUE(settled) << "lit area " << box.left << "," << box.top << " .. " << box.right << "," << box.bottom
                       << "; expected " << left << "," << top << " .. " << left + shownWidth - 1 << ","
                       << top + shownHeight - 1;
  ASSERT_TRUE(PressKey(display_, window, "space"));
  const ChildResult result = WaitChild(child_, 10.0);
  EXPECT_EQ(result.exitCode, 0) << result.output;
}

const ResizeCase ResizeCases[] = {
    {"WideAndLow", 800, 300},    // the frame's thin lines survive the reduction
    {"NarrowAndHigh", 500, 700},
    {"LargerThanAtStart", 1400, 1000},
};

INSTANTIATE_TEST_SUITE_P(Sizes, ViewerResize, ::testing::ValuesIn(ResizeCases),
                         [](const ::testing::TestParamInfo<ResizeCase>& test) { return test.param.name; });

// zenkett's window stays out of sight while the dialog asks its questions,
// is shown with its title during the preview, and goes again when Enter
// (in the window or on standard input) ends the preview.
struct PreviewCase {
  const char* name;
  bool enterInWindow;
};

void PrintTo(const PreviewCase& c, std::ostream* out) { *out << c.name; }

class PreviewWindow : public SharedDisplay, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(PreviewWindow, ShownOnlyDuringThePreview) {
  dir_.Write("A.PLT", FramePlot);
  Start(ZENKETT_PATH, {}, "640x480");
  SendChildInput(child_, "pic\n1\nA\nn\n");
  const std::string question = "Do you want a preview? (Y/N) ";
  ASSERT_TRUE(OutputShowsTimes(question, 1, 30.0)) << ChildOutputSoFar(child_);
  EXPECT_FALSE(WindowsOfProcess(display_, child_.pid, false).empty()) << "no window made for the preview";
  EXPECT_TRUE(WindowsOfProcess(display_, child_.pid, true).empty()) << "a window in sight during the dialog";

  SendChildInput(child_, "y\n");
  std::string window;
  ASSERT_TRUE(WindowInSight(true, 30.0, &window)) << "the preview did not show its window";
  std::string title;
  ASSERT_TRUE(WindowTitle(display_, window, title));
  EXPECT_EQ(title, "Zenkett - preview: Enter ends it");
  if (GetParam().enterInWindow)
    ASSERT_TRUE(PressKey(display_, window, "Return"));
  else
    SendChildInput(child_, "\n");
  // The review starts again: the placement, the questions, no window.
  ASSERT_TRUE(OutputShowsTimes(question, 1, 30.0));
  ASSERT_TRUE(OutputShowsTimes("Do you want to change any of these? (Y/N) ", 2, 30.0)) << ChildOutputSoFar(child_);
  EXPECT_TRUE(WindowInSight(false, 10.0)) << "the window stayed in sight after the preview";

  SendChildInput(child_, "n\nn\nn\n0\n");
  const ChildResult result = WaitChild(child_, 30.0);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("Output in pic.MF"), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(Enter, PreviewWindow,
                         ::testing::Values(PreviewCase{"InTheWindow", true}, PreviewCase{"OnStandardInput", false}),
                         [](const ::testing::TestParamInfo<PreviewCase>& test) { return test.param.name; });

// A small label, as gnuplot writes its tick labels, gets about twice as
// many pixels along its strokes in the large mode as in the usual one:
// counted in screen pixels (window pixels divided by the scale), so that
// enlarging alone gains nothing.
TEST_F(SharedDisplay, LargeModeDrawsSmallLabelsWithMorePixels) {
  dir_.Write("VIEW.PLT", "IN;SP1;SI0.15,0.2;PA500,3800;LB0.5 1.0 1.5 2.0 Amplitude\x03;");
  double screenPixels[2] = {};
  const char* modes[2] = {"640x480", "1280x960"};
  const int modeWidths[2] = {640, 1280};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(modes[i]);
    Start(MIRTAN_PATH, {"VIEW"}, modes[i]);
    std::string window;
    ASSERT_TRUE(FindWindowOfProcess(display_, child_.pid, 30.0, window));
    WindowGeometry geometry;
    ASSERT_TRUE(GetWindowGeometry(display_, window, geometry));
    const double scale = double(geometry.width) / modeWidths[i];
    ASSERT_GE(scale, 1.0) << "the desktop is too small for the large window";
    // The same count on two pictures in a row: the label is complete.
    int lit = 0, before = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    do {
      before = lit;
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      Picture picture;
      ASSERT_TRUE(CaptureScreen(display_, dir_.path(), picture));
      lit = 0;
      for (int y = 0; y < geometry.height; ++y)
        for (int x = 0; x < geometry.width; ++x) lit += Lit(picture.At(geometry.x + x, geometry.y + y));
    } while ((lit == 0 || lit != before) && std::chrono::steady_clock::now() < deadline);
    screenPixels[i] = lit / (scale * scale);
    ASSERT_TRUE(PressKey(display_, window, "space"));
    const ChildResult result = WaitChild(child_, 10.0);
    EXPECT_EQ(result.exitCode, 0) << result.output;
  }
  ASSERT_GT(screenPixels[0], 0);
  EXPECT_GT(screenPixels[1], 1.6 * screenPixels[0])
      << "usual mode " << screenPixels[0] << " pixels, large mode " << screenPixels[1];
}

}  // namespace
