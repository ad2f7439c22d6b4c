// The vector store of the printing programs that keep their page: every dot
// and draw of the output pass as a PlotVector in raster dots, filed as it
// comes under the rows on which it begins, so that the band loop finds the
// vectors that begin in a band without sorting the page and reads them one
// after the other from memory.
//
// The page's rows are cut into buckets of eight rows. A bucket is a chain of
// 4 KiB pages of records, taken from chunks of job memory as the bucket
// fills; a record is packed into 8 bytes (its row within the bucket, the
// length down the page, both columns, pen width and colour), so that a page
// of many millions of vectors fits in little more than 8 bytes a vector.
// Within a bucket the records keep no particular order, which the drawing
// does not see, since a vector only sets bits.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct PlotVector {
  std::int16_t x1, y1;    // raster row and column of the first end; x1 <= x2
  std::int16_t x2, y2;    // of the second end
  std::uint8_t thickness; // pen width in dots
  std::uint8_t colour;    // DeskJet colour code 1..20 (at most 31); 0 in the LaserJet program
};
static_assert(sizeof(PlotVector) == 10);

// The lowest row a vector's pen square reaches.
inline std::int32_t VectorLastRow(const PlotVector& v) { return std::int32_t(v.x2) + v.thickness - 1; }

constexpr int VectorBucketShift = 3;
constexpr std::int32_t VectorBucketRows = 1 << VectorBucketShift;
constexpr std::size_t VectorBuckets = std::size_t(65536) >> VectorBucketShift;
// A chunk of job memory is 2 MiB, one huge page, cut into pages of 4 KiB;
// a page's first 8 bytes link it to the bucket's next page.
constexpr std::size_t VectorChunkBytes = std::size_t(2) << 20;
constexpr std::size_t VectorPageBytes = 4096;
constexpr std::uint32_t VectorPageRecords = VectorPageBytes / 8 - 1;
constexpr std::size_t VectorChunkPages = VectorChunkBytes / VectorPageBytes;
// The most records a chunk holds (every page full).
constexpr std::uint32_t VectorChunkRecords = static_cast<std::uint32_t>(VectorChunkPages * VectorPageRecords);

// The bucket of first row x1, 0 .. VectorBuckets - 1 (rows as signed numbers).
inline std::size_t VectorBucketOf(std::int32_t x1) {
  return static_cast<std::size_t>(static_cast<std::uint16_t>(x1 ^ 0x8000)) >> VectorBucketShift;
}
// The first row of a bucket.
inline std::int32_t VectorBucketFirstRow(std::size_t bucket) {
  return static_cast<std::int32_t>(bucket << VectorBucketShift) - 32768;
}

struct VectorPage {
  VectorPage* next;
  std::uint64_t records[VectorPageRecords];
};
static_assert(sizeof(VectorPage) == VectorPageBytes);

struct VectorBucket {
  VectorPage* first = nullptr;
  VectorPage* last = nullptr;        // the page being filled
  std::uint32_t lastFill = VectorPageRecords;  // records in it; full when there is none
};

struct VectorList {
  std::uint64_t count = 0;    // dots and draws received in the current pass
  std::uint64_t records = 0;  // records stored in this job
  // Records not yet taken out by a band loop: the list is empty at 0.
  std::uint64_t left = 0;
  // Each bucket; made with the job's first record.
  std::vector<VectorBucket> buckets;
  // The job memory: whole chunks, the next page to hand out in the last.
  std::vector<unsigned char*> chunks;
  std::size_t chunkPagesUsed = VectorChunkPages;
  // The topmost and lowest first rows, and the lowest row a pen square
  // reaches, of the records stored (32767, -32768, -32768 when none).
  std::int32_t topRow = 32767, bottomRow = -32768, deepestLastRow = -32768;
};

extern VectorList Vectors;

