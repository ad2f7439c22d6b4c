// Strelkos's LaserJet print of a generated plot of more than a million
// draws, to /dev/null: the survey pass for the extent, then one pass over
// the plot per band, each drawing only what falls into its band, and the
// band sent as PCL. The flow is the program's own after its dialog: pens of
// thickness 3, no HP-GL output, absolute placement. The whole print is
// also split by a clock into its survey pass, band passes and sending.
//
//   build-bench/bench/bench_strelkos [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../platform/memory.h"
#include "band_bitmap.h"
#include "hpgl.h"
#include "laser_drawing.h"
#include "laser_job.h"
#include "laser_pcl.h"
#include "print_workload.h"
#include "strelkos.h"

namespace {

// As many blocks as the program's band table holds.
constexpr int MaxStrelkosBlocks = 14;
constexpr int BenchThickness = 3;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct MultiPassPrint {
  long bandPasses = 0;
  std::uint64_t vectors = 0;       // draws of one pass
  std::size_t bandBytes = 0;
  std::size_t beyondBand = 0;      // the most MemoryInUse held besides the band
  std::size_t residentAtPass = 0;  // the largest resident set at the end of a band pass
  double surveySeconds = 0, bandPassSeconds = 0, sendSeconds = 0;
};

void SetJob() {
  for (std::int8_t& t : Laser.penThickness) t = BenchThickness;
  Laser.pclOutput = true;
  Laser.relative = false;
  DialogActive = false;
  HpglOutput.on = false;
}

// One interpretation of the plot, as the program resets before each pass.
void InterpretPass() {
  ResetPlotterState();
  MultiPass.vectorCount = 0;
  ResetExtent(Laser.extent);
  SelectBenchPlot();
  InterpretFile();
}

bool PrintMultiPass(const char* output, MultiPassPrint& print) {
  Clock::time_point start = Clock::now();
  MultiPass.drawing = false;
  InterpretPass();
  SetLaserStartPosition(Laser.extent);
  print.vectors = MultiPass.vectorCount;
  if (!AllocateBandUpTo(LaserBand, MaxStrelkosBlocks)) return false;
  print.bandBytes = static_cast<std::size_t>(LaserBand.planes * LaserBand.blocksPerPlane) * BandBlockBytes;
  LaserBand.firstRow = LaserRow(Laser.extent.minX);
  LaserBand.lastRow = LaserBand.firstRow + LaserBand.bandRows - 1;
  LaserPclStart(output, false, nullptr);
  print.surveySeconds += SecondsSince(start);
  print.bandPasses = 0;
  MultiPass.drawing = true;
  for (;;) {
    ++print.bandPasses;
    start = Clock::now();
    MultiPass.maximumRow = 0;
    InterpretPass();
    print.bandPassSeconds += SecondsSince(start);
    const std::size_t inUse = MemoryInUse();
    if (inUse - print.bandBytes > print.beyondBand) print.beyondBand = inUse - print.bandBytes;
    const std::size_t resident = ResidentBytes();
    if (resident > print.residentAtPass) print.residentAtPass = resident;
    start = Clock::now();
    LaserSendBandRows(LaserBand, LaserBand.bandRows);
    ClearBand(LaserBand);
    print.sendSeconds += SecondsSince(start);
    LaserBand.firstRow = LaserBand.lastRow + 1;
    LaserBand.lastRow += LaserBand.bandRows;
    if (MultiPass.maximumRow < 0 || LaserBand.firstRow > MultiPass.maximumRow) break;
  }
  MultiPass.drawing = false;
  start = Clock::now();
  LaserPclEnd();
  FreeBand(LaserBand);
  print.sendSeconds += SecondsSince(start);
  return true;
}

// The resident set's growth over the probing print before the benchmarks
// (the peak would hide it behind the plot generator's), and its output.
int LaserBandRows(const MultiPassPrint& print) {
  return static_cast<int>(print.bandBytes / BandBlockBytes) * BandBlockRows;
}

struct Probe {
  std::size_t residentGrowth = 0;
  long pclBytes = 0;
} PrintProbe;

void ProbePrint() {
  QuietConsole quiet;
  SetJob();
  std::string output = "/tmp/bench-strelkos-pcl-XXXXXX";
  const int fd = mkstemp(output.data());
  if (fd < 0) return;
  close(fd);
  const std::size_t before = ResidentBytes();
  MultiPassPrint print;
  if (PrintMultiPass(output.c_str(), print)) {
    PrintProbe.residentGrowth = print.residentAtPass > before ? print.residentAtPass - before : 0;
    std::FILE* file = std::fopen(output.c_str(), "rb");
    if (file != nullptr) {
      std::fseek(file, 0, SEEK_END);
      PrintProbe.pclBytes = std::ftell(file);
      std::fclose(file);
    }
  }
  unlink(output.c_str());
}

benchmark::Counter PerRun(double value) { return benchmark::Counter(value, benchmark::Counter::kAvgIterations); }

void BM_StrelkosWholePrint(benchmark::State& state) {
  QuietConsole quiet;
  SetJob();
  MultiPassPrint total, last;
  for (auto _ : state) {
    last = MultiPassPrint{};
    if (!PrintMultiPass("/dev/null", last)) {
      state.SkipWithError("no memory for the band");
      break;
    }
    total.surveySeconds += last.surveySeconds;
    total.bandPassSeconds += last.bandPassSeconds;
    total.sendSeconds += last.sendSeconds;
  }
  const long interpretations = last.bandPasses + 1;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(BenchPlot.bytes));
  state.counters["plot_bytes_interpreted_per_s"] =
      benchmark::Counter(static_cast<double>(BenchPlot.bytes) * static_cast<double>(interpretations),
                         benchmark::Counter::kIsIterationInvariantRate);
  state.counters["vectors"] = benchmark::Counter(static_cast<double>(last.vectors));
  state.counters["vectors_per_s"] =
      benchmark::Counter(static_cast<double>(last.vectors), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["band_passes"] = benchmark::Counter(static_cast<double>(last.bandPasses));
  state.counters["band_rows"] = benchmark::Counter(static_cast<double>(LaserBandRows(last)));
  state.counters["band_KiB"] = benchmark::Counter(static_cast<double>(last.bandBytes) / 1024.0);
  state.counters["beyond_band_B"] = benchmark::Counter(static_cast<double>(last.beyondBand));
  state.counters["survey_ms"] = PerRun(total.surveySeconds * 1e3);
  state.counters["band_passes_ms"] = PerRun(total.bandPassSeconds * 1e3);
  state.counters["send_ms"] = PerRun(total.sendSeconds * 1e3);
  state.counters["rss_growth_KiB"] = benchmark::Counter(static_cast<double>(PrintProbe.residentGrowth) / 1024.0);
  state.counters["pcl_MiB"] = benchmark::Counter(static_cast<double>(PrintProbe.pclBytes) / Mebibyte);
}

// One interpretation with the sink on but drawing off: what every pass
// costs before its drawing.
void BM_StrelkosSurveyPass(benchmark::State& state) {
  QuietConsole quiet;
  SetJob();
  MultiPass.drawing = false;
  for (auto _ : state) InterpretPass();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(BenchPlot.bytes));
  state.counters["vectors"] = benchmark::Counter(static_cast<double>(MultiPass.vectorCount));
  state.counters["vectors_per_s"] =
      benchmark::Counter(static_cast<double>(MultiPass.vectorCount), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_StrelkosWholePrint)->Apply(PrintingBenchmark);
BENCHMARK(BM_StrelkosSurveyPass)->Apply(PrintingBenchmark);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!PrepareBenchPlot()) return 1;
  ProbePrint();
  std::printf("Plot: %zu bytes, %llu pen-down points\n", BenchPlot.bytes,
              static_cast<unsigned long long>(BenchPlot.penDownPoints));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  RemoveBenchPlot();
  return 0;
}
