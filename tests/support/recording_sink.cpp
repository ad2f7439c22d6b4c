#include "tests/support/recording_sink.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "hpgl/input_reader.h"
#include "hpgl/interpreter.h"
#include "hpgl/page_geometry.h"

std::vector<SinkCall> SinkCalls;
std::vector<int> SelectedPens;
std::string CapturedConsole;

InterpreterVariant PlainVariant() { return {false, false, false, false, false, false, PrinterDotUnits}; }

InterpreterVariant Variant = PlainVariant();

void LineSink(double x, double y, int kind) {
  SinkCalls.push_back({x, y, kind, Plotter.penX, Plotter.penY, x + Plotter.windowCentreX,
                       y + Plotter.windowCentreY});
}

bool AllFinite(const std::vector<SinkCall>& calls) {
  for (const SinkCall& c : calls) {
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) return false;
    if (c.kind == SinkDraw && (!std::isfinite(c.penX) || !std::isfinite(c.penY))) return false;
  }
  return true;
}

void SelectPen() { SelectedPens.push_back(Plotter.penNumber); }

namespace {

// Runs fn with standard output sent to a file in memory, and returns what
// was written.
template <typename Fn>
std::string CaptureStdout(Fn fn) {
  std::fflush(stdout);
  const int fd = memfd_create("plot-console", 0);
  if (fd < 0) throw std::runtime_error("memfd_create");
  int saved = dup(1);
  dup2(fd, 1);
  fn();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::string text;
  char buffer[4096];
  ssize_t n;
  off_t offset = 0;
  while ((n = pread(fd, buffer, sizeof buffer, offset)) > 0) {
    text.append(buffer, static_cast<std::size_t>(n));
    offset += n;
  }
  close(fd);
  return text;
}

}  // namespace

std::vector<SinkCall> RunPlot(std::string_view hpgl, bool reset) {
  SinkCalls.clear();
  SelectedPens.clear();
  if (reset) ResetPlotterState();
  SetInputBytes(hpgl.data(), hpgl.size());
  CapturedConsole = CaptureStdout([] { InterpretFile(); });
  SetInputBytes(nullptr, 0);
  return SinkCalls;
}

std::string BlockEndFiller(std::size_t bytes) {
  return std::string(InputBlockSize - bytes % InputBlockSize, ' ');
}
