// Throughput of InterpretFile on large generated plots, with a sink that only
// counts. Five workloads: solid PA/PD polylines as gnuplot writes them, the
// same kind of curves drawn in the dashed line types, where every dash is a
// separate sink call, the solid curves as encoded polylines (PE), as
// gnuplot's HP-GL/2 terminal writes them, filled polygons, boxes and
// wedges, where every chord of a fill is a move and a draw, and a grid of
// 40000 short labels (the stroke font). The plots are written to /tmp at
// start with a fixed pseudo-random generator, so every run reads the same
// bytes.
//
// Each plot also has its floor: a plain loop that counts the digits of the
// same bytes, read through the same block reader. At the end the run prints
// each workload's CPU time over its floor's, a ratio that holds from one
// machine to the next where the throughput does not.
//
//   build/bench/bench_interpreter [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/generated_plots.h"
#include "bench/plot_text.h"
#include "hpgl/input_reader.h"
#include "hpgl/interpreter.h"
#include "hpgl/page_geometry.h"
#include "hpgl/plotter_state.h"
#include "hpgl/program_hooks.h"

// A converter-like variant: no pass-through, no key polling.
InterpreterVariant Variant{false, false, false, false, false, false, PrinterDotUnits};

namespace {

std::uint64_t SinkCalls = 0;

}  // namespace

void LineSink(double, double, int) { ++SinkCalls; }
void SelectPen() {}

