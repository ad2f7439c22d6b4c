// The band loop of the programs that keep their page (DeskJet, and the
// LaserJet program with the stored vectors): the store is walked band by
// band; every vector that begins in or above the band is drawn into it, and
// those that reach below it are kept to be drawn again in the next band,
// then the finished band is sent. The store files its records by first row,
// so a band reads only the vectors that begin in it. The rows sent over the
// job are the band's first row down to the highest row any vector reached,
// whatever the band height; only the console's "Printing..." lines depend on
// it.
//
// The program gives its own drawing and sending as template arguments, so
// that the loop has no indirect call per vector, and the page driver its
// report of the loop's progress:
//   draw(const PlotVector&, const BandBitmap&)   the vector's part inside the band
//   send(const BandBitmap&, int rows)            band rows 0 .. rows-1
//   report(const BandProgress&)                  each step of every band
#pragma once
#include <cstdint>
#include <vector>

#include "print/band_bitmap.h"
#include "print/band_progress.h"
#include "print/vector_store.h"

// Returns the number of vectors finished (and taken out of the list), which
// at the end is every vector of the list.
template <typename Draw, typename Send, typename Report>
std::uint64_t RasterizeBands(BandBitmap& band, Draw draw, Send send, Report report) {
  std::uint64_t finished = 0;
  std::int32_t highestRow = 0;
  // The vectors drawn in an earlier band that reach below it, copied out of
  // the store, and those of this band that will reach into the next.
  std::vector<PlotVector> carried, reachingOn;
  // The first band also draws every vector that begins above it.
  std::int32_t fromRow = INT32_MIN;
  std::uint64_t finishedInSentBands = 0;
  auto tell = [&](BandStep step) { report(BandProgress{step, finishedInSentBands, Vectors.count}); };
  tell(BandStep::Drawing);
  if (Vectors.left > 0) {
    for (;;) {
      reachingOn.clear();
      auto drawAndKeep = [&](const PlotVector& v) {
        draw(v, band);
        const std::int32_t lastRow = VectorLastRow(v);
        if (lastRow > highestRow) highestRow = lastRow;
        if (lastRow <= band.lastRow)
          ++finished;
        else
          reachingOn.push_back(v);
      };
      for (const PlotVector& v : carried) drawAndKeep(v);
      VisitVectorsFromRows(fromRow, band.lastRow, drawAndKeep);
      carried.swap(reachingOn);
      if (carried.empty() && Vectors.bottomRow <= band.lastRow) break;
      // The band is complete: no later vector can reach into it.
      tell(BandStep::Sending);
      send(band, band.bandRows);
      finishedInSentBands = finished;
      tell(BandStep::Sent);
      ClearBand(band);
      fromRow = band.lastRow + 1;
      band.firstRow = band.lastRow + 1;
      band.lastRow += band.bandRows;
      tell(BandStep::Drawing);
    }
  }
  // Every record is out of the list.
  Vectors.left = 0;
  tell(BandStep::Sending);
  std::int32_t rows = highestRow - band.firstRow + 1;
  if (rows > band.bandRows) rows = band.bandRows;
  if (rows < 0) rows = 0;
  send(band, static_cast<int>(rows));
  finishedInSentBands = finished;
  tell(BandStep::Sent);
  return finished;
}
