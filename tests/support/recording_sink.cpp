#include "tests/support/recording_sink.h"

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

// Runs fn with standard output sent to a temporary file, and returns what
// was written.
template <typename Fn>
std::string CaptureStdout(Fn fn) {
  std::fflush(stdout);
  char path[] = "/tmp/plot-console-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) throw std::runtime_error("mkstemp");
  int saved = dup(1);
  dup2(fd, 1);
  fn();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::string text;
  std::FILE* f = std::fopen(path, "rb");
  char buffer[4096];
  size_t n;
  while (f && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  if (f) std::fclose(f);
  close(fd);
  unlink(path);
  return text;
}

}  // namespace

std::vector<SinkCall> RunPlot(std::string_view hpgl, bool reset) {
  char path[] = "/tmp/plot-test-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) throw std::runtime_error("mkstemp");
  if (!hpgl.empty() && write(fd, hpgl.data(), hpgl.size()) != static_cast<ssize_t>(hpgl.size()))
    throw std::runtime_error("write");
  close(fd);
  ByteFile file;
  if (!OpenByteFile(file, path)) throw std::runtime_error("open");
  SinkCalls.clear();
  SelectedPens.clear();
  if (reset) ResetPlotterState();
  SetInputFile(&file);
  CapturedConsole = CaptureStdout([] { InterpretFile(); });
  CloseByteFile(file);
  unlink(path);
  return SinkCalls;
}
