// The band loop of the programs that keep their page (DeskJet, and the
// LaserJet program with the sorted store): the sorted VectorList is walked
// band by band; every vector that begins in or above the band is drawn into
// it, vectors that end in the band are unlinked, and the finished band is
// sent. Because the list is sorted by first row, the first vector that
// begins below the band ends it. The rows sent over the job are the band's
// first row down to the highest row any vector reached, whatever the band
// height; only the console's "Printing..." lines depend on it.
//
// The program gives its own drawing and sending as template arguments, so
// that the loop has no indirect call per vector:
//   draw(const PlotVector&, const BandBitmap&)   the vector's part inside the band
//   send(const BandBitmap&, int rows)            band rows 0 .. rows-1
#pragma once
#include <cstdint>

#include "../platform/console.h"
#include "../platform/format.h"
#include "band_bitmap.h"
#include "vector_store.h"

// trunc(finished x 100 / count); an empty list counts as done.
inline long DonePercentage(std::uint64_t finished, std::uint64_t count) {
  return count == 0 ? 100 : static_cast<long>(finished * 100 / count);
}

// Returns the number of vectors finished (and unlinked), which at the end is
// every vector of the list.
template <typename Draw, typename Send>
std::uint64_t RasterizeBands(BandBitmap& band, Draw draw, Send send) {
  std::uint64_t finished = 0;
  std::int32_t highestRow = 0;
  std::uint32_t cursor = Vectors.head, previous = NoVector;
  // The loop unlinks what it finishes: the list is then neither as stored
  // nor as sorted.
  Vectors.inStoreOrder = false;
  Vectors.rowHeadsValid = false;
  ConsoleWrite("Rasterizing...");
  while (Vectors.head != NoVector) {
    if (cursor != NoVector && VectorAt(cursor).x1 <= band.lastRow) {
      PlotVector& v = VectorAt(cursor);
      draw(v, band);
      const std::int32_t lastRow = VectorLastRow(v);
      if (lastRow > highestRow) highestRow = lastRow;
      if (lastRow <= band.lastRow) {
        // Finished: unlinked, not freed; the records go with the job.
        if (previous == NoVector)
          Vectors.head = v.next;
        else
          VectorAt(previous).next = v.next;
        ++finished;
        cursor = v.next;
      } else {
        previous = cursor;
        cursor = v.next;
      }
      continue;
    }
    // The band is complete: no later vector can reach into it.
    ConsoleWrite("Printing...");
    send(band, band.bandRows);
    ConsoleWriteLine(FormatInteger(DonePercentage(finished, Vectors.count), 3) + "% Done");
    ClearBand(band);
    band.firstRow = band.lastRow + 1;
    band.lastRow += band.bandRows;
    ConsoleWrite("Rasterizing...");
    cursor = Vectors.head;
    previous = NoVector;
  }
  ConsoleWrite("Printing...");
  std::int32_t rows = highestRow - band.firstRow + 1;
  if (rows > band.bandRows) rows = band.bandRows;
  if (rows < 0) rows = 0;
  send(band, static_cast<int>(rows));
  ConsoleWriteLine(FormatInteger(DonePercentage(finished, Vectors.count), 3) + "% Done");
  return finished;
}
