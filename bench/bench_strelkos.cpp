// Strelkos's LaserJet print of a generated plot of more than a million
// draws, to /dev/null: the survey pass for the extent, then one pass over
// the plot per band, each drawing only what falls into its band, and the
// band sent as PCL. The flow is the program's own after its dialog: pens of
// thickness 3, no HP-GL output, absolute placement. The whole print is
// also split by a clock into its survey pass, band passes and sending.
//
//   build-bench/bench/bench_strelkos [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "bench/laser_bench_job.h"
#include "bench/print_workload.h"
#include "laserjet/laser_pcl.h"
#include "laserjet/strelkos.h"
#include "platform/memory.h"
#include "print/band_bitmap.h"
#include "print/page_driver.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct MultiPassPrint {
  long bandPasses = 0;
  std::uint64_t vectors = 0;       // draws of one pass
  int bandRows = 0;
  std::size_t bandBytes = 0;
  std::size_t beyondBand = 0;      // the most MemoryInUse held besides the band
  std::size_t residentAtPass = 0;  // the largest resident set at the end of a band pass
  double surveySeconds = 0, bandPassSeconds = 0, sendSeconds = 0;
};

// The program's PrintPage after its questions, through the program's own
// page driver, its phases timed: the survey pass and band allocation, the
// band passes, and the rest (the job start, the bands sent, the job end).
bool PrintMultiPass(const char* output, MultiPassPrint& print) {
  const Clock::time_point whole = Clock::now();
  RunSurveyPass();
  print.vectors = MultiPass.vectorCount;
  if (!PrepareLaserBand()) return false;
  print.bandRows = LaserBand.bandRows;
  print.bandBytes = static_cast<std::size_t>(LaserBand.planes * LaserBand.blocksPerPlane) * BandBlockBytes;
  const double survey = SecondsSince(whole);
  double bandPasses = 0;
  print.bandPasses = PrintPageByPasses(LaserJet{output, false, nullptr}, LaserBand, [&] {
    const Clock::time_point start = Clock::now();
    RunBandPass();
    bandPasses += SecondsSince(start);
    const std::size_t inUse = MemoryInUse();
    if (inUse - print.bandBytes > print.beyondBand) print.beyondBand = inUse - print.bandBytes;
    const std::size_t resident = ResidentBytes();
    if (resident > print.residentAtPass) print.residentAtPass = resident;
    return MultiPass.maximumRow;
  });
  MultiPass.drawing = false;
  FreeBand(LaserBand);
  print.surveySeconds += survey;
  print.bandPassSeconds += bandPasses;
  print.sendSeconds += SecondsSince(whole) - survey - bandPasses;
  return true;
}

// The resident set's growth over the probing print before the benchmarks
// (the peak would hide it behind the plot generator's), and its output.
struct Probe {
  std::size_t residentGrowth = 0;
  long pclBytes = 0;
} PrintProbe;

std::string ProbePrint() {
  SetLaserBenchJob();
  PrintProbe.pclBytes = PrintedBytes("/tmp/bench-strelkos-pcl-XXXXXX", [](const char* output) {
    const std::size_t before = ResidentBytes();
    MultiPassPrint print;
    if (!PrintMultiPass(output, print)) return false;
    PrintProbe.residentGrowth = print.residentAtPass > before ? print.residentAtPass - before : 0;
    return true;
  });
  return "";
}

benchmark::Counter PerRun(double value) { return benchmark::Counter(value, benchmark::Counter::kAvgIterations); }

void BM_StrelkosWholePrint(benchmark::State& state) {
  QuietConsole quiet;
  SetLaserBenchJob();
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
  ReportPlotBytes(state);
  state.counters["plot_bytes_interpreted_per_s"] =
      benchmark::Counter(static_cast<double>(BenchPlot.bytes) * static_cast<double>(interpretations),
                         benchmark::Counter::kIsIterationInvariantRate);
  ReportVectors(state, last.vectors);
  state.counters["band_passes"] = benchmark::Counter(static_cast<double>(last.bandPasses));
  state.counters["band_rows"] = benchmark::Counter(static_cast<double>(last.bandRows));
  state.counters["band_KiB"] = benchmark::Counter(static_cast<double>(last.bandBytes) / 1024.0);
  state.counters["beyond_band_B"] = benchmark::Counter(static_cast<double>(last.beyondBand));
  state.counters["survey_ms"] = PerRun(total.surveySeconds * 1e3);
  state.counters["band_passes_ms"] = PerRun(total.bandPassSeconds * 1e3);
  state.counters["send_ms"] = PerRun(total.sendSeconds * 1e3);
  state.counters["rss_growth_KiB"] = benchmark::Counter(static_cast<double>(PrintProbe.residentGrowth) / 1024.0);
  state.counters["pcl_MiB"] = benchmark::Counter(static_cast<double>(PrintProbe.pclBytes) / Mebibyte);
}

// The survey pass: the sink on but drawing off, what every pass costs
// before its drawing.
void BM_StrelkosSurveyPass(benchmark::State& state) {
  QuietConsole quiet;
  SetLaserBenchJob();
  for (auto _ : state) RunSurveyPass();
  ReportPlotBytes(state);
  ReportVectors(state, MultiPass.vectorCount);
}

BENCHMARK(BM_StrelkosWholePrint)->Apply(PrintingBenchmark);
BENCHMARK(BM_StrelkosSurveyPass)->Apply(PrintingBenchmark);

}  // namespace

int main(int argc, char** argv) { return RunPrintingBenchmarks(argc, argv, ProbePrint); }
