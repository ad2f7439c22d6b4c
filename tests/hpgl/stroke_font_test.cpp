// The stroke font data: the glyph text, its table of ends and the national
// sets. Each glyph is run as a pen program on the character grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "hpgl/input_reader.h"
#include "hpgl/stroke_font.h"

namespace {

struct GridPoint {
  double x;
  double y;
};

// A glyph run as a pen program: every point the pen reaches, and whether the
// program was well formed.
struct GlyphRun {
  bool wellFormed = true;
  std::string fault;
  std::vector<GridPoint> visited;  // pen-down points and the ends of every step
  int penDowns = 0;
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
};

std::string GlyphText(int g) {
  return std::string(StrokeFontText + GlyphEnds[g - 1], StrokeFontText + GlyphEnds[g]);
}

// A signed decimal: optional minus, digits, optionally a point and digits.
bool ParseNumber(const std::string& token, double& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && token[i] == '-') {
    negative = true;
    ++i;
  }
  std::size_t digitsStart = i;
  double whole = 0;
  while (i < token.size() && token[i] >= '0' && token[i] <= '9') whole = whole * 10 + (token[i++] - '0');
  if (i == digitsStart) return false;
  if (i < token.size() && token[i] == '.') {
    ++i;
    std::size_t fractionStart = i;
    double scale = 0.1;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') {
      whole += (token[i++] - '0') * scale;
      scale /= 10;
    }
    if (i == fractionStart) return false;
  }
  if (i != token.size()) return false;
  value = negative ? -whole : whole;
  return true;
}

GlyphRun RunGlyph(const std::string& text) {
  GlyphRun run;
  std::vector<double> numbers;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t space = text.find(' ', start);
    if (space == std::string::npos) {
      run.wellFormed = false;
      run.fault = "last number without its space";
      return run;
    }
    double value = 0;
    if (!ParseNumber(text.substr(start, space - start), value)) {
      run.wellFormed = false;
      run.fault = "not a number: '" + text.substr(start, space - start) + "'";
      return run;
    }
    numbers.push_back(value);
    start = space + 1;
  }
  double x = 0, y = 0;
  auto visit = [&run](double px, double py) {
    run.visited.push_back({px, py});
    run.minX = std::min(run.minX, px);
    run.maxX = std::max(run.maxX, px);
    run.minY = std::min(run.minY, py);
    run.maxY = std::max(run.maxY, py);
  };
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    double v = numbers[i];
    if (v == 99) {
      ++run.penDowns;
      visit(x, y);
    } else if (v == -99) {
    } else if (v > -99 && v < 99) {
      if (i + 1 == numbers.size()) {
        run.wellFormed = false;
        run.fault = "step without its dy";
        return run;
      }
      double dy = numbers[++i];
      if (dy <= -99 || dy >= 99) {
        run.wellFormed = false;
        run.fault = "pen command in place of a dy";
        return run;
      }
      x += v;
      y += dy;
      visit(x, y);
    } else {
      run.wellFormed = false;
      run.fault = "number out of range";
      return run;
    }
  }
  return run;
}

std::string Describe(int g) { return "glyph " + std::to_string(g) + ": \"" + GlyphText(g) + "\""; }

TEST(StrokeFontText, IsSignedNumbersEachFollowedByOneSpace) {
  ASSERT_EQ(StrokeFontTextLength, static_cast<int>(std::strlen(StrokeFontText)));
  ASSERT_GT(StrokeFontTextLength, 0);
  EXPECT_EQ(StrokeFontText[StrokeFontTextLength - 1], ' ');
  for (int i = 0; i < StrokeFontTextLength; ++i) {
    char c = StrokeFontText[i];
    ASSERT_TRUE((c >= '0' && c <= '9') || c == '-' || c == '.' || c == ' ') << "position " << i + 1;
    if (c == ' ') {
      ASSERT_GT(i, 0);
      ASSERT_NE(StrokeFontText[i - 1], ' ') << "two spaces at position " << i + 1;
    }
  }
}

TEST(StrokeFontText, GlyphEndsSplitTheTextIntoWholeNumbers) {
  EXPECT_EQ(GlyphEnds[0], 0);
  EXPECT_EQ(GlyphEnds[GlyphCount], StrokeFontTextLength);
  for (int g = 1; g <= GlyphCount; ++g) {
    ASSERT_GT(GlyphEnds[g], GlyphEnds[g - 1]) << "glyph " << g;
    // Each end is the space after a glyph's last number.
    EXPECT_EQ(StrokeFontText[GlyphEnds[g] - 1], ' ') << "glyph " << g;
  }
}

