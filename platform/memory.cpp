// Job memory comes from the C heap, and blocks of 2 MiB and more are mapped
// on their own, aligned to 2 MiB and offered to the kernel for huge pages:
// a page of millions of vectors then takes a page fault every 2 MiB instead
// of every 4 KiB (faults every 4 KiB cost a tenth of a printing program's
// time). The
// free-block estimate keeps the band programs from asking for more than the
// machine can give.
#include "platform/memory.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/sysinfo.h>

namespace {

// Each block is preceded by its size and, for a mapped block, the length of
// its mapping (0 for a heap block), so that freeing it keeps the count and
// gives it back the way it came.
struct BlockHeader {
  std::size_t size;
  std::size_t mapped;
};
constexpr std::size_t HeaderBytes =
    alignof(std::max_align_t) > sizeof(BlockHeader) ? alignof(std::max_align_t) : sizeof(BlockHeader);

constexpr std::size_t HugePageBytes = std::size_t(2) << 20;
constexpr std::size_t PageBytes = 4096;  // the one page before a mapped block holds its header

BlockHeader* HeaderOf(void* block) {
  return reinterpret_cast<BlockHeader*>(static_cast<unsigned char*>(block) - HeaderBytes);
}

// A block of whole huge pages on a huge-page boundary, with one small page
// before it for the header; nullptr when the system has no room.
void* MapLargeBlock(std::size_t size) {
  const std::size_t body = (size + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
  const std::size_t length = PageBytes + body + HugePageBytes;  // room to align
  void* map = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) return nullptr;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(map);
  const std::uintptr_t block = (start + PageBytes + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
  const std::uintptr_t keepFrom = block - PageBytes, keepTo = block + body;
  if (keepFrom > start) munmap(map, keepFrom - start);
  if (start + length > keepTo) munmap(reinterpret_cast<void*>(keepTo), start + length - keepTo);
  // Advice only: without huge pages the block works the same.
  madvise(reinterpret_cast<void*>(block), body, MADV_HUGEPAGE);
  void* result = reinterpret_cast<void*>(block);
  *HeaderOf(result) = {size, PageBytes + body};
  return result;
}

std::size_t Limit = 0;
std::size_t InUse = 0;

}  // namespace

void* AllocateBlock(std::size_t size) {
  if (size == 0 || size > static_cast<std::size_t>(-1) - HeaderBytes) return nullptr;
  if (Limit != 0 && (InUse > Limit || size > Limit - InUse)) return nullptr;
  void* block = nullptr;
  if (size >= HugePageBytes && size <= static_cast<std::size_t>(-1) / 2) {
    block = MapLargeBlock(size);
  } else if (auto* raw = static_cast<unsigned char*>(std::malloc(size + HeaderBytes))) {
    block = raw + HeaderBytes;
    *HeaderOf(block) = {size, 0};
  }
  if (block == nullptr) return nullptr;
  InUse += size;
  return block;
}

void FreeBlock(void* block) {
  if (block == nullptr) return;
  const BlockHeader header = *HeaderOf(block);
  InUse -= header.size;
  if (header.mapped != 0)
    munmap(static_cast<unsigned char*>(block) - PageBytes, header.mapped);
  else
    std::free(static_cast<unsigned char*>(block) - HeaderBytes);
}

std::size_t LargestFreeBlock() {
  // Free plus reclaimable (buffer) memory, capped so that a band raster
  // never claims more than a modest share of a large machine.
  constexpr unsigned long long cap = 256ull * 1024 * 1024;
  constexpr unsigned long long fallback = 16ull * 1024 * 1024;
  unsigned long long freeBytes = fallback;
  struct sysinfo info {};
  if (sysinfo(&info) == 0) {
    const unsigned long long unit = info.mem_unit == 0 ? 1 : info.mem_unit;
    freeBytes = (static_cast<unsigned long long>(info.freeram) + static_cast<unsigned long long>(info.bufferram)) * unit;
  }
  if (freeBytes > cap) freeBytes = cap;
  if (Limit != 0) {
    const unsigned long long left = InUse >= Limit ? 0 : Limit - InUse;
    if (freeBytes > left) freeBytes = left;
  }
  return static_cast<std::size_t>(freeBytes);
}

void SetMemoryLimit(std::size_t bytes) { Limit = bytes; }

std::size_t MemoryInUse() { return InUse; }
