// Strelkos's drawers against the sink's own drawing: the same dots in the
// band after every pass, through more lines than the ring holds.
#include "band_drawers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "../platform/memory.h"
#include "../platform/processors.h"
#include "laser_drawing.h"

namespace {

class BandDrawersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMemoryLimit(0);
    ASSERT_TRUE(AllocateBandUpTo(queued_, 5));
    ASSERT_TRUE(AllocateBandUpTo(direct_, 5));
    Place(37);
  }
  void TearDown() override {
    StopBandDrawers();
    FreeBand(queued_);
    FreeBand(direct_);
  }
  void Place(std::int32_t firstRow) {
    for (BandBitmap* band : {&queued_, &direct_}) {
      ClearBand(*band);
      band->firstRow = firstRow;
      band->lastRow = firstRow + band->bandRows - 1;
    }
  }
  // Lines around and across the band, thin and wide pens, none and -1.
  void DrawLines(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> row(queued_.firstRow - 300, queued_.lastRow + 300), column(-50, 2330),
        step(0, 40), thickness(-1, 12);
    for (int i = 0; i < count; ++i) {
      const int r0 = row(random), r1 = r0 + step(random), c0 = column(random), c1 = c0 + step(random) - 20;
      const int t = thickness(random);
      DrawBandLine(queued_, r0, c0, r1, c1, t);
      DrawLaserLine(direct_, r0, c0, r1, c1, t, false);
    }
  }
  void ExpectSameBands() {
    FinishBandLines();
    for (int r = 0; r < direct_.bandRows; ++r)
      ASSERT_EQ(std::memcmp(BandRow(queued_, 0, r), BandRow(direct_, 0, r), RowBytes), 0) << "band row " << r;
  }
  BandBitmap queued_, direct_;
};

TEST_F(BandDrawersTest, EveryPassHoldsTheDotsTheSinkWouldDraw) {
  if (UsableProcessors() < 2) GTEST_SKIP() << "a single processor: the sink draws every line itself";
  StartBandDrawers(queued_);
  DrawLines(150000, 1);  // more than two rings' worth
  ExpectSameBands();
  Place(queued_.lastRow + 1);  // the next band pass
  DrawLines(20000, 2);
  ExpectSameBands();
  StopBandDrawers();
  Place(queued_.lastRow + 1);  // after the drawers: drawn at once
  DrawLines(3000, 3);
  for (int r = 0; r < direct_.bandRows; ++r)
    ASSERT_EQ(std::memcmp(BandRow(queued_, 0, r), BandRow(direct_, 0, r), RowBytes), 0) << "band row " << r;
}

TEST_F(BandDrawersTest, ABandWithoutDrawersIsDrawnAtOnce) {
  StartBandDrawers(direct_);  // drawers for the other band
  DrawBandLine(queued_, 40, 100, 60, 100, 3);
  EXPECT_EQ(BandRow(queued_, 0, 10)[100 / 8], 0xE0 >> (100 % 8)) << "columns 100..102 of page row 47";
}

}  // namespace
