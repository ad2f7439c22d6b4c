// The window that shows the framebuffer (SDL2 when built with it). The
// graphics service is its only user; without SDL2 no window is ever opened.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

bool WindowSupported();  // built with a window system
// Starts the window system once per process; false with the reason in `error`.
bool WindowSystemStart(std::string& error);
// The largest whole factor by which a width x height screen fits the
// desktop (1 at least); needs WindowSystemStart.
int WindowDesktopScale(int width, int height);

struct WindowLook {
  std::string title;
  bool hidden = false;  // created unmapped, shown by WindowSetVisible
};
// Opens the resizable window scaled by a whole factor to suit the desktop;
// false with the reason in `error`.
bool WindowCreate(int width, int height, const WindowLook& look, std::string& error);
void WindowDestroy();
bool WindowExists();
void WindowSetTitle(const std::string& title);
void WindowSetVisible(bool visible);
bool WindowVisible();
// Shows `indices` (width x height palette indices) through `palette`
// (0xRRGGBB for every index), or a black screen when `blank` is set. The
// picture fills the window as far as its aspect allows, centred.
void WindowShow(const std::uint8_t* indices, const std::uint32_t* palette, bool blank);

struct WindowEvents {
  bool exposed = false;  // the window must be drawn again
  bool closed = false;   // the user closed the window
};
// Takes the pending events; typed keys are appended to `keys` as character codes.
WindowEvents WindowPoll(std::deque<int>& keys);

// The connection to the display broke (the X server ended, a forwarded
// connection dropped): the program has been told and is ending, and nothing
// may talk to the display any more.
bool WindowDisplayLost();
// The exit code of a program whose display went away.
constexpr int DisplayLostExitCode = 1;
