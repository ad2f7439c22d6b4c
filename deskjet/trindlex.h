// Trindlex, the DeskJet program: composes up to four plot files on a page
// and prints it as three-plane colour PCL raster, writes it as one new HP-GL
// file, or both. The sink's job state is shared between its hooks and its
// program flow.
#pragma once
#include <string>

#include "deskjet/deskjet_pcl.h"
#include "frontend/page_mapping.h"
#include "print/band_bitmap.h"

struct TrindlexJob {
  bool pclOutput = false;  // the answer to the PCL question
  PlotExtent extent{};     // of the current pass
};
extern TrindlexJob DeskJetJob;
// The band of the page being printed; freed at the end of the job.
extern BandBitmap DeskJetBand;

// One dot or draw of the output pass into the vector store, from the
// rounded page segment (plotter units) with the pen's thickness and colour;
// "Not enough memory" ends the run when no record can be had.
void StoreVector(const PageSegment& segment, int pen);

// Before each interpreter pass of a job, not between its files: the
// plotter state, an empty store and no extent.
void ResetDeskJetPass();
// The smallest origin of the job's files and the minima of the pass's
// extent, for the page's absolute or relative placement.
DeskJetPlacement PlacementOfJob(bool relative);
// The band at the page's first row, as the band loop starts it.
void PlaceDeskJetBand();
// Before the band loop: DeskJetBand as large as memory gives, placed, and
// the stamp patterns of the colours; false when not one block per plane
// can be had.
bool PrepareDeskJetBand();
// The page of the store: the job start, the band loop drawing into
// DeskJetBand and sending every band, the job end.
void SendDeskJetPage(const std::string& name, bool relative);

// The whole program, from its command line; returns the exit code.
int RunTrindlex(int argc, char** argv);