struct GivenGlyph {
  int glyph;
  const char* text;
};

TEST(StrokeFontText, KeepsTheThreeFixedGlyphs) {
  const GivenGlyph given[] = {
      {1, "0 8 99 0 -6 -99 0 -2 99 "},
      {17, "1 0 99 2 0 -1 0 0 8 -1 -1 "},
      {33, "99 2 8 2 -8 -99 -3 4 99 2 0 "},
  };
  for (const GivenGlyph& c : given) EXPECT_EQ(GlyphText(c.glyph), c.text) << "glyph " << c.glyph;
  EXPECT_EQ(GlyphEnds[1], 24);
}

TEST(StrokeFontSteps, AreTheGlyphTextReadNumberByNumber) {
  // The steps drawn are the text as the interpreter would read its numbers:
  // 99 and more the pen down, -99 and less up, any other number the x of a
  // step whose y follows.
  for (int g = 1; g <= GlyphCount; ++g) {
    std::vector<double> numbers;
    const std::string text = GlyphText(g);
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t space = text.find(' ', i);
      numbers.push_back(NumberValue(reinterpret_cast<const unsigned char*>(text.data() + i), int(space - i)));
      i = space + 1;
    }
    std::vector<GlyphStep> expected;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      if (numbers[i] >= 99) {
        expected.push_back({0, 0, GlyphStepKind::PenDown});
      } else if (numbers[i] <= -99) {
        expected.push_back({0, 0, GlyphStepKind::PenUp});
      } else {
        const double dy = i + 1 < numbers.size() ? numbers[i + 1] : 0;
        expected.push_back({numbers[i], dy, GlyphStepKind::Step});
        ++i;
      }
    }
    const GlyphSteps steps = StepsOfGlyph(g);
    ASSERT_EQ(steps.count, static_cast<int>(expected.size())) << Describe(g);
    for (int k = 0; k < steps.count; ++k) {
      EXPECT_EQ(steps.first[k].kind, expected[k].kind) << Describe(g) << ", step " << k;
      EXPECT_EQ(steps.first[k].dx, expected[k].dx) << Describe(g) << ", step " << k;
      EXPECT_EQ(steps.first[k].dy, expected[k].dy) << Describe(g) << ", step " << k;
    }
  }
}

TEST(StrokeFontGlyphs, EveryGlyphIsACompleteProgramThatDraws) {
  for (int g = 1; g <= GlyphCount; ++g) {
    GlyphRun run = RunGlyph(GlyphText(g));
    EXPECT_TRUE(run.wellFormed) << Describe(g) << ": " << run.fault;
    EXPECT_GT(run.penDowns, 0) << Describe(g);
  }
}

TEST(StrokeFontGlyphs, EveryPointStaysOnTheGrid) {
  for (int g = 1; g <= GlyphCount; ++g) {
    GlyphRun run = RunGlyph(GlyphText(g));
    EXPECT_GE(run.minX, -6) << Describe(g);
    EXPECT_LE(run.maxX, 6) << Describe(g);
    EXPECT_GE(run.minY, -4) << Describe(g);
    EXPECT_LE(run.maxY, 11) << Describe(g);
  }
}

// What a character must fill: x within [minX, maxX]; its lowest point at
// bottom and its highest at top, so that baselines and heights line up.
struct Extent {
  char character;
  double bottom;
  double top;
};

void ExpectExtent(const Extent& e, double minX, double maxX) {
  int g = static_cast<unsigned char>(e.character) - 32;
  GlyphRun run = RunGlyph(GlyphText(g));
  EXPECT_EQ(run.minY, e.bottom) << "'" << e.character << "' " << Describe(g);
  EXPECT_EQ(run.maxY, e.top) << "'" << e.character << "' " << Describe(g);
  EXPECT_GE(run.minX, minX) << "'" << e.character << "' " << Describe(g);
  EXPECT_LE(run.maxX, maxX) << "'" << e.character << "' " << Describe(g);
}

TEST(StrokeFontGlyphs, CapitalsAndDigitsFillTheCapitalCell) {
  for (char c = 'A'; c <= 'Z'; ++c) {
    // Only the tail of Q reaches below the baseline.
    ExpectExtent({c, c == 'Q' ? -0.5 : 0.0, 8}, 0, 4);
  }
  for (char c = '0'; c <= '9'; ++c) ExpectExtent({c, 0, 8}, 0, 4);
}

