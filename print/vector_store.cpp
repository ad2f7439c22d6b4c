#include "print/vector_store.h"

#include <cstdlib>

#include "platform/memory.h"

VectorList Vectors;

bool AddVectorPage(VectorBucket& bucket) {
  if (Vectors.chunkPagesUsed == VectorChunkPages) {
    auto* chunk = static_cast<unsigned char*>(AllocateBlock(VectorChunkBytes));
    if (chunk == nullptr) return false;
    // A run that ends inside a job (no memory left, a full disk) gives the
    // records back on its way out, as the end of a job does.
    static const bool releasedAtExit = std::atexit(ReleaseVectors) == 0;
    (void)releasedAtExit;
    Vectors.chunks.push_back(chunk);
    Vectors.chunkPagesUsed = 0;
  }
  auto* page = reinterpret_cast<VectorPage*>(Vectors.chunks.back() + Vectors.chunkPagesUsed * VectorPageBytes);
  ++Vectors.chunkPagesUsed;
  page->next = nullptr;
  if (bucket.last != nullptr)
    bucket.last->next = page;
  else
    bucket.first = page;
  bucket.last = page;
  bucket.lastFill = 0;
  return true;
}

void ReleaseVectors() {
  for (unsigned char* chunk : Vectors.chunks) FreeBlock(chunk);
  Vectors.chunks.clear();
  Vectors.chunkPagesUsed = VectorChunkPages;
  Vectors.buckets.clear();
  Vectors.count = 0;
  Vectors.records = 0;
  Vectors.left = 0;
  Vectors.topRow = 32767;
  Vectors.bottomRow = -32768;
  Vectors.deepestLastRow = -32768;
}