namespace {

constexpr std::size_t PlotBytes = 50u * 1024u * 1024u;

// Curves as gnuplot writes them: "PU;PA x,y;" then "PD;PA x,y;" per point,
// a random walk inside the plotting area of the default window.
void AppendCurve(std::string& text, Lcg& random, int points) {
  int x = 255 + random.Below(9650);
  int y = 192 + random.Below(7120);
  AppendPoint(text, "PU;PA", x, y);
  for (int i = 0; i < points; ++i) {
    x += random.Below(121) - 60;
    y += random.Below(121) - 60;
    if (x < 255) x = 255 + random.Below(40);
    if (x > 9909) x = 9909 - random.Below(40);
    if (y < 192) y = 192 + random.Below(40);
    if (y > 7319) y = 7319 - random.Below(40);
    AppendPoint(text, "PD;PA", x, y);
  }
}

std::string GeneratePlot(bool dashed) {
  std::string text;
  text.reserve(PlotBytes + 4096);
  text += "IN;\nSC0,10000,0,7500;\nSR0.200000,0.400000;\nSP1;\n";
  Lcg random{dashed ? 2u : 1u};
  int pen = 1;
  while (text.size() < PlotBytes) {
    text += "SP";
    AppendInt(text, pen);
    text += ";\n";
    pen = pen % 8 + 1;
    if (dashed) {
      text += "LT";
      AppendInt(text, 1 + random.Below(6));
      text += ',';
      AppendInt(text, 1 + random.Below(4));
      text += ";\n";
    }
    AppendCurve(text, random, 200 + random.Below(300));
  }
  return text;
}

// One PE value: the sign in the lowest bit, base-64 digits least
// significant first, the last one in the high range.
void AppendEncoded(std::string& text, int value) {
  unsigned n = value >= 0 ? 2u * static_cast<unsigned>(value) : 2u * static_cast<unsigned>(-value) + 1u;
  while (n >= 64) {
    text += static_cast<char>(63 + n % 64);
    n /= 64;
  }
  text += static_cast<char>(191 + n);
}

// The curves of GeneratePlot as gnuplot's pcl5 terminal writes them: one
// PE a curve, its start an absolute pen-up pair, then relative pairs, a
// line end after each pair.
std::string GenerateEncodedPlot() {
  std::string text;
  text.reserve(PlotBytes + 4096);
  text += "IN;\nSC0,10000,0,7500;\nSP1;\n";
  Lcg random{3u};
  int pen = 1;
  while (text.size() < PlotBytes) {
    text += "SP";
    AppendInt(text, pen);
    text += ";PE<=";
    pen = pen % 8 + 1;
    int x = 255 + random.Below(9650);
    int y = 192 + random.Below(7120);
    AppendEncoded(text, x);
    AppendEncoded(text, y);
    text += '\n';
    const int points = 200 + random.Below(300);
    for (int i = 0; i < points; ++i) {
      int dx = random.Below(121) - 60, dy = random.Below(121) - 60;
      if (x + dx < 255 || x + dx > 9909) dx = -dx;
      if (y + dy < 192 || y + dy > 7319) dy = -dy;
      x += dx;
      y += dy;
      AppendEncoded(text, dx);
      AppendEncoded(text, dy);
      text += '\n';
    }
    text += ";\n";
  }
  return text;
}

// Filled shapes as pstoedit and plotutils write them: star-shaped polygons
// (PM0 ... PM2;FP;EP;), boxes (RA, EA) and wedges (WG), mostly solid, some
// hatched, 50 to 450 plotter units across, over the plotting area. Solid
// chords a printer dot apart; 4 MB of plot.
constexpr std::size_t FillPlotBytes = 4u * 1024u * 1024u;

std::string GenerateFillPlot() {
  std::string text;
  text.reserve(FillPlotBytes + 4096);
  text += "IN;\nSP1;\n";
  Lcg random{4u};
  while (text.size() < FillPlotBytes) {
    const int x = 255 + random.Below(9200), y = 192 + random.Below(6700), r = 25 + random.Below(200);
    switch (random.Below(8)) {
      case 0:
        text += random.Below(2) ? "FT3,30,45;\n" : "FT4,60,30;\n";
        break;
      case 1:
        text += "FT1;\n";
        break;
      case 2: case 3:
        AppendPoint(text, "PA", x, y);
        AppendPoint(text, "RA", x + 2 * r, y + r);
        AppendPoint(text, "EA", x + 2 * r, y + r);
        break;
      case 4:
        AppendPoint(text, "PA", x, y);
        text += "WG";
        AppendInt(text, r);
        text += ',';
        AppendInt(text, random.Below(360));
        text += ',';
        AppendInt(text, 30 + random.Below(330));
        text += ";\n";
        break;
      default: {
        // A star of 5 to 24 points around (x, y), taken in order of angle.
        const int points = 5 + random.Below(20);
        AppendPoint(text, "PU", x + r, y);
        text += "PM0;PD";
        for (int i = 1; i <= points; ++i) {
          const double angle = 6.283185307179586 * i / points;
          const double reach = r * (0.4 + 0.6 * random.Below(1000) / 1000.0);
          if (i > 1) text += ',';
          AppendInt(text, x + static_cast<int>(reach * std::cos(angle)));
          text += ',';
          AppendInt(text, y + static_cast<int>(reach * std::sin(angle)));
        }
        text += ";PM2;FP;EP;\n";
        break;
      }
    }
  }
  return text;
}

GeneratedPlot SolidPlot, DashedPlot, EncodedPlot, FillPlot, LabelPlotFile;

void InterpretPlot(benchmark::State& state, const GeneratedPlot& plot) {
  ByteFile file;
  if (!OpenByteFile(file, plot.path)) {
    state.SkipWithError("cannot open the generated plot");
    return;
  }
  SetInputFile(&file);
  SinkCalls = 0;
  for (auto _ : state) {
    StartReading();
    ResetPlotterState();
    InterpretFile();
    benchmark::DoNotOptimize(SinkCalls);
  }
  CloseByteFile(file);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(plot.size));
  state.counters["sink_calls_per_run"] =
      benchmark::Counter(static_cast<double>(SinkCalls) / static_cast<double>(state.iterations()));
}

