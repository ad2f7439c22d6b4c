#include "print/vector_store.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/memory.h"

VectorList Vectors;

PlotVector* AppendVectorRecord() {
  const std::uint32_t index = Vectors.records;
  if (index == NoVector) return nullptr;
  if (index % VectorChunkRecords == 0) {
    auto* chunk = static_cast<PlotVector*>(AllocateBlock(VectorChunkBytes));
    if (chunk == nullptr) return nullptr;
    // A run that ends inside a job (no memory left, a full disk) gives the
    // records back on its way out, as the end of a job does.
    static const bool releasedAtExit = std::atexit(ReleaseVectors) == 0;
    (void)releasedAtExit;
    Vectors.chunks.push_back(chunk);
  }
  Vectors.rowHeadsValid = false;
  Vectors.sorted = false;
  if (Vectors.head == NoVector) Vectors.head = index;
  Vectors.records = index + 1;
  return &VectorAt(index);
}

bool StoreVectorRecord(const PlotVector& v) {
  PlotVector* record = AppendVectorRecord();
  if (record == nullptr) return false;
  *record = v;
  return true;
}

void ReleaseVectors() {
  for (PlotVector* chunk : Vectors.chunks) FreeBlock(chunk);
  Vectors.chunks.clear();
  Vectors.rowHeads.clear();
  Vectors.rowHeads.shrink_to_fit();
  Vectors.rowHeadsValid = false;
  Vectors.sorted = false;
  Vectors.head = NoVector;
  Vectors.count = 0;
  Vectors.records = 0;
}

namespace {

constexpr std::size_t Rows = 65536;

// Records ahead of a stretch's front fetched into the cache: about one
// cache line on.
constexpr std::uint32_t PrefetchAhead = 7;

std::size_t RowOf(const PlotVector& v) { return static_cast<std::size_t>(std::int32_t(v.x1) + 32768); }

// Moves every record into the stretch of its row, start[r] .. start[r + 1]
// - 1, swapping each into the next free place of that stretch, front[r]
// (an American flag sort). A swap waits for the
// record it takes out, so a stretch is filled by several chains of swaps
// at once: each hand holds a record taken from a place of the stretch
// being filled and swaps it on until it holds one of that stretch, which
// then goes into its place.
void DistributeInPlace(const std::vector<std::uint32_t>& start, std::vector<std::uint32_t>& front) {
  constexpr int Hands = 8;
  // Held here: a record's bytes may alias the store's own fields.
  PlotVector* const* const chunks = Vectors.chunks.data();
  const std::uint32_t records = Vectors.records;
  auto record = [chunks](std::uint32_t index) -> PlotVector& {
    return chunks[index / VectorChunkRecords][index % VectorChunkRecords];
  };
  for (std::size_t k = 0; k < Rows; ++k) {
    const std::uint32_t last = start[k + 1];
    std::uint32_t next = front[k];
    if (next == last) continue;
    PlotVector hand[Hands];
    std::uint32_t place[Hands];
    int holding = 0;
    for (; holding < Hands && next < last; ++holding) {
      place[holding] = next;
      hand[holding] = record(next++);
    }
    while (holding > 0) {
      for (int h = 0; h < holding;) {
        const std::size_t to = RowOf(hand[h]);
        if (to != k) {
          const std::uint32_t at = front[to]++;
          // The place a few records on in the same stretch is asked for
          // now, so that the next swap there finds it in the cache.
          if (at + PrefetchAhead < records) __builtin_prefetch(&record(at + PrefetchAhead), 1);
          std::swap(hand[h], record(at));
          ++h;
          continue;
        }
        record(place[h]) = hand[h];
        if (next < last) {
          place[h] = next;
          hand[h] = record(next++);
          ++h;
        } else {
          // The last hand takes this one's place.
          --holding;
          place[h] = place[holding];
          hand[h] = hand[holding];
        }
      }
    }
    front[k] = last;
  }
}

}  // namespace

void SortVectors() {
  // A distribution in place by first row: the rows' counts give each row
  // its stretch of the list, and the records are swapped into their
  // stretches. The places being filled are one running front a row, and a
  // page has a few thousand rows, so the records are read and written front
  // by front, not at random across the store, whatever its size.
  std::vector<std::uint32_t> start(Rows + 1, 0);
  std::int32_t deepestLastRow = -32768, deepestRow = -32768;
  const std::uint32_t first = Vectors.head == NoVector ? Vectors.records : Vectors.head;
  for (std::uint32_t at = first; at < Vectors.records; ++at) {
    const PlotVector& v = VectorAt(at);
    ++start[RowOf(v) + 1];
    deepestLastRow = std::max(deepestLastRow, VectorLastRow(v));
    deepestRow = std::max({deepestRow, VectorLastRow(v), std::int32_t(v.x1)});
  }
  start[0] = first;
  for (std::size_t row = 1; row <= Rows; ++row) start[row] += start[row - 1];
  std::vector<std::uint32_t> front(start.begin(), start.end() - 1);
  DistributeInPlace(start, front);
  // The row table: each row points at its own stretch or, when it has
  // none, at the next row's.
  for (std::size_t row = 0; row < Rows; ++row)
    if (start[row] >= Vectors.records) start[row] = NoVector;
  start.pop_back();
  Vectors.rowHeads = std::move(start);
  Vectors.rowHeadsValid = true;
  Vectors.deepestLastRow = deepestLastRow;
  Vectors.deepestRow = deepestRow;
  Vectors.sorted = true;
}
