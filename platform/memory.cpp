// Job memory comes from the C heap; the free-block estimate keeps the band
// programs from asking for more than the machine can give.
#include "memory.h"

#include <cstdlib>
#include <sys/sysinfo.h>

void* AllocateBlock(std::size_t size) { return size == 0 ? nullptr : std::malloc(size); }

void FreeBlock(void* block) { std::free(block); }

std::size_t LargestFreeBlock() {
  // Free plus reclaimable (buffer) memory, capped so that a band raster
  // never claims more than a modest share of a large machine.
  constexpr unsigned long long cap = 256ull * 1024 * 1024;
  constexpr unsigned long long fallback = 16ull * 1024 * 1024;
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return fallback;
  const unsigned long long unit = info.mem_unit == 0 ? 1 : info.mem_unit;
  unsigned long long freeBytes = (static_cast<unsigned long long>(info.freeram) +
                                  static_cast<unsigned long long>(info.bufferram)) * unit;
  if (freeBytes > cap) freeBytes = cap;
  return static_cast<std::size_t>(freeBytes);
}
