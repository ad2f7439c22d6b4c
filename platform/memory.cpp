// Job memory comes from the C heap; the free-block estimate keeps the band
// programs from asking for more than the machine can give.
#include "memory.h"

#include <cstdlib>
#include <sys/sysinfo.h>

namespace {

// Each block starts with its size, so that freeing it keeps the count.
constexpr std::size_t HeaderBytes = alignof(std::max_align_t);

std::size_t Limit = 0;
std::size_t InUse = 0;

}  // namespace

void* AllocateBlock(std::size_t size) {
  if (size == 0 || size > static_cast<std::size_t>(-1) - HeaderBytes) return nullptr;
  if (Limit != 0 && (InUse > Limit || size > Limit - InUse)) return nullptr;
  auto* raw = static_cast<unsigned char*>(std::malloc(size + HeaderBytes));
  if (raw == nullptr) return nullptr;
  *reinterpret_cast<std::size_t*>(raw) = size;
  InUse += size;
  return raw + HeaderBytes;
}

void FreeBlock(void* block) {
  if (block == nullptr) return;
  unsigned char* raw = static_cast<unsigned char*>(block) - HeaderBytes;
  InUse -= *reinterpret_cast<std::size_t*>(raw);
  std::free(raw);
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
