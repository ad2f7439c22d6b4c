// Strelko's LaserJet print of a generated plot of more than a million
// draws, end to end and phase by phase: the single pass that stores every
// draw, the sort, and the band loop with its square-pen drawing and PCL
// writer (to /dev/null). The flow is the program's own after its dialog:
// pens of thickness 3, no HP-GL output, absolute placement.
//
//   build-bench/bench/bench_strelko [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../platform/memory.h"
#include "band_bitmap.h"
#include "band_loop.h"
#include "hpgl.h"
#include "laser_drawing.h"
#include "laser_job.h"
#include "laser_pcl.h"
#include "print_workload.h"
#include "strelko.h"
#include "vector_store.h"

namespace {

// Bands of fewer than 3000 rows, as the program takes them.
constexpr int MaxStrelkoBlocks = 15;
constexpr int BenchThickness = 3;

struct StoreProbe {
  std::uint64_t vectors = 0;
  std::size_t storeBytes = 0;
  std::size_t residentGrowth = 0;
  std::size_t peakGrowth = 0;
  std::size_t printPeakGrowth = 0;
  long pclBytes = 0;
} Probe;

void SetJob() {
  for (std::int8_t& t : Laser.penThickness) t = BenchThickness;
  Laser.pclOutput = true;
  Laser.relative = false;
  DialogActive = false;
  HpglOutput.on = false;
}

void InterpretIntoStore() {
  ResetPlotterState();
  ReleaseVectors();
  ResetExtent(Laser.extent);
  SelectBenchPlot();
  InterpretFile();
}

void DrawStoredVector(const PlotVector& v, const BandBitmap& band) {
  DrawLaserLine(band, v.x1, v.y1, v.x2, v.y2, v.thickness, true);
}

// The band placed at the plot's topmost row; the store must be sorted.
void PlaceBand() {
  StoreBand.firstRow = Vectors.head != NoVector ? VectorAt(Vectors.head).x1 : 0;
  StoreBand.lastRow = StoreBand.firstRow + StoreBand.bandRows - 1;
}

void SendSortedStore(const char* output) {
  SetLaserStartPosition(Laser.extent);
  LaserPclStart(output, false, nullptr);
  RasterizeBands(StoreBand, DrawStoredVector, [](int rows) { LaserSendBandRows(StoreBand, rows); });
  LaserPclEnd();
}

bool PrintSortedStore(const char* output) {
  if (!AllocateBandUpTo(StoreBand, MaxStrelkoBlocks)) return false;
  PlaceBand();
  SendSortedStore(output);
  FreeBand(StoreBand);
  return true;
}

void LinkNewestFirst() {
  for (std::uint32_t i = 0; i < Vectors.records; ++i) VectorAt(i).next = i == 0 ? NoVector : i - 1;
  Vectors.head = Vectors.records == 0 ? NoVector : Vectors.records - 1;
}

struct SavedLinks {
  std::uint32_t head = NoVector;
  std::vector<std::uint32_t> next;
};

SavedLinks SaveLinks() {
  SavedLinks links;
  links.head = Vectors.head;
  links.next.resize(Vectors.records);
  for (std::uint32_t i = 0; i < Vectors.records; ++i) links.next[i] = VectorAt(i).next;
  return links;
}

void RestoreLinks(const SavedLinks& links) {
  Vectors.head = links.head;
  for (std::uint32_t i = 0; i < Vectors.records; ++i) VectorAt(i).next = links.next[i];
}

void ProbeStore() {
  QuietConsole quiet;
  SetJob();
  const std::size_t before = PeakResidentBytes();
  const std::size_t residentBefore = ResidentBytes();
  InterpretIntoStore();
  Probe.vectors = Vectors.count;
  Probe.storeBytes = MemoryInUse();
  const std::size_t residentAfter = ResidentBytes();
  Probe.residentGrowth = residentAfter > residentBefore ? residentAfter - residentBefore : 0;
  Probe.peakGrowth = PeakResidentBytes() - before;
  SortVectors();
  std::string output = "/tmp/bench-strelko-pcl-XXXXXX";
  const int fd = mkstemp(output.data());
  if (fd >= 0) {
    close(fd);
    if (PrintSortedStore(output.c_str())) {
      std::FILE* file = std::fopen(output.c_str(), "rb");
      if (file != nullptr) {
        std::fseek(file, 0, SEEK_END);
        Probe.pclBytes = std::ftell(file);
        std::fclose(file);
      }
    }
    unlink(output.c_str());
  }
  Probe.printPeakGrowth = PeakResidentBytes() - before;
  ReleaseVectors();
}

void ReportVectors(benchmark::State& state, std::uint64_t vectors) {
  state.counters["vectors"] = benchmark::Counter(static_cast<double>(vectors));
  state.counters["vectors_per_s"] =
      benchmark::Counter(static_cast<double>(vectors), benchmark::Counter::kIsIterationInvariantRate);
}

void ReportPlotBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(BenchPlot.bytes));
}

