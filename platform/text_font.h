// The 8 x 8 bitmap font of the graphics screen's text: codes 32..126, every
// other code drawn as a hollow box.
#pragma once
#include <cstdint>

constexpr int TextGlyphWidth = 8;
constexpr int TextGlyphHeight = 8;

// Eight rows, top row first; bit 7 of a row is the leftmost pixel.
const std::uint8_t* TextGlyph(unsigned char code);
