// What the graphics service's parts share among themselves: the screen's
// state, the framebuffer's drawing (framebuffer.cpp) and the presenter that
// shows it in a window, in the terminal or nowhere (graphics_presenter.cpp),
// both used by the adapter interface (graphics.cpp). Not for the programs,
// which use graphics.h.
#pragma once
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics.h"
#include "platform/text_font.h"

constexpr int ScreenWidth = 640;  // the usual mode
constexpr int ScreenHeight = 480;
constexpr int LargeScale = 2;  // the large mode: twice as many pixels each way
constexpr int MaxColour = 15;
// Console text keeps its 80 x 60 cells in both modes; in the large one every
// dot of a character is a 2 x 2 block.
constexpr int TextColumns = ScreenWidth / TextGlyphWidth;
constexpr int TextRows = ScreenHeight / TextGlyphHeight;

using GraphicsClock = std::chrono::steady_clock;

struct Screen {
  // The framebuffer and the drawing state of the adapter interface.
  int width = ScreenWidth;
  int height = ScreenHeight;
  int textScale = 1;  // screen pixels per dot of a console character
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(std::size_t(ScreenWidth) * ScreenHeight);
  int colour = MaxColour;
  int background = 0;
  int cursorX = 0;
  int cursorY = 0;
  int textColumn = 0;
  int textRow = 0;
  int textColour = 7;
  // The adapter interface's own state.
  bool installed = false;     // GraphicsInit succeeded and GraphicsClose has not come
  bool graphicsMode = false;  // showing graphics, not the text screen
  int mode = ModeVgaHigh;     // remembered for the way back from text mode
  int result = GraphicsOk;
  std::string displayError;   // the message when the display named could not be opened
  // The presenter's side.
  bool drawnSinceShown = false;
  GraphicsClock::time_point lastShown{};
  GraphicsClock::time_point lastPolled{};
  // How long the last picture took to reach the window; a slow display (a
  // virtual X server, a remote one) gets fewer pictures while a plot draws.
  GraphicsClock::duration lastShowTime{};
  std::deque<int> keys;
  bool windowClosed = false;
  // No window: the terminal shows the screen once something is drawn on it.
  bool terminalWanted = false;
  GraphicsWindowStyle style;
};

// The one screen, made at its first use (so that no other start-up code
// finds it unmade); the inline way to it, as every line and pixel asks.
Screen& MakeTheScreen();
extern Screen* ScreenMade;
inline Screen& TheScreen() {
  if (ScreenMade == nullptr) [[unlikely]]
    ScreenMade = &MakeTheScreen();
  return *ScreenMade;
}

// ---- the framebuffer (framebuffer.cpp) ----
// The framebuffer of the usual size times `scale`, cleared.
void SizeFramebuffer(int scale);
// Pixels, cursor and text cursor cleared to the start.
void ClearFramebuffer();
inline void SetPixel(int x, int y, int colour) {
  Screen& s = TheScreen();
  s.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width) + static_cast<std::size_t>(x)] =
      static_cast<std::uint8_t>(colour);
}
// The line's pixels on the screen, both ends included, in `colour`.
void DrawLine(int x1, int y1, int x2, int y2, int colour);
// A line `width` (2 or more) pixels across its direction, with a width x
// width square on both ends.
void DrawWideLine(int x1, int y1, int x2, int y2, int width, int colour);
// The pixels of the width x width square centred on (x, y) that lie on the
// screen.
void FillSquare(std::int64_t x, std::int64_t y, int width, int colour);
// Console text in the 8 x 8 cells at the text cursor (see GraphicsOutText).
void DrawTextCells(std::string_view text);
// Every pixel 0.
bool FramebufferBlank();
// The palette the screen is shown through: colour 0 in the background colour.
std::array<std::uint32_t, 16> ShownPalette();
// The screen at a smaller size, each pixel the colour most pixels of its
// block have other than 0, else 0: a plot's lines one pixel thin stay whole
// and in their own colour instead of fading into the background when the
// picture is smaller than the screen (a small window, the terminal).
std::vector<std::uint8_t> ReduceKeepingLines(const std::uint8_t* indices, int width, int height, int toWidth,
                                             int toHeight);

// ---- the presenter (graphics_presenter.cpp) ----
// Where GraphicsInit shows the screen: a window when a display is named, or
// the terminal, or nowhere; the framebuffer sized for it. False when the
// display named cannot be opened (the message kept for GraphicsErrorText).
bool StartPresenting();
// Shown nowhere any more: the terminal keeps its last picture, the window closes.
void StopPresenting();
// Shows the screen now where it is shown (the text screen as black).
void ShowNow();
// Something was drawn: a picture follows when one is due.
void Drawn();
// Back to text: the terminal keeps the last picture, the text goes on below.
void StopTerminal();
// The window of previews only is in sight during a preview only.
void ShowPreviewWindow(bool visible);
// Looks at the window's events; showPending shows what was drawn since the
// last picture at once (the program waits), otherwise only when one is due.
void PollWindow(bool showPending);
