#include "vector_store.h"

#include "../platform/console.h"
#include "../platform/memory.h"

VectorList Vectors;

bool StoreVectorRecord(const PlotVector& v) {
  const std::uint32_t index = Vectors.records;
  if (index == NoVector) return false;
  if (index % VectorChunkRecords == 0) {
    auto* chunk = static_cast<PlotVector*>(AllocateBlock(sizeof(PlotVector) * VectorChunkRecords));
    if (chunk == nullptr) return false;
    Vectors.chunks.push_back(chunk);
  }
  PlotVector& record = VectorAt(index);
  record = v;
  record.next = Vectors.head;
  Vectors.head = index;
  Vectors.records = index + 1;
  return true;
}

void ReleaseVectors() {
  for (PlotVector* chunk : Vectors.chunks) FreeBlock(chunk);
  Vectors.chunks.clear();
  Vectors.head = NoVector;
  Vectors.count = 0;
  Vectors.records = 0;
}

std::uint32_t SplitVectors(std::uint32_t& head) {
  if (head == NoVector) return NoVector;
  // The slow cursor stops on the last record of the first half, which
  // keeps ceil(n / 2) records.
  std::uint32_t slow = head;
  std::uint32_t fast = VectorAt(head).next;
  if (fast != NoVector) fast = VectorAt(fast).next;
  while (fast != NoVector) {
    fast = VectorAt(fast).next;
    slow = VectorAt(slow).next;
    if (fast != NoVector) fast = VectorAt(fast).next;
  }
  const std::uint32_t second = VectorAt(slow).next;
  VectorAt(slow).next = NoVector;
  return second;
}

std::uint32_t MergeVectors(std::uint32_t first, std::uint32_t second) {
  if (first == NoVector || second == NoVector) {
    ConsoleWriteLine("Merge called with empty list(s).");
    return first == NoVector ? second : first;
  }
  // On equal rows the first part's record goes first: the sort is stable.
  std::uint32_t head;
  if (VectorAt(first).x1 <= VectorAt(second).x1) {
    head = first;
    first = VectorAt(first).next;
  } else {
    head = second;
    second = VectorAt(second).next;
  }
  std::uint32_t tail = head;
  while (first != NoVector && second != NoVector) {
    PlotVector& a = VectorAt(first);
    PlotVector& b = VectorAt(second);
    if (a.x1 <= b.x1) {
      VectorAt(tail).next = first;
      tail = first;
      first = a.next;
    } else {
      VectorAt(tail).next = second;
      tail = second;
      second = b.next;
    }
  }
  VectorAt(tail).next = first != NoVector ? first : second;
  return head;
}

std::uint32_t SortVectorList(std::uint32_t head) {
  if (head == NoVector || VectorAt(head).next == NoVector) return head;
  std::uint32_t second = SplitVectors(head);
  return MergeVectors(SortVectorList(head), SortVectorList(second));
}

void SortVectors() { Vectors.head = SortVectorList(Vectors.head); }
