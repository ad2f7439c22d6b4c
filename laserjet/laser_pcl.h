// The LaserJet page as PCL raster graphics: one plane, uncompressed
// transfers of the non-blank stretches of each row, with cursor positioning
// only where a transfer does not start where the previous one left the
// cursor. Written through the PrinterStream; shared by both LaserJet
// programs.
#pragma once
#include <cstdint>
#include <string>

#include "print/band_bitmap.h"

struct RunLog;

struct PclWriter {
  bool relative = false;
  bool rasterActive = false;
  // Where the printer's cursor stands after the last transfer: the page row
  // below it and the dot column where that transfer began. 65535 (no such
  // place) in absolute mode before the first transfer.
  std::int32_t expectedRow = 65535, expectedX = 65535;
};

extern PclWriter LaserWriter;

// The expected position before the start: absolute mode 65535, 65535;
// relative mode the plot's top left corner (row and column of the extent's
// minima).
void SetExpectedPosition(bool relative, std::int32_t row, std::int32_t column);
// Opens the output and writes the start sequence. A full disk is also
// written into the log, which is then closed.
void LaserPclStart(const std::string& name, bool relative, RunLog* log);
// Rows 1..n of the band (here 0..n-1); page row = band.firstRow + j.
void LaserSendBandRows(const BandBitmap& band, int n);
void LaserPclEnd();

// The LaserJet band writer of the page drivers (print/page_driver.h).
struct LaserJet {
  std::string name;  // file, device or "|command"
  bool relative = false;
  RunLog* log = nullptr;  // takes "Disk write error"; none in the benchmarks
  void Start() const { LaserPclStart(name, relative, log); }
  void Rows(const BandBitmap& band, int n) const { LaserSendBandRows(band, n); }
  void End() const { LaserPclEnd(); }
};