// The floor: every byte of the plot through the reader's blocks, a digit
// count, no parsing.
void CountDigits(benchmark::State& state, const GeneratedPlot& plot) {
  ByteFile file;
  if (!OpenByteFile(file, plot.path)) {
    state.SkipWithError("cannot open the generated plot");
    return;
  }
  SetInputFile(&file);
  std::uint64_t digits = 0;
  for (auto _ : state) {
    StartReading();
    digits = 0;
    while (!Reader.exhausted) {
      for (int i = Reader.position; i < Reader.count; ++i)
        digits += static_cast<unsigned>(Reader.buffer[i] - '0') < 10u;
      ReadNextBlock();
    }
    benchmark::DoNotOptimize(digits);
  }
  CloseByteFile(file);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(plot.size));
  state.counters["digits"] = benchmark::Counter(static_cast<double>(digits));
}

void BM_InterpretSolidLines(benchmark::State& state) { InterpretPlot(state, SolidPlot); }
void BM_InterpretDashedLines(benchmark::State& state) { InterpretPlot(state, DashedPlot); }
void BM_InterpretEncodedPolylines(benchmark::State& state) { InterpretPlot(state, EncodedPlot); }
void BM_InterpretFills(benchmark::State& state) { InterpretPlot(state, FillPlot); }
void BM_InterpretLabels(benchmark::State& state) { InterpretPlot(state, LabelPlotFile); }

void BM_CountDigitsSolidLines(benchmark::State& state) { CountDigits(state, SolidPlot); }
void BM_CountDigitsDashedLines(benchmark::State& state) { CountDigits(state, DashedPlot); }
void BM_CountDigitsEncodedPolylines(benchmark::State& state) { CountDigits(state, EncodedPlot); }
void BM_CountDigitsFills(benchmark::State& state) { CountDigits(state, FillPlot); }
void BM_CountDigitsLabels(benchmark::State& state) { CountDigits(state, LabelPlotFile); }

BENCHMARK(BM_CountDigitsSolidLines)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CountDigitsDashedLines)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CountDigitsEncodedPolylines)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CountDigitsFills)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CountDigitsLabels)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_InterpretSolidLines)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_InterpretDashedLines)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_InterpretEncodedPolylines)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_InterpretFills)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_InterpretLabels)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The console report, and at its end each workload's CPU time a run over
// its floor's: the median of the repetitions where there are several, else
// the one run.
class FloorRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.function_name;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Iteration && !seenMedian_.count(name))
        cpuPerRun_[name] = run.GetAdjustedCPUTime();
      if (median) {
        cpuPerRun_[name] = run.GetAdjustedCPUTime();
        seenMedian_[name] = true;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [name, cpu] : cpuPerRun_) {
      const std::string prefix = "BM_Interpret";
      if (name.rfind(prefix, 0) != 0) continue;
      const auto floor = cpuPerRun_.find("BM_CountDigits" + name.substr(prefix.size()));
      if (floor == cpuPerRun_.end() || floor->second <= 0) continue;
      std::printf("%s / its digit-count floor: %.2f\n", name.c_str(), cpu / floor->second);
    }
  }

 private:
  std::map<std::string, double> cpuPerRun_;
  std::map<std::string, bool> seenMedian_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SolidPlot = WritePlot("bench-plot", "solid", GeneratePlot(false));
  DashedPlot = WritePlot("bench-plot", "dashed", GeneratePlot(true));
  EncodedPlot = WritePlot("bench-plot", "encoded", GenerateEncodedPlot());
  FillPlot = WritePlot("bench-plot", "fills", GenerateFillPlot());
  LabelPlotFile = WritePlot("bench-plot", "labels", LabelPlot());
  FloorRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  unlink(SolidPlot.path.c_str());
  unlink(DashedPlot.path.c_str());
  unlink(EncodedPlot.path.c_str());
  unlink(FillPlot.path.c_str());
  unlink(LabelPlotFile.path.c_str());
  return 0;
}
