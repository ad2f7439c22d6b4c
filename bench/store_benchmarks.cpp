#include "bench/store_benchmarks.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/memory.h"
#include "bench/print_workload.h"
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

// Band, job start, band loop, job end; the store must be sorted.
bool PrintSortedStore(const StoreProgram& program, const char* output) {
  if (!program.prepareBand()) return false;
  program.sendPage(output);
  FreeBand(*program.band);
  return true;
}

// The records and what the list's order tells the sort and the band loop,
// kept to put the store back as it was before a timed run.
struct SavedStore {
  std::vector<PlotVector> records;
  std::uint32_t head = NoVector;
  bool sorted = false, rowHeadsValid = false;
};

SavedStore SaveStore() {
  SavedStore saved;
  saved.head = Vectors.head;
  saved.sorted = Vectors.sorted;
  saved.rowHeadsValid = Vectors.rowHeadsValid;
  saved.records.resize(Vectors.records);
  for (std::uint32_t i = 0; i < Vectors.records; ++i) saved.records[i] = VectorAt(i);
  return saved;
}

void RestoreStore(const SavedStore& saved) {
  Vectors.head = saved.head;
  Vectors.sorted = saved.sorted;
  Vectors.rowHeadsValid = saved.rowHeadsValid;
  for (std::uint32_t i = 0; i < Vectors.records; ++i) VectorAt(i) = saved.records[i];
}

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
  SortVectors();
  std::string name = program.name;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string pattern = "/tmp/bench-" + name + "-pcl-XXXXXX";
  Probe.pclBytes =
      PrintedBytes(pattern.c_str(), [&program](const char* output) { return PrintSortedStore(program, output); });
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
// (sort, band loop, PCL), else the store is only emptied, untimed.
void FromOutputPass(benchmark::State& state, const StoreProgram& program, bool wholePrint) {
  QuietConsole quiet;
  program.setJob();
  std::uint64_t vectors = 0;
  for (auto _ : state) {
    program.outputPass();
    vectors = Vectors.count;
    if (wholePrint) {
      SortVectors();
      if (!PrintSortedStore(program, "/dev/null")) {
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

// The sort of the filled store, from the output pass's order.
void Sort(benchmark::State& state, const StoreProgram& program) {
  QuietConsole quiet;
  program.setJob();
  program.outputPass();
  const SavedStore stored = SaveStore();
  for (auto _ : state) {
    state.PauseTiming();
    RestoreStore(stored);
    state.ResumeTiming();
    SortVectors();
  }
  ReportVectors(state, Vectors.count);
  ReleaseVectors();
}

// The band loop over the sorted store: drawing into the band and sending
// every band as PCL (send false: drawing only, the bands are cleared and
// not encoded).
void RasterizeSorted(benchmark::State& state, const StoreProgram& program, bool send) {
  QuietConsole quiet;
  program.setJob();
  program.outputPass();
  SortVectors();
  const SavedStore sorted = SaveStore();
  const std::uint64_t vectors = Vectors.count;
  if (!program.prepareBand()) {
    state.SkipWithError("no memory for the band");
    ReleaseVectors();
    return;
  }
  BandBitmap& band = *program.band;
  for (auto _ : state) {
    state.PauseTiming();
    RestoreStore(sorted);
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
  Register(bm + "Sort", [p](benchmark::State& state) { Sort(state, *p); });
  Register(bm + "RasterizeEncode", [p](benchmark::State& state) { RasterizeSorted(state, *p, true); });
  Register(bm + "RasterizeOnly", [p](benchmark::State& state) { RasterizeSorted(state, *p, false); });
  return RunPrintingBenchmarks(argc, argv, [p] { return ProbeStore(*p); });
}
