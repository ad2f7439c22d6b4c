#include "band_drawers.h"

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

struct BandDrawer {
  BandBitmap* band = nullptr;  // nullptr: the sink draws itself
  std::vector<QueuedLine> ring;
  std::uint64_t written = 0;    // lines queued (main thread only)
  std::uint64_t room = 0;       // written may grow to this without a look at the drawer (main only)
  std::uint64_t published = 0;  // lines the drawer may take; under the lock
  std::uint64_t drawn = 0;      // lines done; under the lock
  bool ending = false;          // under the lock
  WorkerGroup group;
};

BandDrawer& Drawer() {
  static BandDrawer* drawer = new BandDrawer;  // outlives the exit handlers
  return *drawer;
}

void DrawerLoop() {
  BandDrawer& d = Drawer();
  std::unique_lock<std::mutex> lock(d.group.mutex);
  for (;;) {
    const std::uint64_t from = d.drawn;
    if (!WaitInGroup(d.group, lock, [&] { return d.published > from || d.ending; })) return;
    const std::uint64_t to = d.published;
    if (to == from) return;  // ending, and every line drawn
    // The band was placed before these lines were published.
    BandBitmap& band = *d.band;
    lock.unlock();
    for (std::uint64_t i = from; i < to; ++i) {
      const QueuedLine& line = d.ring[i % RingLines];
      DrawLaserLine(band, line.r0, line.c0, line.r1, line.c1, line.t, false);
    }
    lock.lock();
    d.drawn = to;
    d.group.changed.notify_all();
  }
}

void Publish(BandDrawer& d) {
  {
    std::lock_guard<std::mutex> lock(d.group.mutex);
    d.published = d.written;
  }
  d.group.changed.notify_all();
}

}  // namespace

void StartBandDrawers(BandBitmap& band) {
  BandDrawer& d = Drawer();
  StopBandDrawers();
  if (UsableProcessors() < 2) return;
  d.ring.resize(RingLines);
  d.written = d.published = d.drawn = 0;
  d.room = RingLines;
  d.ending = false;
  d.band = &band;
  if (StartWorkers(d.group, 1, DrawerLoop) == 0) {
    d.band = nullptr;  // no thread to be had: the sink draws itself
    d.ring.clear();
  }
}

void DrawBandLine(BandBitmap& band, std::int32_t r0, std::int32_t c0, std::int32_t r1, std::int32_t c1, int t) {
  BandDrawer& d = Drawer();
  if (d.band != &band) {
    DrawLaserLine(band, r0, c0, r1, c1, t, false);
    return;
  }
  if (d.written == d.room) {
    // The ring is full as far as last seen: publish, and wait until the
    // drawer has made room.
    std::unique_lock<std::mutex> lock(d.group.mutex);
    d.published = d.written;
    d.group.changed.notify_all();
    WaitInGroup(d.group, lock, [&] { return d.written - d.drawn < RingLines; });
    d.room = d.drawn + RingLines;
  }
  d.ring[d.written % RingLines] = {r0, c0, r1, c1, t};
  if (++d.written % BatchLines == 0) Publish(d);
}

void FinishBandLines() {
  BandDrawer& d = Drawer();
  if (d.band == nullptr) return;
  Publish(d);
  std::unique_lock<std::mutex> lock(d.group.mutex);
  WaitInGroup(d.group, lock, [&] { return d.drawn == d.written; });
}

void StopBandDrawers() {
  BandDrawer& d = Drawer();
  if (d.band == nullptr) return;
  FinishBandLines();
  {
    std::lock_guard<std::mutex> lock(d.group.mutex);
    d.ending = true;
  }
  d.group.changed.notify_all();
  JoinWorkers(d.group);
  d.band = nullptr;
  d.ring.clear();
  d.ring.shrink_to_fit();
}
