#include "laserjet/laser_pcl.h"

#include <cstdint>

#include "frontend/run_log.h"
#include "print/pcl_bytes.h"
#include "print/printer_stream.h"

PclWriter LaserWriter;

namespace {

constexpr std::int32_t Nowhere = 65535;  // no transfer stands there
// Up to this many zero bytes inside a run are cheaper sent as data than a
// new positioning sequence.
constexpr int LongestZeroGap = 25;

// One part of the positioning sequence: the place itself, or in relative
// mode the signed move from where the cursor is expected.
void PutPositionPart(std::int32_t place, std::int32_t expected, char letter) {
  if (LaserWriter.relative) {
    PutPclNumber(static_cast<std::int64_t>(place) - expected, true);
  } else {
    PutPclNumber(place, false);
  }
  PutPrinterByte(static_cast<unsigned char>(letter));
}

// One uncompressed transfer of `count` bytes that starts at dot column x of
// page row r, positioned only where the cursor is not already there.
void SendTransfer(std::int32_t r, std::int32_t x, const unsigned char* bytes, int count) {
  PclWriter& writer = LaserWriter;
  const bool rowMoves = r != writer.expectedRow;
  const bool xMoves = x != writer.expectedX;
  if (rowMoves || xMoves) {
    if (writer.rasterActive) PutPclEscape("*rB");
    PutPclEscape("*p");
    // The last letter of the sequence is upper case.
    if (rowMoves) PutPositionPart(r, writer.expectedRow, xMoves ? 'y' : 'Y');
    if (xMoves) PutPositionPart(x, writer.expectedX, 'X');
    PutPclEscape("*r1A");
  } else if (!writer.rasterActive) {
    PutPclEscape("*r1A");
  }
  PutPclEscape("*b");
  PutPclNumber(count, false);
  PutPrinterByte('W');
  PutPrinterBytes(bytes, static_cast<std::size_t>(count));
  writer.rasterActive = true;
  // Wraps only for rows no page has; no overflow either way.
  writer.expectedRow = static_cast<std::int32_t>(static_cast<std::int64_t>(r) + 1);
  writer.expectedX = x;
}

// The runs of one row: stretches from a non-zero byte to a non-zero byte
// with no gap of more than LongestZeroGap zero bytes inside.
void SendRow(std::int32_t r, const unsigned char* row) {
  int i = 0;
  while (i < RowBytes && row[i] == 0) ++i;
  while (i < RowBytes) {
    const int first = i;
    int last = i;
    for (++i; i < RowBytes; ++i) {
      if (row[i] == 0) continue;
      if (i - last > LongestZeroGap + 1) break;
      last = i;
    }
    SendTransfer(r, 8 * first, row + first, last - first + 1);
  }
}

// A full disk ends the run: the log says so and is closed as far as it got
// (it cannot be completed).
void WriteDiskErrorToLog(void* context) {
  RunLog& log = *static_cast<RunLog*>(context);
  if (!IsOpen(log.file)) return;
  std::fputs("Disk write error\r\n", log.file.stream);
  CloseTextFileQuietly(log.file);
}

}  // namespace

void SetExpectedPosition(bool relative, std::int32_t row, std::int32_t column) {
  LaserWriter.relative = relative;
  LaserWriter.expectedRow = relative ? row : Nowhere;
  LaserWriter.expectedX = relative ? column : Nowhere;
}

void LaserPclStart(const std::string& name, bool relative, RunLog* log) {
  OpenPrinter(name, log != nullptr ? WriteDiskErrorToLog : nullptr, log);
  LaserWriter.relative = relative;
  if (!relative) {
    PutPclEscape("E");     // reset
    PutPclEscape("&l0O");  // portrait
    PutPclEscape("&l1X");  // one copy
    PutPclEscape("&l1H");  // paper from the main tray
  }
  PutPclEscape("*t300R");  // 300 dots per inch
  if (!relative) {
    PutPclEscape("&l0E");  // top margin 0 lines
    PutPclEscape("&a1L");  // left margin at column 1
  }
  LaserWriter.rasterActive = false;
}

void LaserSendBandRows(const BandBitmap& band, int n) {
  if (n > band.bandRows) n = band.bandRows;
  for (int j = 0; j < n; ++j) {
    const std::int64_t r = static_cast<std::int64_t>(band.firstRow) + j;
    SendRow(static_cast<std::int32_t>(r), BandRow(band, 0, j));
  }
}

void LaserPclEnd() {
  PutPclEscape("*rB");
  if (!LaserWriter.relative) {
    PutPrinterByte(PclFormFeed);
    PutPclEscape("E");
  }
  ClosePrinter();
}
