// Numbers written the way the system's messages give them: right-aligned in a
// field of a given width with a given number of decimals, widening when the
// number needs more room (a minus sign counts in the width).
#pragma once
#include <string>

std::string FormatReal(double value, int width, int decimals);
std::string FormatInteger(long value, int width = 0);
