#include "print/parallel_bands.h"

#include "platform/memory.h"

StripeSlots MakeStripeSlots(const BandBitmap& band, int wanted) {
  StripeSlots slots;
  slots.planes = band.planes;
  for (int k = 0; k < band.blocksPerPlane; ++k)
    for (int p = 0; p < band.planes; ++p) slots.blocks.push_back(band.blocks[p * band.blocksPerPlane + k]);
  // Beyond the band only what memory has to spare: a slot is all its
  // planes or none.
  for (int k = band.blocksPerPlane; k < wanted; ++k) {
    std::vector<unsigned char*> slot;
    for (int p = 0; p < band.planes; ++p) {
      auto* block = static_cast<unsigned char*>(AllocateBlock(BandBlockBytes));
      if (block == nullptr) break;
      slot.push_back(block);
    }
    if (static_cast<int>(slot.size()) < band.planes) {
      for (unsigned char* block : slot) FreeBlock(block);
      break;
    }
    slots.blocks.insert(slots.blocks.end(), slot.begin(), slot.end());
    slots.owned.insert(slots.owned.end(), slot.begin(), slot.end());
  }
  return slots;
}

void FreeStripeSlots(StripeSlots& slots) {
  for (unsigned char* block : slots.owned) FreeBlock(block);
  slots.owned.clear();
  slots.blocks.clear();
}

namespace parallel_bands {

SlotBytes::~SlotBytes() {
  for (unsigned char* buffer : buffers) FreeBlock(buffer);
}

bool SlotBytes::Make(int slots, std::size_t bytes) {
  for (int k = 0; k < slots; ++k) {
    auto* buffer = static_cast<unsigned char*>(AllocateBlock(bytes));
    if (buffer == nullptr) {
      for (unsigned char* made : buffers) FreeBlock(made);
      buffers.clear();
      return false;
    }
    buffers.push_back(buffer);
  }
  return true;
}

}  // namespace parallel_bands
