// SDL2 and libchafa come into a process only when a screen is shown: the
// programs start, and print without a preview, with neither in memory. A
// library that is there but lacks the functions the programs call counts as
// missing: the screen then takes the next way (window, terminal picture,
// memory only), as in a build without that library.
//
// What a process has loaded is read from its /proc/<pid>/maps. The checks
// of this process's own loading run in forked children, so that the test
// process itself never loads either library and every test starts clean.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics_window.h"
#include "platform/terminal_screen.h"
#include "tests/e2e/pty_tools.h"
#include "tests/support/child_runner.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr const char* Sdl = "libSDL2-2.0.so";
constexpr const char* Chafa = "libchafa.so";
constexpr const char* Glib = "libglib-2.0.so";

// The process has a file whose name holds `library` mapped.
bool Maps(pid_t pid, const std::string& library) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    const auto slash = line.rfind('/');
    if (slash != std::string::npos && line.find(library, slash) != std::string::npos) return true;
  }
  return false;
}

// "SDL2 chafa glib" for what of the three `pid` has loaded.
std::string LoadedOf(pid_t pid) {
  std::string loaded;
  for (const char* library : {Sdl, Chafa, Glib})
    if (Maps(pid, library)) loaded += std::string(loaded.empty() ? "" : " ") + library;
  return loaded.empty() ? "none" : loaded;
}

// An X display name with no server behind it: a program that tried to open
// it would say so.
std::string DisplayWithoutServer() {
  for (int number = 473;; ++number) {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    if (::access(socket.c_str(), F_OK) != 0) return ":" + std::to_string(number);
  }
}

