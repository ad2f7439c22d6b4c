// The vector store: records kept in the order stored, ten bytes each, the
// sort in place by first row across chunks, its row table and deepest
// rows, and running out of memory.
#include "print/vector_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "platform/memory.h"

namespace {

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
  // A record that carries its order of arrival in y1.
  static PlotVector Row(std::int16_t x1, std::int16_t tag) { return {x1, tag, x1, tag, 1, 7}; }
  static void StoreRows(const std::vector<std::int16_t>& rows) {
    std::int16_t tag = 0;
    for (std::int16_t x : rows) ASSERT_TRUE(StoreVectorRecord(Row(x, tag++)));
  }
  // (x1, tag) of the list from its head, in order.
  static std::vector<std::pair<int, int>> List() {
    std::vector<std::pair<int, int>> list;
    if (Vectors.head == NoVector) return list;
    for (std::uint32_t i = Vectors.head; i < Vectors.records; ++i) list.push_back({VectorAt(i).x1, VectorAt(i).y1});
    return list;
  }
  // The list sorted by first row must hold the records given, in any order
  // among equal rows: each stretch of one row is compared as a set.
  static void ExpectSortedList(std::vector<std::pair<int, int>> expected) {
    std::vector<std::pair<int, int>> list = List();
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 1; i < list.size(); ++i) ASSERT_LE(list[i - 1].first, list[i].first) << "record " << i;
    std::sort(list.begin(), list.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(list, expected);
  }
};

TEST_F(VectorStoreTest, RecordsAreKeptInTheOrderStoredAndTakeTenBytes) {
  StoreRows({5, 6, 7});
  EXPECT_EQ(Vectors.head, 0u);
  EXPECT_EQ(List(), (std::vector<std::pair<int, int>>{{5, 0}, {6, 1}, {7, 2}}));
  EXPECT_LE(sizeof(PlotVector), 10u);
  EXPECT_FALSE(Vectors.sorted);
}

TEST_F(VectorStoreTest, TheSortOrdersByFirstRow) {
  StoreRows({10, 5, 10});
  SortVectors();
  EXPECT_TRUE(Vectors.sorted);
  ASSERT_EQ(List().front(), (std::pair<int, int>{5, 1}));
  ExpectSortedList({{10, 0}, {5, 1}, {10, 2}});
}

TEST_F(VectorStoreTest, EmptyAndSingleListsAreLeftAsTheyAre) {
  SortVectors();
  EXPECT_EQ(Vectors.head, NoVector);
  EXPECT_EQ(FirstVectorFromRow(0), NoVector);
  StoreRows({3});
  SortVectors();
  EXPECT_EQ(List(), (std::vector<std::pair<int, int>>{{3, 0}}));
}

TEST_F(VectorStoreTest, RowsSortAsSignedNumbersFromTheTopOfTheRangeToItsBottom) {
  StoreRows({32767, -32768, 0, -1, 1, -32768});
  SortVectors();
  const auto list = List();
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[0].first, -32768);
  EXPECT_EQ(list[2], (std::pair<int, int>{-1, 3}));
  EXPECT_EQ(list[5], (std::pair<int, int>{32767, 0}));
  ExpectSortedList({{32767, 0}, {-32768, 1}, {0, 2}, {-1, 3}, {1, 4}, {-32768, 5}});
}

