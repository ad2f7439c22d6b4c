// Zenkett's METAFONT output: the number formatter on its own (the exact
// fixed-point way against the C library's, which it replaced), and the
// converter's output pass over generated plots with the program's own
// interpreter hooks, writing the METAFONT lines to /dev/null. Two plots:
// gnuplot-like curves, and a label-heavy one (a short label at every point
// of a grid, as gnuplot's "with labels" writes it).
//
//   build-release/bench/bench_zenkett [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/generated_plots.h"
#include "frontend/job_dialog.h"
#include "hpgl/hpgl.h"
#include "mfpic/zenkett.h"
#include "platform/files.h"
#include "platform/format.h"

namespace {

// Centimetres of a page, as the converter writes them: -1 to 26 with
// binary noise in the last places.
std::vector<double> PageCentimetres() {
  Lcg random{3};
  std::vector<double> values(4096);
  for (double& v : values) v = -1 + random.Next() / 4294967296.0 * 27;
  return values;
}

void BM_WriteReal(benchmark::State& state) {
  const std::vector<double> values = PageCentimetres();
  char text[MaxRealLength];
  std::size_t i = 0;
  for (auto _ : state) {
    char* end = WriteReal(text, values[i++ & 4095], 6, 3);
    benchmark::DoNotOptimize(end);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_FormatRealByLibrary(benchmark::State& state) {
  const std::vector<double> values = PageCentimetres();
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = FormatRealByLibrary(values[i++ & 4095], 6, 3);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_LineCommandLine(benchmark::State& state) {
  const std::vector<double> values = PageCentimetres();
  char line[MfLineRoom];
  std::size_t i = 0;
  for (auto _ : state) {
    char* end = WriteLineCommandLine(line, values[i & 4095], values[(i + 1) & 4095], values[(i + 2) & 4095],
                                     values[(i + 3) & 4095]);
    i += 4;
    benchmark::DoNotOptimize(end);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

GeneratedPlot Curves, Labels;

// The output pass of one accepted page at 80 %, as WriteMfPage runs it
// after the dialog.
void ConverterOutputPass(benchmark::State& state, const GeneratedPlot& plot) {
  JobFile& entry = Job.files[0];
  if (!OpenByteFile(entry.file, plot.path)) {
    state.SkipWithError("cannot open the generated plot");
    return;
  }
  Job.count = 1;
  entry.scale = 0.8;
  entry.rotation = 0;
  entry.originX = entry.originY = 0;
  DialogActive = false;
  PreviewRequested = false;
  CreateTextFile(Metafont.file, "/dev/null");
  WriteTextInBlocks(Metafont.file, MfLineRecordText);  // as the program writes it
  for (double& width : Metafont.penWidths) width = 0.3;
  for (auto _ : state) {
    StartMfExtent(Metafont.extent);
    ResetPlotterState();
    SetPageTransform(1);
    SetInputFile(&entry.file);
    InterpretFile();
  }
  CloseTextFile(Metafont.file);
  CloseByteFile(entry.file);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(plot.size));
}

void BM_ConverterCurves(benchmark::State& state) { ConverterOutputPass(state, Curves); }
void BM_ConverterLabels(benchmark::State& state) { ConverterOutputPass(state, Labels); }

BENCHMARK(BM_WriteReal);
BENCHMARK(BM_FormatRealByLibrary);
BENCHMARK(BM_LineCommandLine);
BENCHMARK(BM_ConverterCurves)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ConverterLabels)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Curves = WritePlot("bench-zenkett", "curves", CurvePlot());
  Labels = WritePlot("bench-zenkett", "labels", LabelPlot());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  unlink(Curves.path.c_str());
  unlink(Labels.path.c_str());
  return 0;
}
