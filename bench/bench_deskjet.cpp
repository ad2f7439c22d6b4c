// Trindlex's DeskJet print of a generated plot of more than a million
// draws, end to end and phase by phase: the output pass that fills the
// vector store, the sort, and the band loop with its three-plane
// rasterizer and PCL encoding (to /dev/null). The flow is Trindlex's own
// after its dialog: the pens as the pen dialog leaves them, no HP-GL
// output, absolute placement.
//
//   build-bench/bench/bench_deskjet [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../platform/memory.h"
#include "band_bitmap.h"
#include "band_loop.h"
#include "deskjet_pcl.h"
#include "deskjet_raster.h"
#include "hpgl.h"
#include "pen_table.h"
#include "print_workload.h"
#include "trindlex.h"
#include "vector_store.h"

namespace {

BandBitmap Band;

// Blocks per plane of the DeskJet band, as the program takes them.
constexpr int MaxDeskJetBlocksPerPlane = 4;

// What the one probing print before the benchmarks found.
struct StoreProbe {
  std::uint64_t vectors = 0;
  std::size_t storeBytes = 0;       // MemoryInUse with the store full
  std::size_t residentGrowth = 0;   // resident set after the output pass less before it
  std::size_t peakGrowth = 0;       // max RSS over the output pass
  std::size_t printPeakGrowth = 0;  // max RSS over the whole print
  long pclBytes = 0;
} Probe;

// The pen dialog's answers: thickness 4 (its default) for the plot's pens
// 1..4, each in another colour so that all three planes get ink.
void SetPens() {
  const char colours[4] = {'K', 'R', 'G', 'B'};
  for (int p = 0; p < PenCount; ++p) {
    PenTable[p].used = p < 4;
    PenTable[p].thickness = DefaultThickness;
    PenTable[p].colour = static_cast<std::uint8_t>(p < 4 ? ColourCodeForLetter(colours[p]) : DefaultColour);
  }
}

// The output pass: every draw of the plot into the store.
void InterpretIntoStore() {
  ResetPlotterState();
  ReleaseVectors();
  ResetExtent(DeskJetJob.extent);
  DialogActive = false;
  HpglOutput.on = false;
  DeskJetJob.pclOutput = true;
  SelectBenchPlot();
  InterpretFile();
}

bool AllocateDeskJetBand() {
  const std::size_t blocks = LargestFreeBlock() / BandBlockBytes;
  std::size_t perPlane = blocks / 3;
  if (perPlane > MaxDeskJetBlocksPerPlane) perPlane = MaxDeskJetBlocksPerPlane;
  while (perPlane > 0 && !AllocateBand(Band, 3, static_cast<int>(perPlane))) --perPlane;
  if (perPlane == 0) return false;
  Band.firstRow = 0;
  Band.lastRow = Band.bandRows - 1;
  return true;
}

DeskJetPlacement AbsolutePlacement() {
  DeskJetPlacement placement;
  placement.relative = false;
  placement.minX = DeskJetJob.extent.minX;
  placement.minY = DeskJetJob.extent.minY;
  return placement;
}

// Band, masks, job start, band loop, job end; the store must be sorted.
bool PrintSortedStore(const char* output) {
  if (!AllocateDeskJetBand()) return false;
  PrepareStampMasks();
  PclStart(output, AbsolutePlacement());
  RasterizeBands(Band, DrawDeskJetVector, [](int rows) { SendBandRows(Band, rows); });
  PclEnd(false);
  FreeBand(Band);
  return true;
}

// The store as the output pass leaves it: newest record first.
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
  const std::size_t before = PeakResidentBytes();
  const std::size_t residentBefore = ResidentBytes();
  InterpretIntoStore();
  Probe.vectors = Vectors.count;
  Probe.storeBytes = MemoryInUse();
  const std::size_t residentAfter = ResidentBytes();
  Probe.residentGrowth = residentAfter > residentBefore ? residentAfter - residentBefore : 0;
  Probe.peakGrowth = PeakResidentBytes() - before;
  SortVectors();
  std::string output = "/tmp/bench-deskjet-pcl-XXXXXX";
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

// The whole print after the dialog: output pass, sort, band loop, PCL.
void BM_DeskJetWholePrint(benchmark::State& state) {
  QuietConsole quiet;
  SetPens();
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

// Interpreting the plot with the sink that stores every draw.
void BM_DeskJetInterpretStore(benchmark::State& state) {
  QuietConsole quiet;
  SetPens();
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

// The merge sort of the filled store, from the output pass's order.
void BM_DeskJetSort(benchmark::State& state) {
  QuietConsole quiet;
  SetPens();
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

// The band loop over the sorted store: drawing into the three planes and
// sending every band as compressed PCL (send = false: drawing only, the
// bands are cleared and not encoded).
template <bool Send>
void RasterizeSorted(benchmark::State& state) {
  QuietConsole quiet;
  SetPens();
  InterpretIntoStore();
  SortVectors();
  const SavedLinks sorted = SaveLinks();
  const std::uint64_t vectors = Vectors.count;
  if (!AllocateDeskJetBand()) {
    state.SkipWithError("no memory for the band");
    return;
  }
  PrepareStampMasks();
  for (auto _ : state) {
    state.PauseTiming();
    RestoreLinks(sorted);
    ClearBand(Band);
    Band.firstRow = 0;
    Band.lastRow = Band.bandRows - 1;
    state.ResumeTiming();
    if (Send) {
      PclStart("/dev/null", AbsolutePlacement());
      RasterizeBands(Band, DrawDeskJetVector, [](int rows) { SendBandRows(Band, rows); });
      PclEnd(false);
    } else {
      RasterizeBands(Band, DrawDeskJetVector, [](int) {});
    }
  }
  state.counters["band_rows"] = benchmark::Counter(Band.bandRows);
  ReportVectors(state, vectors);
  FreeBand(Band);
  ReleaseVectors();
}

void BM_DeskJetRasterizeEncode(benchmark::State& state) { RasterizeSorted<true>(state); }
void BM_DeskJetRasterizeOnly(benchmark::State& state) { RasterizeSorted<false>(state); }

BENCHMARK(BM_DeskJetWholePrint)->Apply(PrintingBenchmark);
BENCHMARK(BM_DeskJetInterpretStore)->Apply(PrintingBenchmark);
BENCHMARK(BM_DeskJetSort)->Apply(PrintingBenchmark);
BENCHMARK(BM_DeskJetRasterizeEncode)->Apply(PrintingBenchmark);
BENCHMARK(BM_DeskJetRasterizeOnly)->Apply(PrintingBenchmark);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!PrepareBenchPlot()) return 1;
  SetPens();
  ProbeStore();
  std::printf("Plot: %zu bytes, %llu pen-down points, %llu stored vectors\n", BenchPlot.bytes,
              static_cast<unsigned long long>(BenchPlot.penDownPoints),
              static_cast<unsigned long long>(Probe.vectors));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  RemoveBenchPlot();
  return 0;
}
