// Program hooks for the front-end tests, and a way to interpret a plot
// given as text.
#pragma once
#include <string>

// Sink calls that reached the screen branch while a preview was asked for.
extern int PreviewSinkCalls;

// Writes the plot to a file in `folder` and interprets it with the current
// PageTransform (no reset).
void InterpretPlotText(const std::string& folder, const std::string& hpgl);
