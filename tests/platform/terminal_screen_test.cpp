// The framebuffer as terminal output: symbol output is read back cell by
// cell (colour sequences and symbols) and compared with the colours the
// framebuffer holds there; sixel output must carry the screen's colours in
// its colour registers. Also the fitting of the picture to a terminal and
// the names PLOT_TERMINAL_SCREEN takes.
#include "platform/terminal_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/graphics.h"

namespace {

constexpr int Width = 640;
constexpr int Height = 480;

struct Cell {
  std::uint32_t fg = 0, bg = 0;
  char32_t symbol = U' ';
};
using CellRows = std::vector<std::vector<Cell>>;

// The colour of xterm's 256-colour index (the 6 x 6 x 6 cube and the grey
// ramp; the first 16 as the standard palette).
std::uint32_t Xterm256(int index) {
  if (index < 16) return PaletteColour(index);
  if (index >= 232) {
    const std::uint32_t grey = 8 + 10 * static_cast<std::uint32_t>(index - 232);
    return grey << 16 | grey << 8 | grey;
  }
  const int cube = index - 16;
  auto level = [](int step) { return step == 0 ? 0u : static_cast<std::uint32_t>(55 + 40 * step); };
  return level(cube / 36) << 16 | level(cube / 6 % 6) << 8 | level(cube % 6);
}

// Reads symbol output back into cells: SGR sequences set the colours
// (direct, 256-colour and 16-colour forms, reverse video), CSI n b repeats
// the last symbol, a line end starts the next row of cells.
CellRows ParseSymbols(const std::string& out) {
  CellRows rows(1);
  std::uint32_t fg = 0xFFFFFF, bg = 0;
  bool reverse = false;
  auto put = [&](char32_t symbol) {
    rows.back().push_back(reverse ? Cell{bg, fg, symbol} : Cell{fg, bg, symbol});
  };
  std::size_t i = 0;
  while (i < out.size()) {
    const auto byte = static_cast<unsigned char>(out[i]);
    if (byte == 0x1B && i + 1 < out.size() && out[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < out.size() && !(out[end] >= 0x40 && out[end] <= 0x7E)) ++end;
      if (end >= out.size()) break;
      std::vector<int> p;
      std::string number;
      for (std::size_t k = i + 2; k < end; ++k) {
        if (out[k] == ';') {
          p.push_back(number.empty() ? 0 : std::atoi(number.c_str()));
          number.clear();
        } else if (out[k] >= '0' && out[k] <= '9') {
          number.push_back(out[k]);
        }
      }
      p.push_back(number.empty() ? 0 : std::atoi(number.c_str()));
      if (out[end] == 'm') {
        for (std::size_t k = 0; k < p.size(); ++k) {
          const int v = p[k];
          if (v == 0) {
            fg = 0xFFFFFF, bg = 0, reverse = false;
          } else if (v == 7) {
            reverse = true;
          } else if (v == 27) {
            reverse = false;
          } else if ((v == 38 || v == 48) && k + 4 < p.size() && p[k + 1] == 2) {
            const std::uint32_t c = static_cast<std::uint32_t>(p[k + 2]) << 16 |
                                    static_cast<std::uint32_t>(p[k + 3]) << 8 | static_cast<std::uint32_t>(p[k + 4]);
            (v == 38 ? fg : bg) = c;
            k += 4;
          } else if ((v == 38 || v == 48) && k + 2 < p.size() && p[k + 1] == 5) {
            (v == 38 ? fg : bg) = Xterm256(p[k + 2]);
            k += 2;
          } else if (v >= 30 && v <= 37) {
            fg = Xterm256(v - 30);
          } else if (v >= 90 && v <= 97) {
            fg = Xterm256(v - 90 + 8);
          } else if (v >= 40 && v <= 47) {
            bg = Xterm256(v - 40);
          } else if (v >= 100 && v <= 107) {
            bg = Xterm256(v - 100 + 8);
          }
        }
      } else if (out[end] == 'b' && !rows.back().empty()) {
        for (int n = 0; n < p[0]; ++n) rows.back().push_back(rows.back().back());
      }
      i = end + 1;
      continue;
    }
    if (byte == '\n') {
      rows.emplace_back();
      ++i;
      continue;
    }
    if (byte < 0x20) {
      ++i;
      continue;
    }
    char32_t symbol = byte;
    int extra = 0;
    if (byte >= 0xF0) symbol = byte & 0x07, extra = 3;
    else if (byte >= 0xE0) symbol = byte & 0x0F, extra = 2;
    else if (byte >= 0xC0) symbol = byte & 0x1F, extra = 1;
    for (int k = 1; k <= extra && i + static_cast<std::size_t>(k) < out.size(); ++k)
      symbol = symbol << 6 | (static_cast<unsigned char>(out[i + static_cast<std::size_t>(k)]) & 0x3F);
    put(symbol);
    i += static_cast<std::size_t>(extra) + 1;
  }
  if (rows.size() > 1 && rows.back().empty()) rows.pop_back();
  return rows;
}

// The colours a cell shows: the background only for a blank, the
// foreground only for a full block, both otherwise.
std::set<std::uint32_t> ShownColours(const Cell& cell) {
  if (cell.symbol == U' ' || cell.symbol == U'\u2800') return {cell.bg};
  if (cell.symbol == U'\u2588') return {cell.fg};
  return {cell.fg, cell.bg};
}

bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift : {16, 8, 0}) {
    const int d = static_cast<int>(a >> shift & 255) - static_cast<int>(b >> shift & 255);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

std::vector<std::uint32_t> StandardColours() {
  std::vector<std::uint32_t> palette;
  for (int c = 0; c < 16; ++c) palette.push_back(PaletteColour(c));
  return palette;
}

// A framebuffer whose every cell of the chosen grid is one colour.
struct CellCase {
  const char* name;
  int columns, rows;
  TerminalColours colours;
  int tolerance;                     // per channel: 0 for direct colour
  int (*colourAt)(int x, int y);     // palette index of a pixel
  std::uint32_t colourZero;          // what index 0 shows (the background colour)
};

void PrintTo(const CellCase& c, std::ostream* out) { *out << c.name; }

const CellCase CellCases[] = {
    // 16 stripes of 40 pixels, five cells of 8 pixels each.
    {"SixteenStripesDirect", 80, 30, TerminalColours::Direct, 0, [](int x, int) { return x / 40; }, 0x000000},
    // Bands of 120 rows: six cells of 20 pixels each.
    {"FourBandsDirect", 80, 24, TerminalColours::Direct, 0,
     [](int, int y) {
       static constexpr int Bands[] = {1, 4, 14, 15};
       return Bands[y / 120];
     },
     0x000000},
    // The background colour stands in for index 0.
    {"BackgroundColourForZero", 40, 12, TerminalColours::Direct, 0,
     [](int x, int y) { return (x / 160 + y / 160) % 2 == 0 ? 0 : 12; }, 0x0000AA},
    // The nearest of the 256-colour cube or grey ramp: within half a step.
    {"SixteenStripes256", 80, 30, TerminalColours::Indexed256, 24, [](int x, int) { return x / 40; }, 0x000000},
};

class TerminalSymbols : public ::testing::TestWithParam<CellCase> {
 protected:
  void SetUp() override {
    if (!TerminalPictureSupported()) GTEST_SKIP() << "built without libchafa";
  }
};

TEST_P(TerminalSymbols, EveryCellShowsTheColourOfItsPixels) {
  const CellCase& c = GetParam();
  std::vector<std::uint8_t> pixels(Width * Height);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) pixels[static_cast<std::size_t>(y * Width + x)] = static_cast<std::uint8_t>(c.colourAt(x, y));
  std::vector<std::uint32_t> palette = StandardColours();
  palette[0] = c.colourZero;
  TerminalPictureSettings settings;
  settings.kind = TerminalPictureKind::Symbols;
  settings.colours = c.colours;
  settings.columns = c.columns;
  settings.rows = c.rows;
  const CellRows cells = ParseSymbols(RenderTerminalPicture(pixels.data(), palette.data(), Width, Height, settings));
  ASSERT_EQ(cells.size(), static_cast<std::size_t>(c.rows));
  const int cellWidth = Width / c.columns, cellHeight = Height / c.rows;
  int wrong = 0;
  for (int row = 0; row < c.rows; ++row) {
    ASSERT_EQ(cells[static_cast<std::size_t>(row)].size(), static_cast<std::size_t>(c.columns)) << "row " << row;
    for (int column = 0; column < c.columns; ++column) {
      const std::uint32_t expected = palette[static_cast<std::size_t>(
          c.colourAt(column * cellWidth + cellWidth / 2, row * cellHeight + cellHeight / 2))];
      for (std::uint32_t shown : ShownColours(cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)])) {
        if (!Near(shown, expected, c.tolerance)) {
          if (++wrong <= 5)
            ADD_FAILURE() << "cell " << column << "," << row << " shows " << std::hex << shown << " for " << expected;
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Cells, TerminalSymbols, ::testing::ValuesIn(CellCases),
                         [](const auto& test) { return std::string(test.param.name); });

// A line one pixel thin must still be seen, in its cells only.
TEST(TerminalSymbolsLine, AThinLineMarksTheCellsItCrossesOnly) {
  if (!TerminalPictureSupported()) GTEST_SKIP() << "built without libchafa";
  std::vector<std::uint8_t> pixels(Width * Height, 0);
  for (int x = 100; x < 540; ++x) pixels[static_cast<std::size_t>(250 * Width + x)] = 14;  // yellow, cell row 12
  const std::vector<std::uint32_t> palette = StandardColours();
  TerminalPictureSettings settings;
  settings.columns = 80;
  settings.rows = 24;  // cells of 8 x 20 pixels
  const CellRows cells = ParseSymbols(RenderTerminalPicture(pixels.data(), palette.data(), Width, Height, settings));
  ASSERT_EQ(cells.size(), 24u);
  for (int row = 0; row < 24; ++row) {
    for (int column = 0; column < 80; ++column) {
      const Cell& cell = cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
      const bool onLine = row == 12 && column >= 100 / 8 && column <= 539 / 8;
      const std::set<std::uint32_t> shown = ShownColours(cell);
      if (onLine) {
        EXPECT_EQ(shown, (std::set<std::uint32_t>{0xFFFF55, 0x000000})) << column << "," << row;
      } else {
        EXPECT_EQ(shown, std::set<std::uint32_t>{0x000000}) << column << "," << row;
      }
    }
  }
}

// Sixel output is one device control string whose colour registers hold
// the screen's colours (in percent), or the nearest of the colour cube.
TEST(TerminalSixel, IsOneImageWithTheScreensColours) {
  if (!TerminalPictureSupported()) GTEST_SKIP() << "built without libchafa";
  std::vector<std::uint8_t> pixels(Width * Height, 1);  // blue 0000AA
  for (int y = 0; y < Height; ++y)
    for (int x = 320; x < Width; ++x) pixels[static_cast<std::size_t>(y * Width + x)] = 14;  // yellow FFFF55
  const std::vector<std::uint32_t> palette = StandardColours();
  TerminalPictureSettings settings;
  settings.kind = TerminalPictureKind::Sixel;
  settings.columns = 64;
  settings.rows = 24;
  settings.cellWidth = 10;
  settings.cellHeight = 20;
  const std::string out = RenderTerminalPicture(pixels.data(), palette.data(), Width, Height, settings);
  ASSERT_GE(out.size(), 4u);
  EXPECT_EQ(out.substr(0, 2), "\033P");
  EXPECT_NE(out.find('q'), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 2), "\033\\");
  EXPECT_EQ(out.find("\033P", 2), std::string::npos) << "more than one image";
  // Registers are #n;2;r;g;b with r, g, b of 0..100.
  bool blue = false, yellow = false;
  for (std::size_t at = out.find('#'); at != std::string::npos; at = out.find('#', at + 1)) {
    int number = 0, space = 0, r = 0, g = 0, b = 0;
    if (std::sscanf(out.c_str() + at, "#%d;%d;%d;%d;%d", &number, &space, &r, &g, &b) != 5 || space != 2) continue;
    // Within half a step of the 6 x 6 x 6 colour cube (0, 37, 53, 69, 84, 100 %).
    auto near = [](int v, int want) { return v >= want - 8 && v <= want + 8; };
    if (near(r, 0) && near(g, 0) && near(b, 67)) blue = true;
    if (near(r, 100) && near(g, 100) && near(b, 33)) yellow = true;
  }
  EXPECT_TRUE(blue);
  EXPECT_TRUE(yellow);
}

struct FitCase {
  int columns, rows, cellWidth, cellHeight;
  int wantColumns, wantRows;
};

TEST(TerminalFit, KeepsTheScreensAspectAndTheLastRowFree) {
  const FitCase cases[] = {
      {80, 24, 0, 0, 61, 23},      // unknown cells: twice as high as wide; 23 rows * 2 * 4 / 3 = 61.3
      {200, 50, 10, 20, 131, 49},  // 49 * 20 * 4 / 3 / 10 = 130.7
      {40, 50, 8, 16, 40, 15},     // too narrow: 40 * 8 * 3 / 4 / 16 = 15 rows
      {80, 1, 8, 16, 3, 1},        // one row: still one row, 1 * 16 * 4 / 3 / 8 = 2.7
      {1, 1, 0, 0, 1, 1},
  };
  for (const FitCase& c : cases) {
    int columns = 0, rows = 0;
    FitTerminalPicture(Width, Height, c.columns, c.rows, c.cellWidth, c.cellHeight, columns, rows);
    EXPECT_EQ(columns, c.wantColumns) << c.columns << "x" << c.rows;
    EXPECT_EQ(rows, c.wantRows) << c.columns << "x" << c.rows;
  }
}

TEST(TerminalChoiceNames, TakeTheFiveNamesAndNothingElse) {
  struct NameCase {
    const char* value;
    bool valid;
    TerminalChoice choice;
    TerminalPictureKind kind;
  };
  const NameCase cases[] = {
      {"", true, TerminalChoice::Detect, TerminalPictureKind::Symbols},
      {"symbols", true, TerminalChoice::Forced, TerminalPictureKind::Symbols},
      {"sixel", true, TerminalChoice::Forced, TerminalPictureKind::Sixel},
      {"kitty", true, TerminalChoice::Forced, TerminalPictureKind::Kitty},
      {"iterm", true, TerminalChoice::Forced, TerminalPictureKind::Iterm},
      {"none", true, TerminalChoice::Forced, TerminalPictureKind::None},
      {"Sixel", false, TerminalChoice::Detect, TerminalPictureKind::Symbols},
      {"sixels", false, TerminalChoice::Detect, TerminalPictureKind::Symbols},
  };
  for (const NameCase& c : cases) {
    TerminalChoice choice = TerminalChoice::Detect;
    TerminalPictureKind kind = TerminalPictureKind::Symbols;
    EXPECT_EQ(ParseTerminalChoice(c.value, choice, kind), c.valid) << c.value;
    if (c.valid) {
      EXPECT_EQ(choice, c.choice) << c.value;
      EXPECT_EQ(kind, c.kind) << c.value;
    }
  }
}

}  // namespace

TEST(TerminalDeviceAttributes, NameSixelByAttributeFour) {
  struct Case {
    const char* reply;
    bool sixel;
  } cases[] = {
      {"\033[?63;1;2;4;6;9;15;22c", true},  // a VT340
      {"\033[?4c", true},
      {"\033[?62;1;2;6;9;15;22c", false},  // a VT220: no graphics
      {"\033[?64;14;44c", false},          // 14 and 44 are not 4
      {"\033[?1;2c", false},               // a VT100
      {"\033[63;4c", false},               // no private marker: not this reply
      {"\033[?63;4R", false},              // another reply's final byte
      {"", false},                          // no answer
  };
  for (const Case& c : cases) EXPECT_EQ(ReplyHasSixel(c.reply), c.sixel) << c.reply + 1;
}
