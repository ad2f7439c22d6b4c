#include "bench/print_workload.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "bench/plot_text.h"
#include "frontend/job_dialog.h"
#include "hpgl/hpgl.h"

PrintPlot BenchPlot;

namespace {

// More draws than a dense gnuplot surface of 500 isolines has.
constexpr std::uint64_t TargetPenDownPoints = 1'250'000;
constexpr std::size_t FlushBytes = 1u << 20;

// Written in pieces, so that the generator leaves no peak in the resident
// set that would hide the store's.
struct PlotWriter {
  int fd = -1;
  std::string text;
  std::size_t written = 0;
  bool failed = false;

  void Flush() {
    std::size_t done = 0;
    while (done < text.size() && !failed) {
      const ssize_t n = write(fd, text.data() + done, text.size() - done);
      if (n <= 0) {
        failed = true;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    written += done;
    text.clear();
  }
  void Point(const char* prefix, int x, int y) {
    AppendPoint(text, prefix, x, y);
    if (text.size() >= FlushBytes) Flush();
  }
};

int Clamp(int value, int limit, Lcg& random) {
  if (value < 0) return random.Below(40);
  if (value > limit) return limit - random.Below(40);
  return value;
}

// Polylines as gnuplot writes them ("PU;PA x,y;" then "PD;PA x,y;" per
// point): random walks in short steps from anywhere on the page, pens 1..4
// in turn, a quarter of them in a dashed line type.
std::uint64_t WritePlotText(PlotWriter& out) {
  Lcg random{20240611u};
  std::uint64_t points = 0;
  int pen = 1;
  out.text += "IN;\n";
  while (points < TargetPenDownPoints) {
    out.text += "SP";
    AppendInt(out.text, pen);
    out.text += ";\n";
    pen = pen % 4 + 1;
    if (random.Below(4) == 0) {
      out.text += "LT";
      AppendInt(out.text, 1 + random.Below(6));
      out.text += ',';
      AppendInt(out.text, 1 + random.Below(4));
      out.text += ";\n";
    } else {
      out.text += "LT;\n";
    }
    int x = random.Below(PageLengthX + 1);
    int y = random.Below(PageWidthY + 1);
    out.Point("PU;PA", x, y);
    const int count = 200 + random.Below(300);
    for (int i = 0; i < count; ++i) {
      x = Clamp(x + random.Below(101) - 50, PageLengthX, random);
      y = Clamp(y + random.Below(101) - 50, PageWidthY, random);
      out.Point("PD;PA", x, y);
    }
    points += static_cast<std::uint64_t>(count);
  }
  out.text += "PU;SP0;\n";
  out.Flush();
  return points;
}

bool OpenJobFile() {
  Job.count = 1;
  JobFile& entry = Job.files[0];
  entry.scale = 1.0;
  entry.rotation = 0;
  entry.originX = 0;
  entry.originY = 0;
  entry.name = BenchPlot.path;
  if (!OpenByteFile(entry.file, BenchPlot.path)) {
    std::fprintf(stderr, "cannot open %s\n", BenchPlot.path.c_str());
    return false;
  }
  return true;
}

bool GivenPlot = false;

}  // namespace

bool PrepareBenchPlot() {
  if (const char* given = std::getenv("PLOT_BENCH_FILE"); given != nullptr && *given != '\0') {
    GivenPlot = true;
    BenchPlot.path = given;
    if (!OpenJobFile()) return false;
    BenchPlot.bytes = static_cast<std::size_t>(lseek(Job.files[0].file.fd, 0, SEEK_END));
    BenchPlot.penDownPoints = 0;  // not counted in a given plot
    return true;
  }
  BenchPlot.path = "/tmp/bench-print-plot-XXXXXX";
  PlotWriter out;
  out.fd = mkstemp(BenchPlot.path.data());
  if (out.fd < 0) {
    std::perror("mkstemp");
    return false;
  }
  out.text.reserve(FlushBytes + 64);
  BenchPlot.penDownPoints = WritePlotText(out);
  close(out.fd);
  if (out.failed) {
    std::perror("writing the plot");
    unlink(BenchPlot.path.c_str());
    return false;
  }
  BenchPlot.bytes = out.written;
  if (!OpenJobFile()) {
    unlink(BenchPlot.path.c_str());
    return false;
  }
  return true;
}

void RemoveBenchPlot() {
  CloseJobFiles();
  Job.count = 0;
  if (!GivenPlot) unlink(BenchPlot.path.c_str());
}

void InterpretBenchPlot() {
  SetPageTransform(1);
  SetInputFile(&Job.files[0].file);
  InterpretFile();
}

QuietConsole::QuietConsole() {
  std::fflush(stdout);
  saved = dup(STDOUT_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  if (saved >= 0 && null >= 0) dup2(null, STDOUT_FILENO);
  if (null >= 0) close(null);
}

QuietConsole::~QuietConsole() {
  std::fflush(stdout);
  if (saved >= 0) {
    dup2(saved, STDOUT_FILENO);
    close(saved);
  }
}

std::size_t PeakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<std::size_t>(usage.ru_maxrss) * 1024u;  // kilobytes on Linux
}

std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

long PrintedBytes(const char* pattern, const std::function<bool(const char* path)>& print) {
  std::string path = pattern;
  const int fd = mkstemp(path.data());
  if (fd < 0) return 0;
  close(fd);
  long bytes = 0;
  if (print(path.c_str())) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file != nullptr) {
      std::fseek(file, 0, SEEK_END);
      bytes = std::ftell(file);
      std::fclose(file);
    }
  }
  unlink(path.c_str());
  return bytes;
}

void ReportPlotBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(BenchPlot.bytes));
}

void ReportVectors(benchmark::State& state, std::uint64_t vectors) {
  state.counters["vectors"] = benchmark::Counter(static_cast<double>(vectors));
  state.counters["vectors_per_s"] =
      benchmark::Counter(static_cast<double>(vectors), benchmark::Counter::kIsIterationInvariantRate);
}

double FastestRepetition(const std::vector<double>& values) {
  return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

void PrintingBenchmark(benchmark::internal::Benchmark* run) {
  run->Unit(benchmark::kMillisecond)->MinTime(2.0)->ComputeStatistics("min", FastestRepetition);
}

int RunPrintingBenchmarks(int argc, char** argv, const std::function<std::string()>& probe) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!PrepareBenchPlot()) return 1;
  std::string headline;
  {
    QuietConsole quiet;
    headline = probe();
  }
  std::printf("Plot: %zu bytes, %llu pen-down points%s\n", BenchPlot.bytes,
              static_cast<unsigned long long>(BenchPlot.penDownPoints), headline.c_str());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  RemoveBenchPlot();
  return 0;
}
