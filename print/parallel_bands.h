// The band loop drawn on several processors. It sends the same rows, in the
// same order, with the same progress reports as RasterizeBands, which stays
// the loop of a single processor.
//
// The band is cut into its 200-row blocks ("stripes"); each stripe is drawn
// by a worker into a block of its own (one of the band's, or a spare one),
// and the main thread sends the stripes in page order as they are done. A
// worker may start on a stripe as soon as the stripe that last used its
// block has been sent, so that the drawing of the next band goes on while
// this one is sent.
//
// Which vectors a stripe draws follows from the store alone: those that
// begin in its rows (read from the store's buckets of those rows), and those
// that began above it and reach into it, handed on from stripe to stripe
// (the vectors RasterizeBands carries from one band to the next). The
// bits of a vector within a stripe's rows are the bits it sets in those rows
// of a whole band, since its walk runs down the page and every row is
// clipped alone. At the end the list is empty, as after RasterizeBands.
//
// draw(const PlotVector&, const BandBitmap&) runs on several threads at once
// (on different stripes); send(const BandBitmap&, int rows) and
// report(const BandProgress&) only on the calling thread, in page order.
//
// A send given as a StripeEncodingSend is split in two: its encode runs in
// the worker that drew the stripe, into a buffer of the stripe's slot, and
// the calling thread only writes those bytes, in page order, so that the
// encoding of the rows is off the path that every band waits on.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#include "print/band_bitmap.h"
#include "print/band_loop.h"
#include "print/band_progress.h"
#include "print/vector_store.h"
#include "print/worker_group.h"

// The blocks the stripes are drawn into, a block per plane a slot: the
// band's own blocks, and, as memory gives them, more slots, so that the
// workers need not wait for the sending of a stripe a band behind.
struct StripeSlots {
  int planes = 0;
  std::vector<unsigned char*> blocks;  // slot k, plane p: blocks[k * planes + p]
  std::vector<unsigned char*> owned;   // the extra ones, given back at the end
  int count() const { return static_cast<int>(blocks.size()) / planes; }
};

StripeSlots MakeStripeSlots(const BandBitmap& band, int wanted);
void FreeStripeSlots(StripeSlots& slots);

// A slot's blocks as a band of one stripe's rows.
inline BandBitmap StripeInSlot(const StripeSlots& slots, int slot, std::int32_t firstRow) {
  BandBitmap view;
  view.planes = slots.planes;
  view.blocksPerPlane = 1;
  for (int p = 0; p < slots.planes; ++p)
    view.blocks[p] = slots.blocks[static_cast<std::size_t>(slot * slots.planes + p)];
  view.bandRows = BandBlockRows;
  view.firstRow = firstRow;
  view.lastRow = firstRow + BandBlockRows - 1;
  return view;
}

// A band writer's send with its bytes made apart from their writing:
//   send(const BandBitmap&, int rows)                    both at once
//   encode(const BandBitmap&, int rows, unsigned char*)   the bytes of the
//       rows (at most mostBytes for a stripe's rows); returns their count
//   write(const unsigned char*, std::size_t)              writes them
// encode may run on any thread, the others only on the calling one.
template <typename Send, typename Encode, typename Write>
struct StripeEncodingSend {
  Send send;
  Encode encode;
  Write write;
  std::size_t mostBytes = 0;
  void operator()(const BandBitmap& band, int rows) const { send(band, rows); }
};

namespace parallel_bands {

template <typename T>
struct EncodesStripes : std::false_type {};
template <typename Send, typename Encode, typename Write>
struct EncodesStripes<StripeEncodingSend<Send, Encode, Write>> : std::true_type {};

// A buffer a slot for the encoded rows of its stripe; none at all when
// memory cannot give every one (the rows are then encoded as they are sent).
struct SlotBytes {
  std::vector<unsigned char*> buffers;
  ~SlotBytes();
  bool Make(int slots, std::size_t bytes);
};


// What one stripe's worker leaves for the main thread and the next stripe;
// the flags are kept under the worker group's lock.
struct StripeResult {
  std::vector<PlotVector> carried;  // drawn, and reaching below the stripe
  std::uint64_t begun = 0;             // vectors whose walk begins in it
  std::size_t encodedBytes = 0;        // in the slot's buffer, when encoded
  bool carriedReady = false;
  bool drawn = false;
  bool sent = false;
};

}  // namespace parallel_bands

