// Which page of a plot of several pages (PG, a PCL job's page ejects) the
// interpreter shows.
#pragma once
#include <algorithm>

#include "hpgl/hpgl.h"

// The pages of one input; at least 1, so that a plot that draws nothing
// still makes an (empty) picture. A file that cannot end a page (most do
// not) is not interpreted for the count: a look for PG and escapes does.
inline int CountInputPages(ByteFile& file) {
  SetInputFile(&file);
  if (!InputMayEndAPage()) return 1;
  return std::max(1, CountPlotPages());
}
// The page every input shows from now on.
inline void ShowPlotPage(int page) { ShownPage = page; }
