// The workload of the printing benchmarks: one generated gnuplot-like plot
// of more than a million drawn segments over the whole page, opened as the
// single file of a job at 100 %, unrotated, at the page origin; and the
// measuring aids they share (a silenced console, resident set sizes, the
// size of a printed page, their counters and their main).
#pragma once
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct PrintPlot {
  std::string path;
  std::size_t bytes = 0;
  std::uint64_t penDownPoints = 0;  // "PD;PA" points written: the draws before dashing
};

extern PrintPlot BenchPlot;

// Writes the plot to /tmp once (the same bytes on every run) and opens it
// as file #1 of the job; false with a message on standard error when the
// file cannot be written or opened. PLOT_BENCH_FILE=path benchmarks that
// plot file instead (a real gnuplot surface, say), which is kept.
bool PrepareBenchPlot();
// Closes the job file and removes the plot.
void RemoveBenchPlot();
// One interpretation of the job's file, as InterpretJobFile reads it but
// without its console line.
void InterpretBenchPlot();

// While one lives, standard output (the programs' console lines) goes to
// /dev/null; the benchmark's own report is written between benchmarks.
struct QuietConsole {
  QuietConsole();
  ~QuietConsole();
  QuietConsole(const QuietConsole&) = delete;
  QuietConsole& operator=(const QuietConsole&) = delete;
  int saved = -1;
};

// The process's peak resident set size so far, and its resident set now.
std::size_t PeakResidentBytes();
std::size_t ResidentBytes();
constexpr double Mebibyte = 1024.0 * 1024.0;

// Runs print(path) into a new scratch file of /tmp named after pattern
// (ending in XXXXXX) and returns the bytes it wrote there; 0 when the file
// cannot be made or print returns false. The file is removed.
long PrintedBytes(const char* pattern, const std::function<bool(const char* path)>& print);

// The plot's bytes as the bytes processed by every run.
void ReportPlotBytes(benchmark::State& state);
// "vectors" (the draws of one run) and "vectors_per_s".
void ReportVectors(benchmark::State& state, std::uint64_t vectors);

// The fastest of the repetitions (--benchmark_repetitions=N): on a shared
// machine the least disturbed run, next to the mean and median.
double FastestRepetition(const std::vector<double>& values);
// The settings of every printing benchmark: milliseconds, at least two
// seconds a run, the fastest repetition among the statistics.
//   BENCHMARK(BM_Name)->Apply(PrintingBenchmark);
void PrintingBenchmark(benchmark::internal::Benchmark* run);

// The main of a printing benchmark: the plot prepared, probe() (the probing
// print before the benchmarks, with the console quiet; what it returns
// ends the headline "Plot: N bytes, N pen-down points"), the benchmarks
// run, the plot removed.
int RunPrintingBenchmarks(int argc, char** argv, const std::function<std::string()>& probe);