TEST_F(VectorStoreTest, SortsManyRecordsAcrossChunksWithSignedRows) {
  // More records than two chunks hold, rows across the signed range, many
  // equal: the sorted list holds every record once.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> row(-300, 300);
  std::vector<std::pair<int, int>> expected;
  const int count = static_cast<int>(VectorChunkRecords) * 2 + 1000;
  for (int tag = 0; tag < count; ++tag) {
    PlotVector v = Row(static_cast<std::int16_t>(row(random) * 100), 0);
    v.y1 = static_cast<std::int16_t>(tag & 0x7FFF);
    v.x2 = static_cast<std::int16_t>(tag >> 15);
    ASSERT_TRUE(StoreVectorRecord(v));
    expected.push_back({v.x1, tag});
  }
  ASSERT_EQ(Vectors.chunks.size(), 3u);
  SortVectors();
  std::vector<std::pair<int, int>> list;
  for (std::uint32_t at = Vectors.head; at < Vectors.records; ++at) {
    const PlotVector& v = VectorAt(at);
    list.push_back({v.x1, (v.x2 << 15) | v.y1});
  }
  ASSERT_EQ(list.size(), expected.size());
  for (std::size_t i = 1; i < list.size(); ++i) ASSERT_LE(list[i - 1].first, list[i].first) << "record " << i;
  std::sort(list.begin(), list.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_TRUE(list == expected);
  // The row table points at each row's first record.
  for (int r : {-30000, -100, 0, 1, 29999, 30000, 30001}) {
    const std::uint32_t at = FirstVectorFromRow(r);
    if (r > 30000) {
      EXPECT_EQ(at, NoVector);
      continue;
    }
    ASSERT_NE(at, NoVector) << r;
    EXPECT_GE(VectorAt(at).x1, r);
    if (at > 0) {
      EXPECT_LT(VectorAt(at - 1).x1, r);
    }
  }
}

// A sorted list, and records stored after it, sort as one list.
TEST_F(VectorStoreTest, ASortedListWithNewRecordsSortsAgain) {
  StoreRows({10, 5, 10});
  SortVectors();
  ASSERT_TRUE(StoreVectorRecord(Row(7, 3)));
  ASSERT_TRUE(StoreVectorRecord(Row(5, 4)));
  EXPECT_FALSE(Vectors.sorted);
  EXPECT_FALSE(Vectors.rowHeadsValid);
  SortVectors();
  ExpectSortedList({{10, 0}, {5, 1}, {10, 2}, {7, 3}, {5, 4}});
  SortVectors();
  ExpectSortedList({{10, 0}, {5, 1}, {10, 2}, {7, 3}, {5, 4}});
}

TEST_F(VectorStoreTest, TheSortNotesTheDeepestRows) {
  ASSERT_TRUE(StoreVectorRecord({40, 0, 90, 0, 5, 0}));   // pen down to row 94
  ASSERT_TRUE(StoreVectorRecord({120, 0, 120, 0, 0, 0}));  // no pen: first row 120, reach 119
  ASSERT_TRUE(StoreVectorRecord({-7, 0, 30, 0, 1, 0}));
  SortVectors();
  EXPECT_EQ(Vectors.deepestLastRow, 119);
  EXPECT_EQ(Vectors.deepestRow, 120);
  EXPECT_TRUE(Vectors.rowHeadsValid);
  EXPECT_EQ(FirstVectorFromRow(-7), 0u);
  EXPECT_EQ(FirstVectorFromRow(40), 1u);
  EXPECT_EQ(FirstVectorFromRow(41), 2u);
  EXPECT_EQ(FirstVectorFromRow(120), 2u);
  EXPECT_EQ(FirstVectorFromRow(121), NoVector);
  EXPECT_EQ(FirstVectorFromRow(-32768), Vectors.head);
}

TEST_F(VectorStoreTest, NoMemoryForAnotherChunkRefusesTheRecordAndKeepsTheList) {
  // Room for exactly one chunk of records.
  SetMemoryLimit(VectorChunkBytes);
  for (std::uint32_t i = 0; i < VectorChunkRecords; ++i) ASSERT_TRUE(StoreVectorRecord(Row(1, 0)));
  EXPECT_FALSE(StoreVectorRecord(Row(2, 9)));
  EXPECT_EQ(Vectors.records, VectorChunkRecords);
  EXPECT_EQ(VectorAt(Vectors.head).x1, 1);
  EXPECT_EQ(VectorAt(Vectors.records - 1).x1, 1);
  ReleaseVectors();
  EXPECT_EQ(MemoryInUse(), 0u);
}

}  // namespace
