// Strelkos, the LaserJet program that keeps no vector: it takes as large a
// band of the page raster as memory gives and interprets every plot file
// once per band, drawing only what falls into the band.
#pragma once
#include <cstdint>
#include <string>

#include "print/band_bitmap.h"

struct RunLog;

struct StrelkosPass {
  bool drawing = false;           // on only in the band passes
  std::uint64_t vectorCount = 0;  // dots and draws of the pass
  std::int32_t maximumRow = 0;    // the largest r1 + thickness drawn in the pass
};
extern StrelkosPass MultiPass;
extern BandBitmap LaserBand;

// The phases of the PCL page, in this order. The survey pass: every job
// file with drawing off, for the extent and the count; sets the page's
// start position.
void RunSurveyPass();
// LaserBand as large as memory gives, at the topmost plotted row; false
// when not even one block can be had.
bool PrepareLaserBand();
// Per band: every job file again, drawing what falls into the band.
void RunBandPass();
// The page by passes after the band is prepared: the job start, a band pass
// for every band with its console lines and the band sent, the job end;
// returns the number of passes.
long SendStrelkosPage(const std::string& name, bool relative, RunLog* log);

int RunStrelkos(int argc, char** argv);
