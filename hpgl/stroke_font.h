// The built-in stroke font: 143 glyphs for the codes 33 to 175, each a
// program of signed numbers for a pen on the character grid (capitals 0..4
// by 0..8): 99 pen down (and a point), -99 pen up, any other pair a step.
#pragma once
#include <cstdint>

constexpr int GlyphCount = 143;
// The glyph text: every number followed by exactly one space.
extern const char StrokeFontText[];
extern const int StrokeFontTextLength;
// GlyphEnds[g] is the position (from 1) of the space after the last number of
// glyph g; GlyphEnds[0] = 0. The text of glyph g is (GlyphEnds[g-1], GlyphEnds[g]].
extern const std::int16_t GlyphEnds[GlyphCount + 1];

// A glyph's pen program parsed into steps, once, at the first character
// drawn: labels are drawn from the steps, never from the text.
enum class GlyphStepKind : std::uint8_t {
  Step,     // by (dx, dy) on the grid, drawn while the pen is down
  PenDown,  // 99: the pen goes down and marks a point
  PenUp,    // -99
};
struct GlyphStep {
  double dx, dy;  // of a Step
  GlyphStepKind kind;
};
struct GlyphSteps {
  const GlyphStep* first;
  int count;
};
GlyphSteps StepsOfGlyph(int glyph);  // glyph 1 to GlyphCount

// The twelve ASCII characters (as glyph numbers) that national sets replace.
extern const int NationalCodes[12];
// For the 48 replacement glyphs 96..143: drawn after a backspace.
extern const bool AccentFlags[48];
