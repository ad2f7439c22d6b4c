// hpgl-convert end to end in one process, as the program runs (counting
// pass, layout, drawing pass, the file written), on generated plots:
// gnuplot-like curves (8 MB) and a label-heavy one (40000 labels), as PNG
// at 300 dpi, SVG, PDF and EPS at true size. The outputs go to /tmp and
// are removed. tools/compare-hp2xx-convert.sh sets the same kinds beside
// hp2xx on real plots.
//
//   build-release/bench/bench_convert [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/generated_plots.h"
#include "convert/convert_program.h"

namespace {

GeneratedPlot Curves, Labels;

void Convert(benchmark::State& state, const GeneratedPlot& plot, const char* extension, bool png) {
  const std::string output = "/tmp/bench-convert-out-" + std::to_string(getpid()) + extension;
  std::vector<std::string> words = {"hpgl-convert"};
  if (png) {
    words.insert(words.end(), {"--dpi", "300"});
  } else {
    words.push_back("--true-size");
  }
  words.insert(words.end(), {plot.path, output});
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  for (auto _ : state) {
    if (RunConvert(static_cast<int>(argv.size()), argv.data()) != ConvertDone) {
      state.SkipWithError("the conversion failed");
      break;
    }
  }
  unlink(output.c_str());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(plot.size));
}

void BM_CurvesPng300(benchmark::State& state) { Convert(state, Curves, ".png", true); }
void BM_CurvesSvg(benchmark::State& state) { Convert(state, Curves, ".svg", false); }
void BM_CurvesPdf(benchmark::State& state) { Convert(state, Curves, ".pdf", false); }
void BM_CurvesEps(benchmark::State& state) { Convert(state, Curves, ".eps", false); }
void BM_LabelsPng300(benchmark::State& state) { Convert(state, Labels, ".png", true); }
void BM_LabelsSvg(benchmark::State& state) { Convert(state, Labels, ".svg", false); }
void BM_LabelsPdf(benchmark::State& state) { Convert(state, Labels, ".pdf", false); }

BENCHMARK(BM_CurvesPng300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurvesSvg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurvesPdf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurvesEps)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LabelsPng300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LabelsSvg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LabelsPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Curves = WritePlot("bench-convert", "curves", CurvePlot());
  Labels = WritePlot("bench-convert", "labels", LabelPlot());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  unlink(Curves.path.c_str());
  unlink(Labels.path.c_str());
  return 0;
}
