// Numbers written the way the system's messages give them: right-aligned in a
// field of a given width with a given number of decimals, widening when the
// number needs more room (a minus sign counts in the width).
#pragma once
#include <string>

std::string FormatReal(double value, int width, int decimals);
std::string FormatInteger(long value, int width = 0);

// The longest number that FormatReal writes before its padding: a minus
// sign, 309 digits before the point, the point and 60 decimals.
constexpr int MaxRealLength = 371;
// Widths above this count as this.
constexpr int MaxFieldWidth = 1000;

// FormatReal's text written at `out`, for lines that are put together in a
// buffer of their own; returns the end of the text. `out` must have room for
// the larger of MaxRealLength and the width.
char* WriteReal(char* out, double value, int width, int decimals);

// The same text by way of the C library's multi-precision conversion with
// thirty guard digits: much slower, and kept as the reference that the exact
// fixed-point formatter is checked against; WriteReal takes this way itself
// for numbers that do not fit its 64-bit digits or need many decimals.
std::string FormatRealByLibrary(double value, int width, int decimals);
