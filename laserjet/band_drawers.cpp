#include "band_drawers.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "../platform/processors.h"
#include "laser_drawing.h"
#include "worker_group.h"

namespace {

struct QueuedLine {
  std::int32_t r0, c0, r1, c1, t;
};

// Lines are handed over a batch at a time, so the lock is taken once per
// batch; the ring holds 64 batches (1.3 MB).
constexpr std::uint64_t BatchLines = 1024;
constexpr std::uint64_t RingLines = 64 * BatchLines;
// One drawer takes the whole drawing off the main thread; more drawers,
// each reading every line for its stripe, were measured no faster, as the
// main thread's reading of the plots is then the longer part.
constexpr int MaxDrawers = 1;

struct BandDrawers {
  BandBitmap* band = nullptr;
  int drawers = 0;  // 0: the sink draws itself
  std::vector<QueuedLine> ring;
  std::uint64_t written = 0;         // lines queued (main thread only)
  std::uint64_t room = 0;            // written may grow to this without a look at the drawers (main only)
  std::uint64_t published = 0;       // lines the drawers may take; under the lock
  std::vector<std::uint64_t> drawn;  // per drawer, lines done; under the lock
  bool ending = false;               // under the lock
  WorkerGroup group;
};

BandDrawers& Drawers() {
  static BandDrawers* drawers = new BandDrawers;  // outlives the exit handlers
  return *drawers;
}

// Drawer k's blocks of the band, as a band of their rows.
BandBitmap StripeOf(const BandBitmap& band, int k, int drawers) {
  const int first = k * band.blocksPerPlane / drawers, end = (k + 1) * band.blocksPerPlane / drawers;
  BandBitmap stripe;
  stripe.planes = 1;
  stripe.blocksPerPlane = end - first;
  for (int b = first; b < end; ++b) stripe.blocks[b - first] = band.blocks[b];
  stripe.bandRows = BandBlockRows * stripe.blocksPerPlane;
  stripe.firstRow = band.firstRow + BandBlockRows * first;
  stripe.lastRow = stripe.firstRow + stripe.bandRows - 1;
  return stripe;
}

void DrawerLoop(int k) {
  BandDrawers& d = Drawers();
  std::unique_lock<std::mutex> lock(d.group.mutex);
  for (;;) {
    const std::uint64_t from = d.drawn[static_cast<std::size_t>(k)];
    if (!WaitInGroup(d.group, lock, [&] { return d.published > from || d.ending; })) return;
    const std::uint64_t to = d.published;
    if (to == from) return;  // ending, and every line drawn
    // The band was placed before these lines were published.
    const BandBitmap stripe = StripeOf(*d.band, k, d.drawers);
    lock.unlock();
    for (std::uint64_t i = from; i < to; ++i) {
      const QueuedLine& line = d.ring[i % RingLines];
      DrawLaserLine(stripe, line.r0, line.c0, line.r1, line.c1, line.t, true);
    }
    lock.lock();
    d.drawn[static_cast<std::size_t>(k)] = to;
    d.group.changed.notify_all();
  }
}

std::uint64_t SlowestDrawer(const BandDrawers& d) { return *std::min_element(d.drawn.begin(), d.drawn.end()); }

void Publish(BandDrawers& d) {
  {
    std::lock_guard<std::mutex> lock(d.group.mutex);
    d.published = d.written;
  }
  d.group.changed.notify_all();
}

}  // namespace

void StartBandDrawers(BandBitmap& band) {
  BandDrawers& d = Drawers();
  StopBandDrawers();
  const int drawers = std::min({UsableProcessors() - 1, band.blocksPerPlane, MaxDrawers});
  if (drawers < 1) return;
  d.band = &band;
  d.ring.resize(RingLines);
  d.written = d.published = 0;
  d.room = RingLines;
  d.drawn.assign(static_cast<std::size_t>(drawers), 0);
  d.ending = false;
  d.drawers = drawers;
  // Each thread takes the next drawer number.
  int next = 0;
  const int started = StartWorkers(d.group, drawers, [&d, &next] {
    int k;
    {
      std::lock_guard<std::mutex> lock(d.group.mutex);
      k = next++;
    }
    d.group.changed.notify_all();
    DrawerLoop(k);
  });
  if (started < drawers) {
    // Fewer threads than stripes: the sink draws itself after all.
    StopBandDrawers();
    return;
  }
  // The threads have their numbers once `next` reaches the count.
  std::unique_lock<std::mutex> lock(d.group.mutex);
  WaitInGroup(d.group, lock, [&] { return next == drawers; });
}

void DrawBandLine(BandBitmap& band, std::int32_t r0, std::int32_t c0, std::int32_t r1, std::int32_t c1, int t) {
  BandDrawers& d = Drawers();
  if (d.drawers == 0 || d.band != &band) {
    DrawLaserLine(band, r0, c0, r1, c1, t, false);
    return;
  }
  if (d.written == d.room) {
    // The ring is full as far as last seen: publish, and wait until the
    // slowest drawer has made room.
    std::unique_lock<std::mutex> lock(d.group.mutex);
    d.published = d.written;
    d.group.changed.notify_all();
    WaitInGroup(d.group, lock, [&] { return d.written - SlowestDrawer(d) < RingLines; });
    d.room = SlowestDrawer(d) + RingLines;
  }
  d.ring[d.written % RingLines] = {r0, c0, r1, c1, t};
  if (++d.written % BatchLines == 0) Publish(d);
}

void FinishBandLines() {
  BandDrawers& d = Drawers();
  if (d.drawers == 0) return;
  Publish(d);
  std::unique_lock<std::mutex> lock(d.group.mutex);
  WaitInGroup(d.group, lock, [&] { return SlowestDrawer(d) == d.written; });
}

void StopBandDrawers() {
  BandDrawers& d = Drawers();
  if (d.drawers == 0) return;
  FinishBandLines();
  {
    std::lock_guard<std::mutex> lock(d.group.mutex);
    d.ending = true;
  }
  d.group.changed.notify_all();
  JoinWorkers(d.group);
  d.drawers = 0;
  d.ring.clear();
  d.ring.shrink_to_fit();
}
