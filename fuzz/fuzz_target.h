// The two entry points libFuzzer calls, declared once for every fuzz target
// and for the replay program that runs their inputs without libFuzzer.
#pragma once
#include <cstddef>
#include <cstdint>

// Once, before the first input.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
// Once for every input; returns 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