void ReportStoreMemory(benchmark::State& state) {
  const double vectors = Probe.vectors == 0 ? 1.0 : static_cast<double>(Probe.vectors);
  state.counters["store_MiB"] = benchmark::Counter(static_cast<double>(Probe.storeBytes) / Mebibyte);
  state.counters["store_B_per_vector"] = benchmark::Counter(static_cast<double>(Probe.storeBytes) / vectors);
  state.counters["rss_B_per_vector"] = benchmark::Counter(static_cast<double>(Probe.residentGrowth) / vectors);
  state.counters["maxrss_pass_MiB"] = benchmark::Counter(static_cast<double>(Probe.peakGrowth) / Mebibyte);
  state.counters["maxrss_B_per_vector"] = benchmark::Counter(static_cast<double>(Probe.peakGrowth) / vectors);
}

void BM_StrelkoWholePrint(benchmark::State& state) {
  QuietConsole quiet;
  SetJob();
  std::uint64_t vectors = 0;
  for (auto _ : state) {
    InterpretIntoStore();
    vectors = Vectors.count;
    SortVectors();
    if (!PrintSortedStore("/dev/null")) {
      state.SkipWithError("no memory for the band");
      break;
    }
    ReleaseVectors();
  }
  ReportPlotBytes(state);
  ReportVectors(state, vectors);
  ReportStoreMemory(state);
  state.counters["maxrss_print_MiB"] = benchmark::Counter(static_cast<double>(Probe.printPeakGrowth) / Mebibyte);
  state.counters["pcl_MiB"] = benchmark::Counter(static_cast<double>(Probe.pclBytes) / Mebibyte);
}

void BM_StrelkoInterpretStore(benchmark::State& state) {
  QuietConsole quiet;
  SetJob();
  std::uint64_t vectors = 0;
  for (auto _ : state) {
    InterpretIntoStore();
    vectors = Vectors.count;
    state.PauseTiming();
    ReleaseVectors();
    state.ResumeTiming();
  }
  ReportPlotBytes(state);
  ReportVectors(state, vectors);
  ReportStoreMemory(state);
}

void BM_StrelkoSort(benchmark::State& state) {
  QuietConsole quiet;
  SetJob();
  InterpretIntoStore();
  for (auto _ : state) {
    state.PauseTiming();
    LinkNewestFirst();
    state.ResumeTiming();
    SortVectors();
  }
  ReportVectors(state, Vectors.count);
  ReleaseVectors();
}

// The band loop over the sorted store, with the PCL writer or (Send false)
// with the bands only cleared.
template <bool Send>
void RasterizeSorted(benchmark::State& state) {
  QuietConsole quiet;
  SetJob();
  InterpretIntoStore();
  SortVectors();
  const SavedLinks sorted = SaveLinks();
  const std::uint64_t vectors = Vectors.count;
  if (!AllocateBandUpTo(StoreBand, MaxStrelkoBlocks)) {
    state.SkipWithError("no memory for the band");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    RestoreLinks(sorted);
    ClearBand(StoreBand);
    PlaceBand();
    state.ResumeTiming();
    if (Send)
      SendSortedStore("/dev/null");
    else
      RasterizeBands(StoreBand, DrawStoredVector, [](int) {});
  }
  state.counters["band_rows"] = benchmark::Counter(StoreBand.bandRows);
  ReportVectors(state, vectors);
  FreeBand(StoreBand);
  ReleaseVectors();
}

void BM_StrelkoRasterizeEncode(benchmark::State& state) { RasterizeSorted<true>(state); }
void BM_StrelkoRasterizeOnly(benchmark::State& state) { RasterizeSorted<false>(state); }

BENCHMARK(BM_StrelkoWholePrint)->Apply(PrintingBenchmark);
BENCHMARK(BM_StrelkoInterpretStore)->Apply(PrintingBenchmark);
BENCHMARK(BM_StrelkoSort)->Apply(PrintingBenchmark);
BENCHMARK(BM_StrelkoRasterizeEncode)->Apply(PrintingBenchmark);
BENCHMARK(BM_StrelkoRasterizeOnly)->Apply(PrintingBenchmark);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!PrepareBenchPlot()) return 1;
  ProbeStore();
  std::printf("Plot: %zu bytes, %llu pen-down points, %llu stored vectors\n", BenchPlot.bytes,
              static_cast<unsigned long long>(BenchPlot.penDownPoints),
              static_cast<unsigned long long>(Probe.vectors));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  RemoveBenchPlot();
  return 0;
}
