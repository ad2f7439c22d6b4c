// The segments of a transformed HP-GL file as the printing programs write
// it ("SP n;", "PU x,y;", "PD x,y;", "PU x,y;PD;" for a dot, and the echoed
// IN, DF, IP, VS and device-control instructions, which are skipped): the
// page coordinates every dot and draw of the job went to, for checking a
// printed page against them.
#pragma once
#include <string_view>
#include <vector>

struct PageSegmentRecord {
  int pen;     // the pen number as the file gives it
  int x0, y0;  // page plotter units; a dot has both ends equal
  int x1, y1;
};

std::vector<PageSegmentRecord> ReadPageSegments(std::string_view hpgl);