// Returns the number of vectors finished, every vector of the list.
template <typename Draw, typename Send, typename Report>
std::uint64_t RasterizeBandsInParallel(BandBitmap& band, Draw draw, Send send, Report report, int threads) {
  using parallel_bands::StripeResult;
  const int stripesPerBand = band.blocksPerPlane;
  if (threads < 2 || Vectors.left == 0 || Vectors.left != Vectors.records)
    return RasterizeBands(band, draw, send, report);

  // The rows the page reaches decide the bands, as they end RasterizeBands:
  // the last band is the first that holds every vector's start and end.
  const std::int32_t highestRow = std::max(0, Vectors.deepestLastRow);
  const std::int32_t lowestReach = std::max(band.firstRow, DeepestVectorRow());
  const std::uint64_t vectors = Vectors.left;
  const std::int32_t bandRows = band.bandRows;
  const std::int32_t lastBand = (lowestReach - band.firstRow) / bandRows;  // lowestReach >= firstRow
  const std::int32_t stripes = (lastBand + 1) * stripesPerBand;
  const std::int32_t pageFirstRow = band.firstRow;
  auto stripeFirstRow = [&](std::int32_t g) { return pageFirstRow + g * BandBlockRows; };
  // The rows of stripe g that go out: the last band sends the rows down to
  // the highest one reached.
  auto stripeRowsSent = [&](std::int32_t g) {
    const std::int32_t b = g / stripesPerBand, s = g % stripesPerBand;
    std::int32_t rows = bandRows;
    if (b == lastBand) rows = std::clamp(highestRow - (pageFirstRow + b * bandRows) + 1, std::int32_t(0), bandRows);
    return static_cast<int>(std::clamp(rows - s * BandBlockRows, std::int32_t(0), std::int32_t(BandBlockRows)));
  };
  std::vector<StripeResult> results(static_cast<std::size_t>(stripes));
  if (threads > stripes) threads = stripes;  // a page of few stripes needs few workers
  // Two slots a worker keep each one busy while its last stripe waits to be
  // sent.
  StripeSlots slots = MakeStripeSlots(band, 2 * threads);
  // The extra blocks go back however the loop ends: a run that ends inside
  // it (a full disk ends it from send) leaves through here, after the
  // group below has stopped its workers.
  struct SlotsGivenBack {
    StripeSlots& slots;
    ~SlotsGivenBack() { FreeStripeSlots(slots); }
  } slotsGivenBack{slots};
  const int slotCount = slots.count();
  if (threads > slotCount) threads = slotCount;
  parallel_bands::SlotBytes slotBytes;
  bool encodeInWorkers = false;
  if constexpr (parallel_bands::EncodesStripes<Send>::value)
    encodeInWorkers = slotBytes.Make(slotCount, send.mostBytes);

  // Stripes are taken in page order, so a worker only ever waits for a
  // stripe that another worker has already taken (or the main thread).
  std::int32_t nextStripe = 0;
  WorkerGroup group;  // after what its workers use: it stops them before that goes
  auto work = [&] {
    std::unique_lock<std::mutex> lock(group.mutex);
    while (nextStripe < stripes) {
      const std::int32_t g = nextStripe++;
      StripeResult& result = results[static_cast<std::size_t>(g)];
      if (g >= slotCount &&
          !WaitInGroup(group, lock, [&] { return results[static_cast<std::size_t>(g - slotCount)].sent; }))
        return;
      lock.unlock();
      const BandBitmap stripe = StripeInSlot(slots, static_cast<int>(g % slotCount), stripeFirstRow(g));
      for (int p = 0; p < stripe.planes; ++p) std::memset(stripe.blocks[p], 0, BandBlockBytes);
      // The first stripe of the page also draws every vector that begins
      // above it. Counted and listed in locals: the results of neighbouring
      // stripes share cache lines.
      std::uint64_t begun = 0;
      std::vector<PlotVector> carried;
      VisitVectorsFromRows(g == 0 ? INT32_MIN : stripe.firstRow, stripe.lastRow, [&](const PlotVector& v) {
        draw(v, stripe);
        ++begun;
        if (VectorLastRow(v) > stripe.lastRow) carried.push_back(v);
      });
      lock.lock();
      if (g > 0) {
        StripeResult& above = results[static_cast<std::size_t>(g - 1)];
        if (!WaitInGroup(group, lock, [&] { return above.carriedReady; })) return;
        // The list above is complete and no longer written.
        lock.unlock();
        for (const PlotVector& v : above.carried) {
          draw(v, stripe);
          if (VectorLastRow(v) > stripe.lastRow) carried.push_back(v);
        }
        lock.lock();
      }
      result.begun = begun;
      result.carried = std::move(carried);
      result.carriedReady = true;
      if constexpr (parallel_bands::EncodesStripes<Send>::value) {
        // The slot is this stripe's until it is sent, its buffer with it.
        // The list goes to the stripe below first: the lists are handed on
        // from stripe to stripe, so no stripe waits for another's encoding.
        if (encodeInWorkers) {
          group.changed.notify_all();
          lock.unlock();
          const int rows = stripeRowsSent(g);
          const std::size_t bytes =
              rows > 0 ? send.encode(stripe, rows, slotBytes.buffers[static_cast<std::size_t>(g % slotCount)]) : 0;
          lock.lock();
          result.encodedBytes = bytes;
        }
      }
      result.drawn = true;
      group.changed.notify_all();
    }
  };
  if (StartWorkers(group, threads, work) == 0) {
    FreeStripeSlots(slots);
    return RasterizeBands(band, draw, send, report);
  }

  std::uint64_t begun = 0, finishedInSentBands = 0;
  auto tell = [&](BandStep step) { report(BandProgress{step, finishedInSentBands, Vectors.count}); };
  tell(BandStep::Drawing);
  for (std::int32_t b = 0; b <= lastBand; ++b) {
    tell(BandStep::Sending);
    for (int s = 0; s < stripesPerBand; ++s) {
      const std::int32_t g = b * stripesPerBand + s;
      StripeResult& result = results[static_cast<std::size_t>(g)];
      {
        std::unique_lock<std::mutex> lock(group.mutex);
        WaitInGroup(group, lock, [&] { return result.drawn; });
      }
      begun += result.begun;
      const int stripeRows = stripeRowsSent(g);
      bool written = false;
      if constexpr (parallel_bands::EncodesStripes<Send>::value) {
        if (encodeInWorkers) {
          if (result.encodedBytes > 0)
            send.write(slotBytes.buffers[static_cast<std::size_t>(g % slotCount)], result.encodedBytes);
          written = true;
        }
      }
      if (!written && stripeRows > 0)
        send(StripeInSlot(slots, static_cast<int>(g % slotCount), stripeFirstRow(g)), stripeRows);
      {
        std::lock_guard<std::mutex> lock(group.mutex);
        // The stripe above handed its list on when this one was drawn.
        if (g >= 1) std::vector<PlotVector>().swap(results[static_cast<std::size_t>(g - 1)].carried);
        result.sent = true;
      }
      group.changed.notify_all();
    }
    const std::uint64_t reachingOn = results[static_cast<std::size_t>((b + 1) * stripesPerBand - 1)].carried.size();
    finishedInSentBands = b == lastBand ? vectors : begun - reachingOn;
    tell(BandStep::Sent);
    if (b < lastBand) tell(BandStep::Drawing);
  }
  JoinWorkers(group);
  FreeStripeSlots(slots);
  // As RasterizeBands leaves them: every vector out of the list, the band
  // placed on the last band's rows.
  Vectors.left = 0;
  band.firstRow = pageFirstRow + lastBand * bandRows;
  band.lastRow = band.firstRow + bandRows - 1;
  return vectors;
}
