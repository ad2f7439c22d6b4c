// Reads the characters of a METAFONT generic font (GF) file as bitmaps, so
// that tests can look at what METAFONT made of zenkett's output.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct GfCharacter {
  // The box of the bitmap in METAFONT pixel coordinates: pixel (m, n) has its
  // lower left corner at (m, n).
  int minM = 0, maxM = -1, minN = 0, maxN = -1;
  std::vector<std::uint8_t> black;  // (maxN - n) * width + (m - minM)
  double escapementPixels = 0;      // the character's dx from the postamble

  int Width() const { return maxM - minM + 1; }
  int Height() const { return maxN - minN + 1; }
  bool IsBlack(int m, int n) const {
    if (m < minM || m > maxM || n < minN || n > maxN) return false;
    return black[static_cast<std::size_t>(maxN - n) * Width() + (m - minM)] != 0;
  }
};

struct GfFont {
  double horizontalPixelsPerPoint = 0;
  double verticalPixelsPerPoint = 0;
  std::map<int, GfCharacter> characters;  // by character code
};

// Fills `font` from the GF file at `path`; on a malformed file returns false
// and says why in `error`.
bool ReadGfFile(const std::string& path, GfFont& font, std::string& error);
