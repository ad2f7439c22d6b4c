// Pieces of the benchmarks' generated plots: a fixed pseudo-random
// generator, so that every run writes the same bytes, and HP-GL numbers and
// points appended to the text.
#pragma once
#include <charconv>
#include <cstdint>
#include <string>

// The 64-bit LCG of Knuth's MMIX: fixed, fast, good enough for coordinates.
struct Lcg {
  std::uint64_t state;
  std::uint32_t Next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state >> 33);
  }
  int Below(int limit) { return static_cast<int>(Next() % static_cast<std::uint32_t>(limit)); }
};

inline void AppendInt(std::string& text, int value) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  text.append(digits, result.ptr);
}

// "<prefix>x,y;" and a line end, as gnuplot writes its points ("PU;PA",
// "PD;PA").
inline void AppendPoint(std::string& text, const char* prefix, int x, int y) {
  text += prefix;
  AppendInt(text, x);
  text += ',';
  AppendInt(text, y);
  text += ";\n";
}