// A record in 8 bytes: the row within its bucket (3 bits), the colour (5),
// the thickness (8), x2 - x1 (16), y1 (16), y2 (16).
inline std::uint64_t PackVector(const PlotVector& v) {
  const std::uint64_t rowInBucket = static_cast<std::uint16_t>(v.x1) & (VectorBucketRows - 1);
  const std::uint64_t down = static_cast<std::uint16_t>(v.x2 - v.x1);
  return rowInBucket | std::uint64_t(v.colour & 31) << 3 | std::uint64_t(v.thickness) << 8 | down << 16 |
         std::uint64_t(static_cast<std::uint16_t>(v.y1)) << 32 | std::uint64_t(static_cast<std::uint16_t>(v.y2)) << 48;
}
inline PlotVector UnpackVector(std::uint64_t r, std::int32_t bucketFirstRow) {
  PlotVector v;
  const std::int32_t x1 = bucketFirstRow + static_cast<std::int32_t>(r & (VectorBucketRows - 1));
  v.x1 = static_cast<std::int16_t>(x1);
  v.x2 = static_cast<std::int16_t>(x1 + static_cast<std::int32_t>((r >> 16) & 0xFFFF));
  v.y1 = static_cast<std::int16_t>(static_cast<std::uint16_t>(r >> 32));
  v.y2 = static_cast<std::int16_t>(static_cast<std::uint16_t>(r >> 48));
  v.thickness = static_cast<std::uint8_t>(r >> 8);
  v.colour = static_cast<std::uint8_t>((r >> 3) & 31);
  return v;
}

// A fresh page at the end of the bucket; false when no memory is left.
bool AddVectorPage(VectorBucket& bucket);

// Files a record under its first row (x1 <= x2); false when no memory is
// left for it (nothing changes then).
inline bool StoreVectorRecord(const PlotVector& v) {
  if (Vectors.buckets.empty()) Vectors.buckets.resize(VectorBuckets);
  VectorBucket& bucket = Vectors.buckets[VectorBucketOf(v.x1)];
  if (bucket.lastFill == VectorPageRecords && !AddVectorPage(bucket)) return false;
  bucket.last->records[bucket.lastFill++] = PackVector(v);
  ++Vectors.records;
  ++Vectors.left;
  if (v.x1 < Vectors.topRow) Vectors.topRow = v.x1;
  if (v.x1 > Vectors.bottomRow) Vectors.bottomRow = v.x1;
  if (VectorLastRow(v) > Vectors.deepestLastRow) Vectors.deepestLastRow = VectorLastRow(v);
  return true;
}

// Empties the list and releases every record (the end of a job, or the
// pass reset).
void ReleaseVectors();

// The lowest of the first rows and the rows the pen squares reach.
inline std::int32_t DeepestVectorRow() {
  return Vectors.bottomRow > Vectors.deepestLastRow ? Vectors.bottomRow : Vectors.deepestLastRow;
}

// Calls visit(const PlotVector&) for every stored record whose first row
// lies in first .. last, bucket by bucket down the page, each bucket's
// records in the order of its pages.
template <typename Visit>
void VisitVectorsFromRows(std::int32_t first, std::int32_t last, Visit visit) {
  if (Vectors.records == 0) return;
  if (first < Vectors.topRow) first = Vectors.topRow;
  if (last > Vectors.bottomRow) last = Vectors.bottomRow;
  if (first > last) return;
  const std::size_t firstBucket = VectorBucketOf(first), lastBucket = VectorBucketOf(last);
  for (std::size_t b = firstBucket; b <= lastBucket; ++b) {
    const VectorBucket& bucket = Vectors.buckets[b];
    const std::int32_t bucketRow = VectorBucketFirstRow(b);
    // Only a bucket that the rows cut needs each record's row looked at.
    const bool whole = bucketRow >= first && bucketRow + VectorBucketRows - 1 <= last;
    for (const VectorPage* page = bucket.first; page != nullptr; page = page->next) {
      const std::uint32_t n = page == bucket.last ? bucket.lastFill : VectorPageRecords;
      if (page->next != nullptr) __builtin_prefetch(page->next);
      for (std::uint32_t i = 0; i < n; ++i) {
        const PlotVector v = UnpackVector(page->records[i], bucketRow);
        if (whole || (v.x1 >= first && v.x1 <= last)) visit(v);
      }
    }
  }
}
