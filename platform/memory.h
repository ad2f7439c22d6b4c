// Memory blocks for band rasters and vector records.
#pragma once
#include <cstddef>

void* AllocateBlock(std::size_t size);  // nullptr when the memory is used up
void FreeBlock(void* block);
std::size_t LargestFreeBlock();
