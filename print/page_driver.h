// The page drivers of the printing programs: the job start, the page's
// bands, the job end, and the console's progress lines between them. One
// prints a stored page, its vectors filed by first row (DeskJet, and the
// LaserJet program with the store); one prints a page by passes over the
// plot files, a pass for every band (the LaserJet program that keeps no
// vector).
//
// The program gives its band writer, drawing and pass as template
// arguments, as the band loops take theirs, so that nothing is called
// indirectly. A band writer is a type with
//   Start()                           opens the output, writes the job start
//   Rows(const BandBitmap&, int n)    band rows 0 .. n-1, in page order
//   End()                             writes the job end, closes the output
// and, when its rows' bytes can be made apart from their writing (so that on
// several processors the workers encode the bands they drew),
//   MostRowBytes(n), EncodeRows(const BandBitmap&, int n, unsigned char*)
//   and WriteBytes(const unsigned char*, std::size_t), as StripeEncodingSend
//   takes them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/console.h"
#include "print/band_bitmap.h"
#include "print/band_loop.h"
#include "print/band_progress.h"
#include "print/parallel_bands.h"

// The console's lines of a stored page: each band "Rasterizing...",
// "Printing..." and its percentage right-aligned in 3 characters with
// "% Done" and a line end.
struct ConsoleBandProgress {
  void operator()(const BandProgress& progress) const;
};

// The band loop of a stored page with its console lines: on one processor
// RasterizeBands as written, on several the parallel loop. Returns the
// vectors finished, every vector of the list.
template <typename Draw, typename Send>
std::uint64_t DrawStoredPage(BandBitmap& band, Draw draw, Send send, int processors) {
  if (processors < 2) return RasterizeBands(band, draw, send, ConsoleBandProgress{});
  return RasterizeBandsInParallel(band, draw, send, ConsoleBandProgress{}, processors);
}

struct NothingBeforeEnd {
  void operator()(std::uint64_t) const {}
};

// A stored page: the job start, every band drawn (draw as RasterizeBands
// takes it) and written, beforeEnd(the vectors finished), the job end.
// The band stands at the page's first row. Returns the vectors finished.
template <typename Writer, typename Draw, typename BeforeEnd = NothingBeforeEnd>
std::uint64_t PrintStoredPage(Writer&& writer, BandBitmap& band, Draw draw, int processors,
                              BeforeEnd beforeEnd = {}) {
  writer.Start();
  auto send = [&writer](const BandBitmap& rows, int n) { writer.Rows(rows, n); };
  // On several processors, the workers encode the rows of a writer that
  // can make their bytes apart from their writing.
  const std::uint64_t finished = [&] {
    if constexpr (requires(const BandBitmap& rows, unsigned char* bytes) {
                    writer.EncodeRows(rows, 1, bytes);
                    writer.WriteBytes(bytes, std::size_t{1});
                    writer.MostRowBytes(1);
                  }) {
      if (processors >= 2) {
        auto encode = [&writer](const BandBitmap& rows, int n, unsigned char* bytes) {
          return writer.EncodeRows(rows, n, bytes);
        };
        auto write = [&writer](const unsigned char* bytes, std::size_t count) { writer.WriteBytes(bytes, count); };
        return DrawStoredPage(band, draw,
                              StripeEncodingSend<decltype(send), decltype(encode), decltype(write)>{
                                  send, encode, write, writer.MostRowBytes(BandBlockRows)},
                              processors);
      }
    }
    return DrawStoredPage(band, draw, send, processors);
  }();
  beforeEnd(finished);
  writer.End();
  return finished;
}

// A page by passes: the job start, then for every band an empty line and
// "Pass No. N" on the console, pass() (every plot file once more, drawing
// what falls into the band; it returns the largest row a square reached in
// it), "Printing..." and the whole band written, cleared and moved down;
// then the job end. The passes end when the next band would begin below
// the row the last pass reached (at once when that row is negative). The
// band stands at the page's first row. Returns the number of passes.
template <typename Writer, typename Pass>
long PrintPageByPasses(Writer&& writer, BandBitmap& band, Pass pass) {
  writer.Start();
  long passes = 0;
  bool moreBands = true;
  while (moreBands) {
    ++passes;
    ConsoleWriteLine();
    ConsoleWriteLine("Pass No. " + std::to_string(passes));
    const std::int32_t maximumRow = pass();
    ConsoleWriteLine("Printing...");
    writer.Rows(band, band.bandRows);
    ClearBand(band);
    band.firstRow = band.lastRow + 1;
    band.lastRow += band.bandRows;
    moreBands = maximumRow >= 0 && band.firstRow <= maximumRow;
  }
  writer.End();
  return passes;
}
