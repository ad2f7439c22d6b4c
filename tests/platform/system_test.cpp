// Clock and memory blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "clock.h"
#include "memory.h"

namespace {

TEST(Clock, TimeOfDayIsTheLocalTimeInSeconds) {
  std::time_t before = std::time(nullptr);
  const std::int32_t seconds = TimeOfDaySeconds();
  std::tm local{};
  localtime_r(&before, &local);
  const int expected = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  ASSERT_GE(seconds, 0);
  ASSERT_LT(seconds, 86400);
  // Allow the second (and midnight) to pass between the two readings.
  const int difference = (seconds - expected + 86400) % 86400;
  EXPECT_LE(difference, 1);
}

TEST(Memory, RasterBlocksFitAndCanBeUsed) {
  EXPECT_GE(LargestFreeBlock(), 57000u);
  void* blocks[8];
  for (void*& block : blocks) {
    block = AllocateBlock(57000);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xA5, 57000);
  }
  for (void* block : blocks) FreeBlock(block);
  EXPECT_EQ(AllocateBlock(0), nullptr);
}

}  // namespace
