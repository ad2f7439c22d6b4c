// A LineSink and SelectPen that record what the interpreter sends, and a
// helper that interprets a plot given as text.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "hpgl/plotter_state.h"
#include "hpgl/program_hooks.h"

struct SinkCall {
  double x, y;         // as sent, centred frame
  int kind;            // SinkPoint, SinkDraw, SinkMove
  double penX, penY;   // the pen position at the call (the start of a draw)
  double absX, absY;   // (x, y) in absolute plotter units, with the window of the call
};

extern std::vector<SinkCall> SinkCalls;
extern std::vector<int> SelectedPens;  // penNumber after each SP

// Variant of the composing programs without pass-through; tests may change it.
InterpreterVariant PlainVariant();

// Interprets the text, read from memory as a plot file of those bytes would
// be. With reset the plotter state is reset first, as a program does before
// a page.
std::vector<SinkCall> RunPlot(std::string_view hpgl, bool reset = true);

// The spaces that, with `bytes` other bytes, fill the reader's blocks up to
// a block end: InputBlockSize - bytes spaces for fewer bytes than a block.
// Tests of the block boundary place their plots with it, so that they keep
// their sense in the build whose block is a few bytes.
std::string BlockEndFiller(std::size_t bytes);

// The console output (the "Error code : " lines) is captured by RunPlot too.
extern std::string CapturedConsole;

// Every point sent is finite, and so is the start of every draw.
bool AllFinite(const std::vector<SinkCall>& calls);

// Absolute plotter units of a centred-frame point.
inline double AbsoluteX(double x) { return x + Plotter.windowCentreX; }
inline double AbsoluteY(double y) { return y + Plotter.windowCentreY; }
