// Strelko, the LaserJet program with the vector store filed by row: every
// plot file is interpreted once, every dot and draw is kept in raster dots, and
// the store is rasterized band by band.
#pragma once
#include <string>

#include "laserjet/laser_drawing.h"
#include "print/band_bitmap.h"
#include "print/vector_store.h"

struct RunLog;

extern BandBitmap StoreBand;

// One dot or draw of the single pass into the store; "Not enough memory for
// storing plot vectors." ends the run when no record can be had.
struct PageSegment;
void StoreLaserVector(const PageSegment& segment, int thickness);

// Before the single pass: the plotter state, an empty store and no extent.
void ResetStrelkoPass();
// The band at the topmost row of the store.
void PlaceStoreBand();
// Before the band loop: StoreBand as large as memory gives (fewer than
// 3000 rows), placed; false when not even one block can be had.
bool PrepareStoreBand();
// A stored vector's part inside the band, with its square pen; inline, so
// that the band loop calls the line drawing directly.
inline void DrawStoredVector(const PlotVector& v, const BandBitmap& band) {
  DrawLaserLine(band, v.x1, v.y1, v.x2, v.y2, v.thickness, true);
}
// The page of the store: the job start, the band loop drawing into
// StoreBand and sending every band, the count of vectors it finished on
// the console ("N vectors deleted."), the job end.
void SendStrelkoPage(const std::string& name, bool relative, RunLog* log);

int RunStrelko(int argc, char** argv);
