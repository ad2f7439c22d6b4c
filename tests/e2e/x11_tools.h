// The X tools that the window test drives: xdotool finds the window and
// types, xwininfo gives its place on the screen, ImageMagick's import takes
// the screenshot as a PPM picture.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct WindowGeometry {
  int x = 0, y = 0;           // upper-left corner of the client area on the screen
  int width = 0, height = 0;  // client area
};

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes per pixel, row by row
  std::uint32_t At(int x, int y) const;  // 0xRRGGBB; 0 outside
};

// Each runs the tool against the X server `display`; false when it fails.
// The window search stops early when the process has ended.
bool FindWindowOfProcess(const std::string& display, pid_t pid, double timeoutSeconds, std::string& windowId);
bool GetWindowGeometry(const std::string& display, const std::string& windowId, WindowGeometry& geometry);
bool CaptureScreen(const std::string& display, const std::string& workDir, Picture& picture);
bool PressKey(const std::string& display, const std::string& windowId, const std::string& key);

bool ReadPpm(const std::string& path, Picture& picture);
