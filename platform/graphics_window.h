// The window that shows the framebuffer (SDL2 when built with it). The
// graphics service is its only user; without SDL2 no window is ever opened.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

bool WindowSupported();  // built with a window system
// Opens the window scaled by a whole factor to suit the desktop; false with
// the reason in `error`.
bool WindowCreate(int width, int height, std::string& error);
void WindowDestroy();
bool WindowExists();
// Shows `indices` (width x height palette indices) through `palette`
// (0xRRGGBB for every index), or a black screen when `blank` is set.
void WindowShow(const std::uint8_t* indices, const std::uint32_t* palette, bool blank);

struct WindowEvents {
  bool exposed = false;  // the window must be drawn again
  bool closed = false;   // the user closed the window
};
// Takes the pending events; typed keys are appended to `keys` as character codes.
WindowEvents WindowPoll(std::deque<int>& keys);
