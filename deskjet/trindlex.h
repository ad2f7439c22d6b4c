// Trindlex, the DeskJet program: composes up to four plot files on a page
// and prints it as three-plane colour PCL raster, writes it as one new HP-GL
// file, or both. The sink's job state is shared between its hooks and its
// program flow.
#pragma once
#include <string>

#include "page_mapping.h"

struct TrindlexJob {
  bool pclOutput = false;  // the answer to the PCL question
  PlotExtent extent{};     // of the current pass
};
extern TrindlexJob DeskJetJob;

// One dot or draw of the output pass into the vector store, from the
// rounded page segment (plotter units) with the pen's thickness and colour;
// "Not enough memory" ends the run when no record can be had.
void StoreVector(const PageSegment& segment, int pen);

// The whole program; returns the exit code.
int RunTrindlex();
