// The benchmarks of the printing programs that keep their page in the
// vector store (Trindlex and Strelko), the same for both: the whole print
// after the dialog (output pass, band loop, PCL to /dev/null)
// and its phases, with the memory of the store from one probing print.
// Each program gives the pieces of its own flow; the band loop's drawing
// stays inside them, so the benchmarks time the programs' own code.
#pragma once
#include "print/band_bitmap.h"

struct StoreProgram {
  const char* name;               // BM_<name>WholePrint, BM_<name>InterpretStore, ...
  void (*setJob)();               // pens and outputs as the dialog leaves them
  void (*outputPass)();           // the bench plot interpreted into an empty store
  BandBitmap* band;               // the program's band
  bool (*prepareBand)();          // allocated and placed; false without memory
  void (*placeBand)();            // at its first row, as the band loop starts it
  void (*sendPage)(const char* output);  // the stored page as PCL
  void (*rasterizeOnly)();        // the band loop drawing, the bands not sent
};

// Registers the benchmarks BM_<name>WholePrint, ...InterpretStore,
// ...RasterizeEncode and ...RasterizeOnly and runs them after the probing
// print (RunPrintingBenchmarks).
int RunStoreBenchmarks(int argc, char** argv, const StoreProgram& program);
