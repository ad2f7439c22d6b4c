// The DeskJet page as PCL raster graphics: three planes per row, each
// complemented (a transmitted 1 is no ink) and run-length compressed
// (compression mode 1), between a job start that places the raster and a
// job end. Written through the PrinterStream.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "print/band_bitmap.h"
#include "print/printer_stream.h"

// Where the page goes: absolute page placement or relative to the printer's
// cursor, the smallest origin of the job's files (cm) and the minima of the
// plot's extent (plotter units; negative when the plot reaches above or left
// of the page origin).
struct DeskJetPlacement {
  bool relative = false;
  double minOriginX = 0, minOriginY = 0;
  std::int32_t minX = 0, minY = 0;
};

// Opens the output (file, device or "|command") and writes the job start.
void PclStart(const std::string& name, const DeskJetPlacement& placement);
// Rows 1..n of the band (here 0..n-1), every plane of each row in order.
void SendBandRows(const BandBitmap& band, int n);
void SendRasterRow(const BandBitmap& band, int row);
// The bytes SendBandRows writes for rows 0..n-1, into bytes (room for
// MostBandRowBytes(n)) instead of the printer stream; returns their count.
std::size_t EncodeBandRows(const BandBitmap& band, int n, unsigned char* bytes);
std::size_t MostBandRowBytes(int n);
// Compression mode 1 of one plane row of 285 bytes into at most 570 bytes;
// returns the encoded length (2 .. 570).
int RunLengthRow(const unsigned char* row, unsigned char* encoded);
// The job end; flushes and closes the output.
void PclEnd(bool relative);

// The DeskJet band writer of the page driver (print/page_driver.h).
struct DeskJet {
  std::string name;  // file, device or "|command"
  DeskJetPlacement placement;
  void Start() const { PclStart(name, placement); }
  void Rows(const BandBitmap& band, int n) const { SendBandRows(band, n); }
  // The rows encoded apart from their writing, for the parallel loop.
  static std::size_t MostRowBytes(int n) { return MostBandRowBytes(n); }
  static std::size_t EncodeRows(const BandBitmap& band, int n, unsigned char* bytes) {
    return EncodeBandRows(band, n, bytes);
  }
  static void WriteBytes(const unsigned char* bytes, std::size_t count) { PutPrinterBytes(bytes, count); }
  void End() const { PclEnd(placement.relative); }
};
