// Memory blocks for band rasters and vector records.
#pragma once
#include <cstddef>

void* AllocateBlock(std::size_t size);  // nullptr when the memory is used up
void FreeBlock(void* block);
// The largest block AllocateBlock can be expected to give now.
std::size_t LargestFreeBlock();

// A ceiling on the bytes handed out and not yet freed (0: none), so that
// tests can run a program out of memory after a known number of blocks.
void SetMemoryLimit(std::size_t bytes);
std::size_t MemoryInUse();
