// The transformed HP-GL output of the printing programs: one new HP-GL file
// of the composed page, fed by the interpreter's pass-through (IN, DF, IP,
// VS, device control), by the programs' pen selection and by their line
// sinks. Every byte of it is written here. Off until a printing program's
// dialog turns it on.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"

struct HpglOutputChoice {
  bool on = false;
  std::string name;  // as completed by the dialog
  TextFile file;     // no line ends: a stream of instructions
};
extern HpglOutputChoice HpglOutput;

void WriteHpglText(std::string_view text);
// One sink call at page point (x, y) in whole plotter units: "PD" for a
// draw, "PU" for a move, "PU" and ";PD;" for a dot.
void WriteHpglSegment(int kind, std::int16_t x, std::int16_t y);
// "SP", the pen number as the plot file gives it, ";".
void WriteHpglPen(int pen);
