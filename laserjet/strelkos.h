// Strelkos, the LaserJet program that keeps no vector: it takes as large a
// band of the page raster as memory gives and interprets every plot file
// once per band, drawing only what falls into the band.
#pragma once
#include <cstdint>

#include "band_bitmap.h"

struct StrelkosPass {
  bool drawing = false;           // on only in the band passes
  std::uint64_t vectorCount = 0;  // dots and draws of the pass
  std::int32_t maximumRow = 0;    // the largest r1 + thickness drawn in the pass
};
extern StrelkosPass MultiPass;
extern BandBitmap LaserBand;

int RunStrelkos(int argc, char** argv);
