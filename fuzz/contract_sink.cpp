/*
 * Runs the interpreter on plots held in memory and checks every line sink call it makes, drawing
 * nothing. SetUpFuzzPlot must come first, since it opens the stream that InterpretFuzzPlot hands
 * to the HP-GL output. Each input then sets the variant switches, is interpreted from a reset
 * plotter state, and ends the process through Violation at the first broken rule.
 */
#include "fuzz/contract_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "hpgl/hpgl_output.h"
#include "hpgl/input_reader.h"
#include "hpgl/interpreter.h"
#include "hpgl/plotter_state.h"
#include "hpgl/program_hooks.h"

InterpreterVariant Variant{};

namespace {

// The plot of the current input, which the reader reads from memory.
std::string PlotBytes;
std::FILE* NullOutput = nullptr;

[[noreturn]] void Violation(const char* what, double x, double y, int kind) {
  std::fprintf(stderr, "sink contract broken: %s (x=%.17g y=%.17g kind=%d pen=%.17g,%.17g window=%.17g,%.17g)\n",
               what, x, y, kind, Plotter.penX, Plotter.penY, Plotter.windowHalfWidth, Plotter.windowHalfHeight);
  std::abort();
}

// The tested point is px, py; x, y and kind are only passed on for the message, so a bad segment
// start is reported with its call.
void CheckInside(const char* what, double x, double y, int kind, double px, double py) {
  if (!InsideWindow(px, py)) Violation(what, x, y, kind);
}

}  // namespace

void LineSink(double x, double y, int kind) {
  // Finiteness is checked for all kinds, moves included, and before any window test.
  if (!std::isfinite(x) || !std::isfinite(y)) Violation("point not finite", x, y, kind);
  if (!std::isfinite(Plotter.penX) || !std::isfinite(Plotter.penY))
    Violation("pen position not finite", x, y, kind);
  switch (kind) {
    case SinkPoint:
      CheckInside("dot outside the window", x, y, kind, x, y);
      break;
    case SinkDraw:
      CheckInside("segment ends outside the window", x, y, kind, x, y);
      // A draw runs from the pen position to the point, so both ends must lie inside.
      CheckInside("segment starts outside the window", x, y, kind, Plotter.penX, Plotter.penY);
      break;
    case SinkMove:
      // Moves may leave the window (symbol starts, first point of a circle).
      break;
    default:
      Violation("unknown sink kind", x, y, kind);
  }
}

void SelectPen() {}

void SetUpFuzzPlot() {
  // Malformed numbers are reported on standard output; keep it quiet.
  int devNull = open("/dev/null", O_WRONLY);
  if (devNull >= 0) {
    dup2(devNull, STDOUT_FILENO);
    close(devNull);
  }
  NullOutput = std::fopen("/dev/null", "wb");
  if (NullOutput == nullptr) {
    std::perror("fuzz plot set-up");
    std::abort();
  }
}

// Each switch has its own bit in flags: 33 is 32 + 1, which turns on the HP-GL output and
// passThrough alone. The prefix is interpreted ahead of the data as one plot.
void InterpretFuzzPlot(std::uint8_t flags, std::string_view prefix, const std::uint8_t* data, std::size_t size) {
  Variant.passThrough = flags & 1;
  Variant.passThroughNeedsDialogOff = flags & 2;
  Variant.knowsVelocity = flags & 4;
  Variant.alwaysSendPenUpMove = flags & 8;
  Variant.circleMoveOnlyInside = flags & 16;
  Variant.stopOnKey = false;  // would poll the fuzzer's own standard input
  HpglOutput.on = flags & 32;
  HpglOutput.file.stream = NullOutput;
  HpglOutput.file.name = "/dev/null";
  DialogActive = flags & 64;

  PlotBytes.assign(prefix);
  PlotBytes.append(reinterpret_cast<const char*>(data), size);
  // PlotBytes must stay unchanged from here until InterpretFile returns, because the reader works
  // on these bytes.
  SetInputBytes(PlotBytes.data(), PlotBytes.size());
  StartReading();
  ResetPlotterState();
  InterpretFile();
}
