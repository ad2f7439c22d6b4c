#include "bench/store_benchmarks.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bench/print_workload.h"
#include "platform/memory.h"
#include "print/vector_store.h"

namespace {

// What the one probing print before the benchmarks found.
struct StoreProbe {
  std::uint64_t vectors = 0;
  std::size_t storeBytes = 0;       // MemoryInUse with the store full
  std::size_t residentGrowth = 0;   // resident set after the output pass less before it
  std::size_t peakGrowth = 0;       // max RSS over the output pass
  std::size_t printPeakGrowth = 0;  // max RSS over the whole print
  long pclBytes = 0;
} Probe;

// Band, job start, band loop, job end.
bool PrintStore(const StoreProgram& program, const char* output) {
  if (!program.prepareBand()) return false;
  program.sendPage(output);
  FreeBand(*program.band);
  return true;
}

// The band loop reads the store's records without changing them and only
// counts them out: a store is put back for another timed run by counting
// them in again.
void RestoreStore() { Vectors.left = Vectors.records; }

// Returns the headline's ", N stored vectors".
std::string ProbeStore(const StoreProgram& program) {
  program.setJob();
  const std::size_t before = PeakResidentBytes();
  const std::size_t residentBefore = ResidentBytes();
  program.outputPass();
  Probe.vectors = Vectors.count;
  Probe.storeBytes = MemoryInUse();
  const std::size_t residentAfter = ResidentBytes();
  Probe.residentGrowth = residentAfter > residentBefore ? residentAfter - residentBefore : 0;
  Probe.peakGrowth = PeakResidentBytes() - before;
  std::string name = program.name;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string pattern = "/tmp/bench-" + name + "-pcl-XXXXXX";
  Probe.pclBytes =
      PrintedBytes(pattern.c_str(), [&program](const char* output) { return PrintStore(program, output); });
  Probe.printPeakGrowth = PeakResidentBytes() - before;
  ReleaseVectors();
  return ", " + std::to_string(Probe.vectors) + " stored vectors";
}

void ReportStoreMemory(benchmark::State& state) {
  const double vectors = Probe.vectors == 0 ? 1.0 : static_cast<double>(Probe.vectors);
  state.counters["store_MiB"] = benchmark::Counter(static_cast<double>(Probe.storeBytes) / Mebibyte);
  state.counters["store_B_per_vector"] = benchmark::Counter(static_cast<double>(Probe.storeBytes) / vectors);
  state.counters["rss_B_per_vector"] = benchmark::Counter(static_cast<double>(Probe.residentGrowth) / vectors);
  state.counters["maxrss_pass_MiB"] = benchmark::Counter(static_cast<double>(Probe.peakGrowth) / Mebibyte);
  state.counters["maxrss_B_per_vector"] = benchmark::Counter(static_cast<double>(Probe.peakGrowth) / vectors);
}

// The output pass: the plot interpreted with the sink that stores every
// draw; with wholePrint followed by the rest of the print after the dialog
// (band loop, PCL), else the store is only emptied, untimed.
void FromOutputPass(benchmark::State& state, const StoreProgram& program, bool wholePrint) {
  QuietConsole quiet;
  program.setJob();
  std::uint64_t vectors = 0;
  for (auto _ : state) {
    program.outputPass();
    vectors = Vectors.count;
    if (wholePrint) {
      if (!PrintStore(program, "/dev/null")) {
        state.SkipWithError("no memory for the band");
        break;
      }
      ReleaseVectors();
    } else {
      state.PauseTiming();
      ReleaseVectors();
      state.ResumeTiming();
    }
  }
  ReleaseVectors();
  ReportPlotBytes(state);
  ReportVectors(state, vectors);
  ReportStoreMemory(state);
  if (wholePrint) {
    state.counters["maxrss_print_MiB"] = benchmark::Counter(static_cast<double>(Probe.printPeakGrowth) / Mebibyte);
    state.counters["pcl_MiB"] = benchmark::Counter(static_cast<double>(Probe.pclBytes) / Mebibyte);
  }
}

// The band loop over the filled store: drawing into the band and sending
// every band as PCL (send false: drawing only, the bands are cleared and
// not encoded).
void RasterizeStored(benchmark::State& state, const StoreProgram& program, bool send) {
  QuietConsole quiet;
  program.setJob();
  program.outputPass();
  const std::uint64_t vectors = Vectors.count;
  if (!program.prepareBand()) {
    state.SkipWithError("no memory for the band");
    ReleaseVectors();
    return;
  }
  BandBitmap& band = *program.band;
  for (auto _ : state) {
    state.PauseTiming();
    RestoreStore();
    ClearBand(band);
    program.placeBand();
    state.ResumeTiming();
    if (send)
      program.sendPage("/dev/null");
    else
      program.rasterizeOnly();
  }
  state.counters["band_rows"] = benchmark::Counter(band.bandRows);
  ReportVectors(state, vectors);
  FreeBand(band);
  ReleaseVectors();
}

void Register(const std::string& name, std::function<void(benchmark::State&)> run) {
  benchmark::RegisterBenchmark(name.c_str(), std::move(run))->Apply(PrintingBenchmark);
}

}  // namespace

int RunStoreBenchmarks(int argc, char** argv, const StoreProgram& program) {
  const std::string bm = std::string("BM_") + program.name;
  const StoreProgram* p = &program;
  Register(bm + "WholePrint", [p](benchmark::State& state) { FromOutputPass(state, *p, true); });
  Register(bm + "InterpretStore", [p](benchmark::State& state) { FromOutputPass(state, *p, false); });
  Register(bm + "RasterizeEncode", [p](benchmark::State& state) { RasterizeStored(state, *p, true); });
  Register(bm + "RasterizeOnly", [p](benchmark::State& state) { RasterizeStored(state, *p, false); });
  return RunPrintingBenchmarks(argc, argv, [p] { return ProbeStore(*p); });
}
