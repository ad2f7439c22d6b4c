// The vector store: records linked newest first, the merge sort's halves,
// its order and stability, and running out of memory.
#include "vector_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "../platform/memory.h"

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
  static PlotVector Row(std::int16_t x1, std::int16_t tag) { return {x1, tag, x1, tag, 1, 7, NoVector}; }
  static void StoreRows(const std::vector<std::int16_t>& rows) {
    std::int16_t tag = 0;
    for (std::int16_t x : rows) ASSERT_TRUE(StoreVectorRecord(Row(x, tag++)));
  }
  // The tags in list order from a head.
  static std::vector<int> Tags(std::uint32_t head) {
    std::vector<int> tags;
    for (std::uint32_t i = head; i != NoVector; i = VectorAt(i).next) tags.push_back(VectorAt(i).y1);
    return tags;
  }
};

TEST_F(VectorStoreTest, RecordsAreLinkedNewestFirstAndTakeSixteenBytes) {
  StoreRows({5, 6, 7});
  EXPECT_EQ(Tags(Vectors.head), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(sizeof(PlotVector), 16u);
}

TEST_F(VectorStoreTest, StableSortKeepsNewestFirstAmongEqualRows) {
  // A (x1 = 10), B (x1 = 5), C (x1 = 10) stored in that order sort to B, C, A.
  StoreRows({10, 5, 10});
  SortVectors();
  EXPECT_EQ(Tags(Vectors.head), (std::vector<int>{1, 2, 0}));
}

TEST_F(VectorStoreTest, EmptyAndSingleListsAreLeftAsTheyAre) {
  SortVectors();
  EXPECT_EQ(Vectors.head, NoVector);
  StoreRows({3});
  SortVectors();
  EXPECT_EQ(Tags(Vectors.head), (std::vector<int>{0}));
}

TEST_F(VectorStoreTest, RowsSortAsSignedNumbersFromTheTopOfTheRangeToItsBottom) {
  StoreRows({32767, -32768, 0, -1, 1, -32768});
  SortVectors();
  EXPECT_EQ(Tags(Vectors.head), (std::vector<int>{5, 1, 3, 2, 4, 0}));
}

TEST_F(VectorStoreTest, SortsManyRecordsAsAStableSortByFirstRowWithSignedRows) {
  // Rows across the whole signed range, many equal: the result must be a
  // stable sort of the newest-first list.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> row(-300, 300);
  std::vector<std::pair<int, int>> expected;  // (x1, tag), newest first
  const int count = 200000;
  for (int tag = 0; tag < count; ++tag) {
    PlotVector v = Row(static_cast<std::int16_t>(row(random) * 100), 0);
    v.y2 = static_cast<std::int16_t>(tag & 0x7FFF);
    v.x2 = static_cast<std::int16_t>(tag >> 15);
    ASSERT_TRUE(StoreVectorRecord(v));
    expected.push_back({v.x1, tag});
  }
  std::reverse(expected.begin(), expected.end());
  std::stable_sort(expected.begin(), expected.end(), [](auto& a, auto& b) { return a.first < b.first; });
  SortVectors();
  std::size_t i = 0;
  for (std::uint32_t at = Vectors.head; at != NoVector; at = VectorAt(at).next, ++i) {
    ASSERT_LT(i, expected.size());
    const PlotVector& v = VectorAt(at);
    ASSERT_EQ(v.x1, expected[i].first) << "record " << i;
    ASSERT_EQ((v.x2 << 15) | v.y2, expected[i].second) << "record " << i;
  }
  EXPECT_EQ(i, expected.size());
}

// A sorted list, and records stored in front of it, sort as a list (no
// longer in the order of the records in memory).
TEST_F(VectorStoreTest, ASortedListWithNewRecordsSortsAgainStably) {
  StoreRows({10, 5, 10});
  SortVectors();  // B(1) C(2) A(0)
  ASSERT_TRUE(StoreVectorRecord(Row(7, 3)));  // D, in front
  ASSERT_TRUE(StoreVectorRecord(Row(5, 4)));  // E, in front of D
  SortVectors();
  EXPECT_EQ(Tags(Vectors.head), (std::vector<int>{4, 1, 3, 2, 0}));
  SortVectors();
  EXPECT_EQ(Tags(Vectors.head), (std::vector<int>{4, 1, 3, 2, 0}));
}

TEST_F(VectorStoreTest, TheSortNotesTheDeepestRows) {
  ASSERT_TRUE(StoreVectorRecord({40, 0, 90, 0, 5, 0, NoVector}));   // pen down to row 94
  ASSERT_TRUE(StoreVectorRecord({120, 0, 120, 0, 0, 0, NoVector}));  // no pen: first row 120, reach 119
  ASSERT_TRUE(StoreVectorRecord({-7, 0, 30, 0, 1, 0, NoVector}));
  SortVectors();
  EXPECT_EQ(Vectors.deepestLastRow, 119);
  EXPECT_EQ(Vectors.deepestRow, 120);
  EXPECT_TRUE(Vectors.rowHeadsValid);
  EXPECT_EQ(FirstVectorFromRow(41), 1u);
  EXPECT_EQ(FirstVectorFromRow(121), NoVector);
  EXPECT_EQ(FirstVectorFromRow(-32768), Vectors.head);
}

TEST_F(VectorStoreTest, NoMemoryForAnotherChunkRefusesTheRecordAndKeepsTheList) {
  // Room for exactly one chunk of records.
  SetMemoryLimit(sizeof(PlotVector) * VectorChunkRecords);
  for (std::uint32_t i = 0; i < VectorChunkRecords; ++i) ASSERT_TRUE(StoreVectorRecord(Row(1, 0)));
  EXPECT_FALSE(StoreVectorRecord(Row(2, 9)));
  EXPECT_EQ(Vectors.records, VectorChunkRecords);
  EXPECT_EQ(VectorAt(Vectors.head).x1, 1);
  ReleaseVectors();
  EXPECT_EQ(MemoryInUse(), 0u);
}

}  // namespace
