// The window questions of these tests beyond tests/e2e's x11_tools: the
// title, resizing, and the windows of a process that exist but are not seen.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// xdotool's windows of process `pid`; only those in sight when onlyVisible.
std::vector<std::string> WindowsOfProcess(const std::string& display, pid_t pid, bool onlyVisible);
bool WindowTitle(const std::string& display, const std::string& windowId, std::string& title);
bool ResizeWindow(const std::string& display, const std::string& windowId, int width, int height);
