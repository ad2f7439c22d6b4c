// The presenter of the graphics screen: where and when the framebuffer is
// shown. A window shows it when a display is named (graphics_window.h), else
// the terminal when standard output is one (terminal_screen.h), else nothing
// does and the screen lives in memory only. While drawing goes on, pictures
// follow now and then, never per pixel; the window's keys and its close
// button come in here.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/graphics.h"
#include "platform/graphics_internal.h"
#include "platform/graphics_window.h"
#include "platform/terminal_screen.h"

namespace {

constexpr auto PresentInterval = std::chrono::milliseconds(30);
constexpr auto PollInterval = std::chrono::milliseconds(10);
// A terminal picture is many kilobytes, perhaps over a slow line: a few a second.
constexpr auto TerminalPresentInterval = std::chrono::milliseconds(250);

using Clock = GraphicsClock;

bool DisplayNamed() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

// While drawing goes on, pictures are shown now and then, never per pixel,
// and they take at most about a tenth of the time.
bool PictureDue() {
  const Screen& s = TheScreen();
  const Clock::duration least = WindowExists() ? Clock::duration(PresentInterval) : TerminalPresentInterval;
  return Clock::now() - s.lastShown >= std::max<Clock::duration>(least, 10 * s.lastShowTime);
}

// The terminal shows the screen from its first drawing on, not from the
// blank screen of the start: a program that only sets graphics up for a
// later preview leaves the terminal alone until then.
void StartTerminalWhenDrawn() {
  Screen& s = TheScreen();
  if (!s.terminalWanted || !s.graphicsMode || TerminalScreenShown()) return;
  if (FramebufferBlank()) {
    s.drawnSinceShown = false;  // nothing to show: look again after the next drawing
    return;
  }
  if (!TerminalScreenStart()) s.terminalWanted = false;
}

// The screen's size for this start: the large mode in a window on a desktop
// that holds it unscaled, the usual one otherwise; PLOT_SCREEN_MODE
// ("640x480" or "1280x960") chooses either, with or without a window.
void ChooseScreenSize(bool inWindow) {
  const char* asked = std::getenv("PLOT_SCREEN_MODE");
  const std::string_view choice = asked != nullptr ? asked : "";
  bool large = inWindow && WindowDesktopScale(ScreenWidth, ScreenHeight) >= LargeScale;
  if (choice == "640x480") large = false;
  if (choice == "1280x960") large = true;
  SizeFramebuffer(large ? LargeScale : 1);
}

// Opens the window for GraphicsInit; false with the message kept for
// GraphicsErrorText.
bool OpenWindow() {
  Screen& s = TheScreen();
  std::string error;
  bool opened = WindowSystemStart(error);
  if (opened) {
    ChooseScreenSize(true);
    opened = WindowCreate(s.width, s.height, WindowLook{s.style.title, s.style.previewsOnly}, error);
  }
  if (!opened) {
    ChooseScreenSize(false);
    s.displayError = "Cannot open the display";
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') name = std::getenv("WAYLAND_DISPLAY");
    if (name != nullptr && *name != '\0') s.displayError += std::string(" ") + name;
    if (!error.empty()) s.displayError += " (" + error + ")";
    return false;
  }
  static bool closeAtExit = false;
  if (!closeAtExit) {
    std::atexit(WindowDestroy);  // it leaves a display that went away alone
    closeAtExit = true;
  }
  return true;
}

}  // namespace

void ShowNow() {
  Screen& s = TheScreen();
  if (!WindowExists() && !TerminalScreenShown()) return;
  const auto palette = ShownPalette();
  const auto start = Clock::now();
  if (WindowExists())
    WindowShow(s.pixels.data(), palette.data(), !s.graphicsMode);
  else
    TerminalScreenShow(s.pixels.data(), palette.data(), s.width, s.height, s.style.terminalCaption);
  s.drawnSinceShown = false;
  s.lastShown = Clock::now();
  s.lastShowTime = s.lastShown - start;
}

void Drawn() {
  Screen& s = TheScreen();
  s.drawnSinceShown = true;
  if (WindowExists()) {
    if (PictureDue()) ShowNow();
  } else if (s.terminalWanted && PictureDue()) {
    StartTerminalWhenDrawn();
    if (TerminalScreenShown()) ShowNow();
    else s.lastShown = Clock::now();  // look at the blank screen again only when the next picture is due
  }
}

void StopTerminal() {
  Screen& s = TheScreen();
  if (!TerminalScreenShown()) return;
  if (s.drawnSinceShown) ShowNow();
  TerminalScreenStop();
}

void PollWindow(bool showPending) {
  Screen& s = TheScreen();
  if (!WindowExists()) {
    if (showPending) StartTerminalWhenDrawn();
    if (!TerminalScreenShown()) return;
    if (TerminalScreenResized() || (s.drawnSinceShown && (showPending || PictureDue()))) ShowNow();
    return;
  }
  s.lastPolled = Clock::now();
  const WindowEvents events = WindowPoll(s.keys);
  if (events.closed && s.style.previewsOnly) {
    // The preview window goes away until the next preview, as Enter would
    // have it.
    WindowSetVisible(false);
    s.keys.push_back(13);
    return;
  }
  if (events.closed) {
    WindowDestroy();
    s.windowClosed = true;
    s.keys.push_back(27);
    return;
  }
  if (events.exposed || (s.drawnSinceShown && (showPending || PictureDue()))) ShowNow();
}

bool StartPresenting() {
  Screen& s = TheScreen();
  s.keys.clear();
  s.windowClosed = false;
  if (DisplayNamed() && WindowSupported() && !WindowExists() && !WindowDisplayLost()) {
    if (!OpenWindow()) return false;
  } else if (!WindowExists()) {
    ChooseScreenSize(false);
  }
  s.terminalWanted = !WindowExists() && TerminalScreenWanted();
  return true;
}

void StopPresenting() {
  Screen& s = TheScreen();
  StopTerminal();
  s.terminalWanted = false;
  WindowDestroy();
  s.keys.clear();
}

void ShowPreviewWindow(bool visible) {
  if (TheScreen().style.previewsOnly) WindowSetVisible(visible);
}

void GraphicsPumpEvents() { PollWindow(true); }

bool GraphicsWindowOpen() { return WindowExists(); }

bool GraphicsWindowShown() { return WindowVisible(); }

bool GraphicsShownNowhere() {
  const Screen& s = TheScreen();
  return s.installed && !WindowExists() && !s.terminalWanted && !TerminalScreenShown();
}

void GraphicsSetWindowStyle(const GraphicsWindowStyle& style) {
  TheScreen().style = style;
  if (!style.title.empty()) WindowSetTitle(style.title);
}

bool GraphicsShownInTerminal() {
  const Screen& s = TheScreen();
  return TerminalScreenShown() || (s.terminalWanted && s.graphicsMode && s.drawnSinceShown && !WindowExists());
}

bool GraphicsKeyWaiting() {
  Screen& s = TheScreen();
  // Key tests come once per plot instruction: look at the window now and then.
  if (s.keys.empty() && WindowExists() && Clock::now() - s.lastPolled >= PollInterval) PollWindow(false);
  return !s.keys.empty();
}

int GraphicsReadKey() {
  Screen& s = TheScreen();
  if (s.keys.empty()) PollWindow(true);
  if (s.keys.empty()) return -1;
  const int key = s.keys.front();
  s.keys.pop_front();
  return key;
}
