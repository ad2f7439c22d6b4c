// Strelko's LaserJet print of a generated plot of more than a million
// draws, end to end and phase by phase: the single pass that stores every
// draw and the band loop with its square-pen drawing and PCL
// writer (to /dev/null). The flow is the program's own after its dialog:
// pens of thickness 3, no HP-GL output, absolute placement.
//
//   build-bench/bench/bench_strelko [--benchmark_filter=...]
#include "bench/laser_bench_job.h"
#include "bench/print_workload.h"
#include "bench/store_benchmarks.h"
#include "laserjet/laser_job.h"
#include "laserjet/strelko.h"
#include "print/band_loop.h"
#include "print/page_driver.h"

namespace {

void OutputPass() {
  ResetStrelkoPass();
  InterpretBenchPlot();
}

void SendPage(const char* output) {
  SetLaserStartPosition(Laser.extent);
  SendStrelkoPage(output, false, nullptr);
}

void RasterizeOnly() { DrawStoredPage(StoreBand, DrawStoredVector, [](const BandBitmap&, int) {}, 1); }

const StoreProgram Strelko{
    "Strelko", SetLaserBenchJob, OutputPass, &StoreBand, PrepareStoreBand, PlaceStoreBand, SendPage, RasterizeOnly,
};

}  // namespace

int main(int argc, char** argv) { return RunStoreBenchmarks(argc, argv, Strelko); }
