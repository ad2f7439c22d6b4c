// The vector store: records filed under their first rows in eight bytes,
// read back whole by row range across pages and chunks, the rows it notes,
// and running out of memory.
#include "print/vector_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

#include "platform/memory.h"

namespace {

using Fields = std::tuple<int, int, int, int, int, int>;

Fields FieldsOf(const PlotVector& v) { return {v.x1, v.y1, v.x2, v.y2, v.thickness, v.colour}; }

class VectorStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReleaseVectors();
    SetMemoryLimit(0);
  }
  void TearDown() override {
    ReleaseVectors();
    SetMemoryLimit(0);
  }
  // Every record visited for the rows first .. last, in the order visited.
  static std::vector<PlotVector> Visited(std::int32_t first, std::int32_t last) {
    std::vector<PlotVector> seen;
    VisitVectorsFromRows(first, last, [&](const PlotVector& v) { seen.push_back(v); });
    return seen;
  }
  static std::vector<Fields> Sorted(const std::vector<PlotVector>& records) {
    std::vector<Fields> fields;
    for (const PlotVector& v : records) fields.push_back(FieldsOf(v));
    std::sort(fields.begin(), fields.end());
    return fields;
  }
};

TEST_F(VectorStoreTest, EveryFieldComesBackWholeAtTheEndsOfItsRange) {
  const std::vector<PlotVector> records = {
      {-32768, -32768, 32767, 32767, 255, 31},  // the longest reach down the page
      {32767, 32767, 32767, -32768, 0, 0},
      {-1, 0, 0, -1, 1, 20},
      {7, 2279, 8, 0, 9, 1},  // the last row of a bucket and the first of the next
      {8, -40, 8, 2300, 3, 13},
      {0, 0, 0, 0, 4, 0},  // a point
  };
  for (const PlotVector& v : records) ASSERT_TRUE(StoreVectorRecord(v));
  EXPECT_EQ(Vectors.records, records.size());
  EXPECT_EQ(Vectors.left, records.size());
  EXPECT_EQ(Sorted(Visited(INT32_MIN, INT32_MAX)), Sorted(records));
}

TEST_F(VectorStoreTest, ARowRangeVisitsExactlyTheRecordsThatBeginInItBucketByBucket) {
  // More records than two chunks hold, rows across the signed range, many
  // equal, so that buckets run over many pages.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> row(-300, 300), column(-32768, 32767), down(0, 400), width(0, 255),
      colour(0, 31);
  std::vector<PlotVector> records;
  const int count = static_cast<int>(VectorChunkRecords) * 2 + 1000;
  for (int i = 0; i < count; ++i) {
    const int x1 = row(random) * 100 + row(random) % 13;
    const PlotVector v{static_cast<std::int16_t>(x1), static_cast<std::int16_t>(column(random)),
                       static_cast<std::int16_t>(std::min(x1 + down(random), 32767)),
                       static_cast<std::int16_t>(column(random)), static_cast<std::uint8_t>(width(random)),
                       static_cast<std::uint8_t>(colour(random))};
    ASSERT_TRUE(StoreVectorRecord(v));
    records.push_back(v);
  }
  EXPECT_GE(Vectors.chunks.size(), 3u);
  // Ranges on and off the buckets' edges, one row, none, beyond the store.
  for (const auto& [first, last] : std::vector<std::pair<int, int>>{{INT32_MIN, INT32_MAX},
                                                                    {-30000, -100},
                                                                    {-103, 5},
                                                                    {0, 0},
                                                                    {1, 199},
                                                                    {8, 15},
                                                                    {29999, 30013},
                                                                    {30013, 40000},
                                                                    {5, 4}}) {
    SCOPED_TRACE(std::to_string(first) + " .. " + std::to_string(last));
    std::vector<PlotVector> expected;
    for (const PlotVector& v : records)
      if (v.x1 >= first && v.x1 <= last) expected.push_back(v);
    const std::vector<PlotVector> seen = Visited(first, last);
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 1; i < seen.size(); ++i)
      ASSERT_LE(VectorBucketOf(seen[i - 1].x1), VectorBucketOf(seen[i].x1)) << "record " << i;
    EXPECT_TRUE(Sorted(seen) == Sorted(expected));
  }
}

TEST_F(VectorStoreTest, TheStoreNotesItsTopAndBottomRowsAndTheDeepestReach) {
  EXPECT_TRUE(Visited(INT32_MIN, INT32_MAX).empty());
  EXPECT_EQ(DeepestVectorRow(), -32768);
  ASSERT_TRUE(StoreVectorRecord({40, 0, 90, 0, 5, 0}));    // pen down to row 94
  ASSERT_TRUE(StoreVectorRecord({120, 0, 120, 0, 0, 0}));  // no pen: first row 120, reach 119
  ASSERT_TRUE(StoreVectorRecord({-7, 0, 30, 0, 1, 0}));
  EXPECT_EQ(Vectors.topRow, -7);
  EXPECT_EQ(Vectors.bottomRow, 120);
  EXPECT_EQ(Vectors.deepestLastRow, 119);
  EXPECT_EQ(DeepestVectorRow(), 120);
  ReleaseVectors();
  EXPECT_EQ(Vectors.records, 0u);
  EXPECT_EQ(Vectors.topRow, 32767);
  EXPECT_EQ(DeepestVectorRow(), -32768);
  EXPECT_TRUE(Visited(INT32_MIN, INT32_MAX).empty());
}

// Eight bytes a record: a chunk of one row's records holds VectorChunkRecords
// of them, the next record takes another chunk.
TEST_F(VectorStoreTest, AChunkHoldsEightByteRecordsLessThePageLinks) {
  EXPECT_EQ(VectorChunkRecords, (VectorChunkBytes / VectorPageBytes) * (VectorPageBytes / 8 - 1));
  for (std::uint32_t i = 0; i < VectorChunkRecords; ++i) ASSERT_TRUE(StoreVectorRecord({3, 1, 3, 1, 1, 0}));
  EXPECT_EQ(MemoryInUse(), VectorChunkBytes);
  ASSERT_TRUE(StoreVectorRecord({3, 2, 3, 2, 1, 0}));
  EXPECT_EQ(MemoryInUse(), 2 * VectorChunkBytes);
}

TEST_F(VectorStoreTest, NoMemoryForAnotherChunkRefusesTheRecordAndKeepsTheList) {
  // Room for exactly one chunk of records.
  SetMemoryLimit(VectorChunkBytes);
  for (std::uint32_t i = 0; i < VectorChunkRecords; ++i) ASSERT_TRUE(StoreVectorRecord({1, 0, 1, 0, 1, 7}));
  EXPECT_FALSE(StoreVectorRecord({2, 9, 2, 9, 1, 7}));
  EXPECT_EQ(Vectors.records, VectorChunkRecords);
  EXPECT_EQ(Vectors.bottomRow, 1);
  const std::vector<PlotVector> seen = Visited(INT32_MIN, INT32_MAX);
  ASSERT_EQ(seen.size(), VectorChunkRecords);
  EXPECT_EQ(FieldsOf(seen.back()), FieldsOf({1, 0, 1, 0, 1, 7}));
  ReleaseVectors();
  EXPECT_EQ(MemoryInUse(), 0u);
}

}  // namespace
