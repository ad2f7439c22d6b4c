// The interpreter as the fuzz targets run it: a sink that checks what every
// program's sink relies on and aborts when the interpreter breaks it (the
// sanitizers catch the rest: overflow, bad casts, out-of-bounds reads of the
// reader's buffer), and the plot in memory that each input becomes, which
// the reader reads as it would a file of those bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// Once, before the first input: standard output sent to /dev/null
// (malformed numbers are reported there), and the HP-GL output's stream.
void SetUpFuzzPlot();
// Interprets prefix followed by data as one plot file. The bits of flags
// pick the interpreter variant, so that the pass-through, VS and the
// viewer's pen-up rule are all reached.
void InterpretFuzzPlot(std::uint8_t flags, std::string_view prefix, const std::uint8_t* data, std::size_t size);
