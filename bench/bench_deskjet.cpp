// Trindlex's DeskJet print of a generated plot of more than a million
// draws, end to end and phase by phase: the output pass that fills the
// vector store and the band loop with its three-plane
// rasterizer and PCL encoding (to /dev/null). The flow is Trindlex's own
// after its dialog: the pens as the pen dialog leaves them, no HP-GL
// output, absolute placement.
//
//   build-bench/bench/bench_deskjet [--benchmark_filter=...]
#include <cstdint>

#include "bench/print_workload.h"
#include "bench/store_benchmarks.h"
#include "deskjet/deskjet_raster.h"
#include "deskjet/pen_table.h"
#include "deskjet/trindlex.h"
#include "hpgl/hpgl.h"
#include "print/page_driver.h"

namespace {

// The pen dialog's answers: thickness 4 (its default) for the plot's pens
// 1..4, each in another colour so that all three planes get ink; the PCL
// output alone.
void SetJob() {
  const char colours[4] = {'K', 'R', 'G', 'B'};
  for (int p = 0; p < PenCount; ++p) {
    PenTable[p].used = p < 4;
    PenTable[p].thickness = DefaultThickness;
    PenTable[p].colour = static_cast<std::uint8_t>(p < 4 ? ColourCodeForLetter(colours[p]) : DefaultColour);
  }
  DialogActive = false;
  HpglOutput.on = false;
  DeskJetJob.pclOutput = true;
}

// The output pass: every draw of the plot into the store.
void OutputPass() {
  ResetDeskJetPass();
  InterpretBenchPlot();
}

void SendPage(const char* output) { SendDeskJetPage(output, false); }

void RasterizeOnly() { DrawStoredPage(DeskJetBand, DrawDeskJetVector, [](const BandBitmap&, int) {}, 1); }

const StoreProgram Trindlex{
    "DeskJet", SetJob, OutputPass, &DeskJetBand, PrepareDeskJetBand, PlaceDeskJetBand, SendPage, RasterizeOnly,
};

}  // namespace

int main(int argc, char** argv) { return RunStoreBenchmarks(argc, argv, Trindlex); }
