// Clock and memory blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/clock.h"
#include "platform/memory.h"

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

TEST(Memory, LargeBlocksLieOnHugePagesAndAreCountedAsHeapBlocks) {
  // Blocks from 2 MiB on are mapped apart from the heap; small and large
  // ones, mixed and freed in another order, keep the count, the ceiling
  // and their contents.
  SetMemoryLimit(0);
  const std::size_t before = MemoryInUse();
  const std::size_t sizes[] = {2u << 20, 57000, (2u << 20) + 1, 5u << 20, 16};
  std::vector<unsigned char*> blocks;
  std::size_t total = 0;
  for (std::size_t size : sizes) {
    auto* block = static_cast<unsigned char*>(AllocateBlock(size));
    ASSERT_NE(block, nullptr) << size;
    if (size >= (2u << 20)) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (2u << 20), 0u) << size;
    }
    std::memset(block, static_cast<int>(size & 0xFF), size);
    blocks.push_back(block);
    total += size;
    EXPECT_EQ(MemoryInUse(), before + total);
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const std::size_t size = sizes[i];
    EXPECT_EQ(blocks[i][0], size & 0xFF);
    EXPECT_EQ(blocks[i][size - 1], size & 0xFF);
  }
  for (std::size_t i : {3u, 0u, 4u, 1u, 2u}) FreeBlock(blocks[i]);
  EXPECT_EQ(MemoryInUse(), before);
  // The ceiling holds for large blocks as for small ones.
  SetMemoryLimit(before + (3u << 20));
  void* first = AllocateBlock(2u << 20);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(AllocateBlock(2u << 20), nullptr);
  FreeBlock(first);
  SetMemoryLimit(0);
  EXPECT_EQ(MemoryInUse(), before);
}

}  // namespace
