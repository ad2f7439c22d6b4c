// The main loop: splits the input into two-letter instructions and carries
// them out on the PlotterState; everything visible ends in the LineSink.
#pragma once
#include <string_view>

void InterpretFile();

// The HP-GL pass-through of the printing programs is active now.
bool PassThroughActive();
void PassThroughWrite(std::string_view text);
