#include "print/band_bitmap.h"

#include <cstring>

#include "platform/memory.h"

bool AllocateBand(BandBitmap& band, int planes, int blocksPerPlane) {
  FreeBand(band);
  if (planes < 1 || blocksPerPlane < 1 || planes * blocksPerPlane > MaxBandBlocks) return false;
  for (int i = 0; i < planes * blocksPerPlane; ++i) {
    band.blocks[i] = static_cast<unsigned char*>(AllocateBlock(BandBlockBytes));
    if (band.blocks[i] == nullptr) {
      FreeBand(band);
      return false;
    }
    std::memset(band.blocks[i], 0, BandBlockBytes);
  }
  band.planes = planes;
  band.blocksPerPlane = blocksPerPlane;
  band.bandRows = BandBlockRows * blocksPerPlane;
  return true;
}

bool AllocateBandUpTo(BandBitmap& band, int maxBlocks) {
  FreeBand(band);
  int count = 0;
  while (count < maxBlocks && count < MaxBandBlocks) {
    auto* block = static_cast<unsigned char*>(AllocateBlock(BandBlockBytes));
    if (block == nullptr) break;
    std::memset(block, 0, BandBlockBytes);
    band.blocks[count++] = block;
  }
  if (count == 0) return false;
  band.planes = 1;
  band.blocksPerPlane = count;
  band.bandRows = BandBlockRows * count;
  return true;
}

void ClearBand(BandBitmap& band) {
  for (int i = 0; i < band.planes * band.blocksPerPlane; ++i) std::memset(band.blocks[i], 0, BandBlockBytes);
}

void FreeBand(BandBitmap& band) {
  for (unsigned char*& block : band.blocks) {
    FreeBlock(block);
    block = nullptr;
  }
  band.planes = 0;
  band.blocksPerPlane = 0;
  band.bandRows = 0;
}