TEST(StrokeFontGlyphs, LowerCaseKeepsXHeightAscendersAndDescenders) {
  const Extent letters[] = {
      {'a', 0, 5},  {'b', 0, 8},  {'c', 0, 5},  {'d', 0, 8},  {'e', 0, 5},  {'f', 0, 8},
      {'g', -4, 5}, {'h', 0, 8},  {'i', 0, 7},  {'j', -4, 7}, {'k', 0, 8},  {'l', 0, 8},
      {'m', 0, 5},  {'n', 0, 5},  {'o', 0, 5},  {'p', -4, 5}, {'q', -4, 5}, {'r', 0, 5},
      {'s', 0, 5},  {'t', 0, 7},  {'u', 0, 5},  {'v', 0, 5},  {'w', 0, 5},  {'x', 0, 5},
      {'y', -4, 5}, {'z', 0, 5},
  };
  for (const Extent& e : letters) ExpectExtent(e, 0, 4);
}

TEST(StrokeFontGlyphs, SymbolMarksCentreOnTheCapitalCell) {
  // Symbol mode draws a glyph shifted by (-2, -4), so these marks must be
  // centred on (2, 4) to sit on the plotted point.
  for (char c : std::string("*+#%=<>-~")) {
    int g = c - 32;
    GlyphRun run = RunGlyph(GlyphText(g));
    EXPECT_EQ((run.minX + run.maxX) / 2, 2) << "'" << c << "' " << Describe(g);
    EXPECT_EQ((run.minY + run.maxY) / 2, 4) << "'" << c << "' " << Describe(g);
  }
}

TEST(StrokeFontGlyphs, AsciiGlyphsAreAllDifferent) {
  std::set<std::string> seen;
  for (int g = 1; g <= 95; ++g) EXPECT_TRUE(seen.insert(GlyphText(g)).second) << Describe(g);
}

TEST(NationalSets, ReplaceTheTwelveCharacters) {
  const char replaced[] = "#'[\\]^_`{|}~";
  for (int i = 0; i < 12; ++i) EXPECT_EQ(NationalCodes[i] + 32, replaced[i]) << "index " << i + 1;
}

TEST(NationalSets, MarkTheNonSpacingAccents) {
  // Per set, the indexes (1 to 12) of the accents.
  const std::vector<std::vector<int>> accents = {
      {7, 8, 12}, {2, 6, 7, 8, 9, 10, 11}, {7, 9, 10, 11, 12}, {2, 6, 7, 9, 10, 11, 12}};
  for (int set = 1; set <= 4; ++set) {
    for (int i = 1; i <= 12; ++i) {
      const std::vector<int>& marked = accents[set - 1];
      bool expected = std::find(marked.begin(), marked.end(), i) != marked.end();
      EXPECT_EQ(AccentFlags[12 * (set - 1) + i - 1], expected) << "set " << set << " index " << i;
    }
  }
}

TEST(NationalSets, AccentsSitAboveOrUnderThePreviousCharacter) {
  // An accent is drawn after a backspace: it must lie over the letter cell,
  // above the capitals (y from 9) or, like the cedilla, hang from the baseline.
  for (int r = 0; r < 48; ++r) {
    if (!AccentFlags[r]) continue;
    int g = 96 + r;
    GlyphRun run = RunGlyph(GlyphText(g));
    EXPECT_GE(run.minX, 0) << Describe(g);
    EXPECT_LE(run.maxX, 4) << Describe(g);
    bool above = run.minY >= 9;
    bool below = run.maxY == 0 && run.minY < 0;
    EXPECT_TRUE(above || below) << Describe(g);
  }
}

TEST(NationalSets, LettersAreNewCharactersWithinTheLetterWidth) {
  std::set<std::string> ascii;
  for (int g = 1; g <= 95; ++g) ascii.insert(GlyphText(g));
  for (int r = 0; r < 48; ++r) {
    if (AccentFlags[r]) continue;
    int g = 96 + r;
    GlyphRun run = RunGlyph(GlyphText(g));
    EXPECT_GE(run.minX, 0) << Describe(g);
    EXPECT_LE(run.maxX, 4) << Describe(g);
    EXPECT_EQ(ascii.count(GlyphText(g)), 0u) << Describe(g);
  }
}

}  // namespace
