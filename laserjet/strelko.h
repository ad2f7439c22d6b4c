// Strelko, the LaserJet program with the sorted vector store: every plot
// file is interpreted once, every dot and draw is kept in raster dots, and
// the sorted store is rasterized band by band.
#pragma once

#include "band_bitmap.h"

extern BandBitmap StoreBand;

// One dot or draw of the single pass into the store; "Not enough memory for
// storing plot vectors." ends the run when no record can be had.
struct PageSegment;
void StoreLaserVector(const PageSegment& segment, int thickness);

int RunStrelko(int argc, char** argv);
