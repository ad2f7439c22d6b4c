#include "vector_store.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "../platform/memory.h"

VectorList Vectors;

PlotVector* AppendVectorRecord() {
  const std::uint32_t index = Vectors.records;
  if (index == NoVector) return nullptr;
  if (index % VectorChunkRecords == 0) {
    auto* chunk = static_cast<PlotVector*>(AllocateBlock(sizeof(PlotVector) * VectorChunkRecords));
    if (chunk == nullptr) return nullptr;
    // A run that ends inside a job (no memory left, a full disk) gives the
    // records back on its way out, as the end of a job does.
    static const bool releasedAtExit = std::atexit(ReleaseVectors) == 0;
    (void)releasedAtExit;
    Vectors.chunks.push_back(chunk);
  }
  PlotVector& record = VectorAt(index);
  Vectors.rowHeadsValid = false;
  record.next = Vectors.head;
  Vectors.head = index;
  Vectors.records = index + 1;
  return &record;
}

bool StoreVectorRecord(const PlotVector& v) {
  PlotVector* record = AppendVectorRecord();
  if (record == nullptr) return false;
  const std::uint32_t next = record->next;
  *record = v;
  record->next = next;
  return true;
}

void ReleaseVectors() {
  for (PlotVector* chunk : Vectors.chunks) FreeBlock(chunk);
  Vectors.chunks.clear();
  Vectors.rowHeads.clear();
  Vectors.rowHeads.shrink_to_fit();
  Vectors.rowHeadsValid = false;
  Vectors.inStoreOrder = true;
  Vectors.head = NoVector;
  Vectors.count = 0;
  Vectors.records = 0;
}

void SortVectors() {
  // A stable distribution by first row: every record goes to the chain of
  // its row, in list order, and the chains are joined from the topmost row
  // down. The order is that of a stable merge sort by x1 (rows compared as
  // signed numbers), in one pass over the records instead of log2(n)
  // passes of scattered links.
  constexpr std::size_t Rows = 65536;
  std::vector<std::uint32_t> first(Rows, NoVector), last(Rows, NoVector);
  std::int32_t deepestLastRow = -32768, deepestRow = -32768;
  auto deepen = [&](const PlotVector& v) {
    deepestLastRow = std::max(deepestLastRow, VectorLastRow(v));
    deepestRow = std::max({deepestRow, VectorLastRow(v), std::int32_t(v.x1)});
  };
  if (Vectors.inStoreOrder) {
    // The list is the records from the last one stored down to the first:
    // taken from the first up, each goes in front of its row's chain, which
    // gives the list order again, and every write stays within the record
    // just read.
    for (std::uint32_t at = 0; at < Vectors.records; ++at) {
      PlotVector& v = VectorAt(at);
      const std::size_t row = static_cast<std::size_t>(std::int32_t(v.x1) + 32768);
      deepen(v);
      if (first[row] == NoVector) last[row] = at;
      v.next = first[row];
      first[row] = at;
    }
  } else {
    for (std::uint32_t at = Vectors.head; at != NoVector;) {
      PlotVector& v = VectorAt(at);
      const std::uint32_t next = v.next;
      const std::size_t row = static_cast<std::size_t>(std::int32_t(v.x1) + 32768);
      deepen(v);
      v.next = NoVector;
      if (last[row] == NoVector)
        first[row] = at;
      else
        VectorAt(last[row]).next = at;
      last[row] = at;
      at = next;
    }
  }
  std::uint32_t head = NoVector, tail = NoVector;
  for (std::size_t row = 0; row < Rows; ++row) {
    if (first[row] == NoVector) continue;
    if (tail == NoVector)
      head = first[row];
    else
      VectorAt(tail).next = first[row];
    tail = last[row];
  }
  Vectors.head = head;
  // The first chains become the row table: from the bottom row up, each row
  // points at its own chain or, when it has none, at the next row's.
  std::uint32_t below = NoVector;
  for (std::size_t row = Rows; row-- > 0;) {
    if (first[row] != NoVector)
      below = first[row];
    else
      first[row] = below;
  }
  Vectors.rowHeads = std::move(first);
  Vectors.rowHeadsValid = true;
  Vectors.deepestLastRow = deepestLastRow;
  Vectors.deepestRow = deepestRow;
  Vectors.inStoreOrder = false;
}