bool OutputShows(const RunningChild& child, const std::string& text, std::size_t from, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string out = ChildOutputSoFar(child);
    if (out.size() > from && out.find(text, from) != std::string::npos) return true;
    if (!ChildRunning(child)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// --- this process ------------------------------------------------------------

// Each library comes with the first question that needs it, and only then.
TEST(ScreenLibraries, EachIsLoadedByItsFirstUse) {
  const ChildResult run = RunInChild("", [] {
    std::printf("start: %s\n", LoadedOf(::getpid()).c_str());
    const bool window = WindowSupported();
    std::printf("window %d: %s\n", window, LoadedOf(::getpid()).c_str());
    const bool picture = TerminalPictureSupported();
    std::printf("picture %d: %s\n", picture, LoadedOf(::getpid()).c_str());
  });
  ASSERT_TRUE(run.exited && run.exitCode == 0) << run.output;
  const std::string sdlOnly = HAVE_SDL ? Sdl : "none";
  std::string both = HAVE_SDL ? std::string(Sdl) : "";
  if (HAVE_CHAFA) both += std::string(both.empty() ? "" : " ") + Chafa + " " + Glib;
  if (both.empty()) both = "none";
  EXPECT_EQ(run.output, "start: none\nwindow " + std::to_string(HAVE_SDL) + ": " + sdlOnly + "\npicture " +
                            std::to_string(HAVE_CHAFA) + ": " + both + "\n");
}

// No terminal picture is drawn on a pipe, when "none" is asked for, or on a
// dumb terminal: none of them loads libchafa.
struct NoPictureCase {
  const char* name;
  bool onTerminal;
  std::vector<std::pair<std::string, std::string>> env;
};

TEST(ScreenLibraries, NoTerminalPictureWantedLoadsNoChafa) {
  const NoPictureCase cases[] = {
      {"pipe", false, {}},
      {"none asked for", true, {{"PLOT_TERMINAL_SCREEN", "none"}}},
      {"dumb terminal", true, {{"TERM", "dumb"}}},
  };
  for (const NoPictureCase& c : cases) {
    ScratchFolder dir;
    PtyChild child = StartCodeOnTerminal(dir.path(), c.env, !c.onTerminal, [] {
      const bool wanted = TerminalScreenWanted();
      std::printf("[%d %s]\n", wanted, LoadedOf(::getpid()).c_str());
    });
    ASSERT_GT(child.pid, 0);
    EXPECT_TRUE(WaitForEnd(child, 30));
    EXPECT_TRUE(Has(child.output, "[0 none]")) << c.name << ": " << child.output;
    Close(child);
  }
}

// --- the programs ------------------------------------------------------------

struct ProgramCase {
  const char* name;
  const char* path;
  const char* firstPrompt;
};

void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.name; }

const ProgramCase Programs[] = {
    {"trindlex", TRINDLEX_PATH, "(Enter <0> to stop):"},
    {"strelkos", STRELKOS_PATH, "(Enter <0> to stop):"},
    {"strelko", STRELKO_PATH, "(Enter <0> to stop):"},
    {"zenkett", ZENKETT_PATH, "Output filespec?"},
};

class ProgramStart : public ::testing::TestWithParam<ProgramCase> {
 protected:
  void TearDown() override {
    if (child_.pid > 0) WaitChild(child_, 0);
  }
  ScratchFolder dir_;
  RunningChild child_;
};

// Waiting at its first question, even with a display named, a program has
// loaded neither library nor glib.
TEST_P(ProgramStart, WaitsForItsFirstAnswerWithoutTheScreenLibraries) {
  const ProgramCase& c = GetParam();
  ChildOptions options;
  options.arguments = {c.path};
  options.workDir = dir_.path();
  options.unsetEnv = {"WAYLAND_DISPLAY"};
  options.setEnv = {{"DISPLAY", DisplayWithoutServer()}};
  options.input = ChildInput::OpenEmpty;
  child_ = StartChild(options);
  ASSERT_TRUE(OutputShows(child_, c.firstPrompt, 0, 30)) << ChildOutputSoFar(child_);
  EXPECT_EQ(LoadedOf(child_.pid), "none");
  CloseChildInput(child_);
  const ChildResult end = WaitChild(child_, 30);
  child_ = {};
  EXPECT_TRUE(end.exited) << end.output;
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramStart, ::testing::ValuesIn(Programs),
                         [](const auto& test) { return std::string(test.param.name); });

// zenkett's job dialog starts the screen: with a display the window (still
// out of sight) brings SDL2, and no more; without one the screen lives in
// memory and nothing is loaded.
class ZenkettDialog : public ::testing::Test {
 protected:
  void SetUp() override { dir_.Write("A.PLT", "SP1;PU0,0;PD4000,3000;"); }
  void TearDown() override {
    if (child_.pid > 0) WaitChild(child_, 0);
  }
  // Answers up to the review question; the loaded libraries then.
  std::string LoadedAtTheReview(const std::string& display) {
    ChildOptions options;
    options.arguments = {ZENKETT_PATH};
    options.workDir = dir_.path();
    options.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    if (!display.empty()) options.setEnv = {{"DISPLAY", display}};
    options.input = ChildInput::OpenEmpty;
    child_ = StartChild(options);
    if (!OutputShows(child_, "Output filespec?", 0, 30)) return "no first question";
    const std::string before = LoadedOf(child_.pid);
    for (const auto& [answer, next] : std::vector<std::pair<std::string, std::string>>{
             {"OUT\n", "(Enter <0> to stop):"}, {"1\n", "FileSpec #1?"}, {"A\n", "change any of these? (Y/N)"}}) {
      const std::size_t from = ChildOutputSoFar(child_).size();
      if (!SendChildInput(child_, answer) || !OutputShows(child_, next, from, 30))
        return "no \"" + next + "\" in: " + ChildOutputSoFar(child_);
    }
    return before + " -> " + LoadedOf(child_.pid);
  }
  ScratchFolder dir_;
  RunningChild child_;
};

TEST_F(ZenkettDialog, WithADisplayTheWindowBringsSdlOnly) {
  const char* display = std::getenv("PLOT_TEST_DISPLAY");
  if (display == nullptr || *display == '\0') GTEST_SKIP() << "PLOT_TEST_DISPLAY names no X server";
  if (!HAVE_SDL) GTEST_SKIP() << "built without SDL2";
  EXPECT_EQ(LoadedAtTheReview(display), std::string("none -> ") + Sdl);
}

TEST_F(ZenkettDialog, WithoutADisplayNothingIsLoaded) {
  EXPECT_EQ(LoadedAtTheReview(""), "none -> none");
}

// --- libraries that cannot be used -------------------------------------------

// The viewer on a terminal, with LD_LIBRARY_PATH at a folder of stand-in
// libraries of the right names but without one function of theirs.
class StandInLibraries : public ::testing::Test {
 protected:
  void SetUp() override { dir_.Write("VIEW.PLT", "SP1;PU0,0;PD10300,7650;"); }
  void TearDown() override { Close(child_); }
  void StartViewer(const std::string& libraryFolder, const std::string& display) {
    std::vector<std::pair<std::string, std::string>> env = {{"LD_LIBRARY_PATH", libraryFolder}};
    if (!display.empty()) env.push_back({"DISPLAY", display});
    child_ = StartOnTerminal({MIRTAN_PATH, "VIEW"}, dir_.path(), env, false);
  }
  bool Shows(const std::string& text) {
    return ReadUntil(child_, [&](const std::string& out) { return Has(out, text); }, 30);
  }
  // A key ends the view; the exit status then.
  int EndWithAKey() {
    if (::write(child_.master, " ", 1) != 1 || !WaitForEnd(child_, 30)) return -1;
    return WIFEXITED(child_.status) ? WEXITSTATUS(child_.status) : 128 + WTERMSIG(child_.status);
  }
  ScratchFolder dir_;
  PtyChild child_;
};

// A display is named, but SDL2 cannot be used: no window and no complaint
// about the display; the plot is shown in the terminal instead.
TEST_F(StandInLibraries, NoUsableSdlLeavesTheTerminalPicture) {
  if (!HAVE_CHAFA) GTEST_SKIP() << "built without libchafa";
  StartViewer(STAND_IN_SDL_DIR, DisplayWithoutServer());
  ASSERT_GT(child_.pid, 0);
  // The cursor below a picture of 38 rows (100 x 40 cells).
  ASSERT_TRUE(Shows("\033[39;1H")) << child_.output;
  EXPECT_FALSE(Maps(child_.pid, Sdl)) << "the incomplete library is kept loaded";
  EXPECT_EQ(EndWithAKey(), 0) << child_.output;
  EXPECT_FALSE(Has(child_.output, "Graph initialization error")) << child_.output;
}

// Neither library can be used: the screen lives in memory, and the viewer
// says so as it does in a build without either.
TEST_F(StandInLibraries, NeitherUsableKeepsTheScreenInMemory) {
  StartViewer(STAND_IN_BOTH_DIR, DisplayWithoutServer());
  ASSERT_GT(child_.pid, 0);
  ASSERT_TRUE(Shows("no display: the plot is drawn in memory only and not shown; press a key to end"))
      << child_.output;
  EXPECT_EQ(EndWithAKey(), 0) << child_.output;
  EXPECT_FALSE(Has(child_.output, "\033[39;1H")) << "a picture was drawn";
  EXPECT_FALSE(Has(child_.output, "Graph initialization error")) << child_.output;
}

}  // namespace
