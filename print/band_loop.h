// The band loop of the programs that keep their page (DeskJet, and the
// LaserJet program with the sorted store): the sorted VectorList is walked
// band by band; every vector that begins in or above the band is drawn into
// it, vectors that end in the band are taken out, and the finished band is
// sent. Because the list is sorted by first row, the first vector that
// begins below the band ends it. The rows sent over the job are the band's
// first row down to the highest row any vector reached, whatever the band
// height; only the console's "Printing..." lines depend on it.
//
// The program gives its own drawing and sending as template arguments, so
// that the loop has no indirect call per vector, and the page driver its
// report of the loop's progress:
//   draw(const PlotVector&, const BandBitmap&)   the vector's part inside the band
//   send(const BandBitmap&, int rows)            band rows 0 .. rows-1
//   report(const BandProgress&)                  each step of every band
#pragma once
#include <cstdint>

#include "print/band_bitmap.h"
#include "print/band_progress.h"
#include "print/vector_store.h"

// Returns the number of vectors finished (and taken out of the list), which
// at the end is every vector of the list. An unsorted list is sorted first.
template <typename Draw, typename Send, typename Report>
std::uint64_t RasterizeBands(BandBitmap& band, Draw draw, Send send, Report report) {
  if (!Vectors.sorted) SortVectors();
  std::uint64_t finished = 0;
  std::int32_t highestRow = 0;
  // The list is the carried records (drawn in an earlier band and reaching
  // below it), kept together at head .. carriedEnd - 1, then the records
  // not yet reached, from cursor on. A band draws the carried ones, then
  // the next ones up to the first that begins below it; what it finishes
  // is taken out by moving the others up over it.
  const std::uint32_t head = Vectors.head == NoVector ? Vectors.records : Vectors.head;
  std::uint32_t carriedEnd = head, cursor = head;
  Vectors.rowHeadsValid = false;
  std::uint64_t finishedInSentBands = 0;
  auto tell = [&](BandStep step) { report(BandProgress{step, finishedInSentBands, Vectors.count}); };
  tell(BandStep::Drawing);
  while (carriedEnd > head || cursor < Vectors.records) {
    std::uint32_t kept = head;
    auto drawAndKeep = [&](std::uint32_t at) {
      const PlotVector v = VectorAt(at);
      draw(v, band);
      const std::int32_t lastRow = VectorLastRow(v);
      if (lastRow > highestRow) highestRow = lastRow;
      if (lastRow <= band.lastRow)
        ++finished;
      else
        VectorAt(kept++) = v;
    };
    for (std::uint32_t at = head; at < carriedEnd; ++at) drawAndKeep(at);
    for (; cursor < Vectors.records && VectorAt(cursor).x1 <= band.lastRow; ++cursor) drawAndKeep(cursor);
    carriedEnd = kept;
    if (carriedEnd == head && cursor == Vectors.records) break;
    // The band is complete: no later vector can reach into it.
    tell(BandStep::Sending);
    send(band, band.bandRows);
    finishedInSentBands = finished;
    tell(BandStep::Sent);
    ClearBand(band);
    band.firstRow = band.lastRow + 1;
    band.lastRow += band.bandRows;
    tell(BandStep::Drawing);
  }
  // Every record is out of the list; the band's order was the list's.
  Vectors.head = NoVector;
  tell(BandStep::Sending);
  std::int32_t rows = highestRow - band.firstRow + 1;
  if (rows > band.bandRows) rows = band.bandRows;
  if (rows < 0) rows = 0;
  send(band, static_cast<int>(rows));
  finishedInSentBands = finished;
  tell(BandStep::Sent);
  return finished;
}
