// The framebuffer and the adapter interface, without a window.
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <cmath>

#include <climits>
#include <cstdlib>
#include <set>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/text_font.h"

namespace {

using Pixel = std::pair<int, int>;

class Screen : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    int adapter = 0;
    int mode = 0;
    GraphicsDetect(adapter, mode);
    GraphicsInit(adapter, mode, "");
    ASSERT_EQ(GraphicsResult(), GraphicsOk);
  }
  void TearDown() override { GraphicsClose(); }

  static std::set<Pixel> Lit() {
    std::set<Pixel> lit;
    const std::uint8_t* pixels = GraphicsPixels();
    for (int y = 0; y < GraphicsHeight(); ++y) {
      for (int x = 0; x < GraphicsWidth(); ++x) {
        if (pixels[y * GraphicsWidth() + x] != 0) lit.insert({x, y});
      }
    }
    return lit;
  }
  static int InkIn(int left, int top, int width, int height) {
    int ink = 0;
    for (int y = top; y < top + height; ++y) {
      for (int x = left; x < left + width; ++x) ink += GraphicsGetPixel(x, y) != 0;
    }
    return ink;
  }
};

// The classic Bresenham walk over every step, in 64 bits, kept to the
// pixels on the screen; a half step goes on in the direction of travel.
std::set<Pixel> ReferenceLine(long long x1, long long y1, long long x2, long long y2) {
  std::set<Pixel> pixels;
  const long long dx = std::llabs(x2 - x1);
  const long long dy = std::llabs(y2 - y1);
  const int sx = x2 < x1 ? -1 : 1;
  const int sy = y2 < y1 ? -1 : 1;
  const bool steep = dy > dx;
  const long long major = steep ? dy : dx;
  const long long minor = steep ? dx : dy;
  long long x = x1;
  long long y = y1;
  long long decision = 2 * minor - major;
  for (long long i = 0; i <= major; ++i) {
    if (x >= 0 && x <= 639 && y >= 0 && y <= 479) pixels.insert({int(x), int(y)});
    if (decision >= 0) {
      if (steep) x += sx; else y += sy;
      decision -= 2 * major;
    }
    decision += 2 * minor;
    if (steep) y += sy; else x += sx;
  }
  return pixels;
}

TEST(Adapters, TheFiveBuiltInDriversRegister) {
  const std::pair<GraphicsAdapter, const char*> drivers[] = {
      {AdapterCga, "CGA"}, {AdapterEgaVga, "EGA/VGA"}, {AdapterHercules, "Herc"},
      {AdapterAtt, "AT&T"}, {AdapterPc3270, "PC 3270"},
  };
  for (const auto& [adapter, label] : drivers) {
    EXPECT_EQ(GraphicsRegisterAdapter(adapter), GraphicsOk);
    EXPECT_STREQ(AdapterLabel(adapter), label);
  }
  EXPECT_EQ(GraphicsRegisterAdapter(static_cast<GraphicsAdapter>(9)), GraphicsInvalidDriver);
  EXPECT_EQ(GraphicsResult(), GraphicsInvalidDriver);
  EXPECT_EQ(GraphicsResult(), GraphicsOk);  // reading the result clears it
}

TEST(Adapters, DetectionFindsTheVgaScreenAndOtherAdaptersFail) {
  int adapter = 0;
  int mode = 0;
  GraphicsDetect(adapter, mode);
  EXPECT_EQ(adapter, AdapterEgaVga);
  EXPECT_EQ(mode, ModeVgaHigh);
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  GraphicsInit(AdapterCga, 0, "");
  EXPECT_EQ(GraphicsResult(), GraphicsNotDetected);
  EXPECT_FALSE(GraphicsActive());
  GraphicsInit(AdapterEgaVga, 7, "");
  EXPECT_EQ(GraphicsResult(), GraphicsInvalidMode);
  std::set<std::string> texts;
  for (int code : {GraphicsOk, GraphicsNotInstalled, GraphicsNotDetected, GraphicsInvalidDriver,
                   GraphicsNoDisplay, GraphicsInvalidMode}) {
    texts.insert(GraphicsErrorText(code));
  }
  EXPECT_EQ(texts.size(), 6u);
}

TEST(Adapters, ADisplayThatCannotBeOpenedIsReported) {
  struct stat info {};
  if (::stat("/tmp/.X11-unix/X987", &info) == 0) GTEST_SKIP() << "display :987 exists here";
  ::setenv("DISPLAY", ":987", 1);
  ::unsetenv("WAYLAND_DISPLAY");
  GraphicsInit(AdapterDetect, 0, "");
  const int result = GraphicsResult();
  ::unsetenv("DISPLAY");
  if (result == GraphicsOk) {
    GraphicsClose();
    GTEST_SKIP() << "built without a window system";
  }
  EXPECT_EQ(result, GraphicsNoDisplay);
  EXPECT_FALSE(GraphicsActive());
  EXPECT_NE(GraphicsErrorText(GraphicsNoDisplay).find(":987"), std::string::npos);
}

// The programs' start-up: the style taken, the detected mode entered; a
// display that cannot be opened is one labelled line and exit code 1.
TEST(Adapters, TheProgramsStartUpEntersTheDetectedModeOrEndsTheRun) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  RegisterBuiltInAdapters();
  StartGraphicsScreen({"Start-up test", true, ""});
  EXPECT_EQ(GraphicsResult(), GraphicsOk);
  EXPECT_TRUE(GraphicsActive());
  EXPECT_EQ(GraphicsMode(), ModeVgaHigh);
  EXPECT_FALSE(GraphicsWindowOpen());
  GraphicsClose();
  GraphicsSetWindowStyle({});

  struct stat info {};
  if (::stat("/tmp/.X11-unix/X987", &info) == 0) GTEST_SKIP() << "display :987 exists here";
  ::setenv("DISPLAY", ":987", 1);
  GraphicsInit(AdapterDetect, 0, "");
  const int probe = GraphicsResult();
  if (probe == GraphicsOk) {
    GraphicsClose();
    ::unsetenv("DISPLAY");
    GTEST_SKIP() << "built without a window system";
  }
  EXPECT_EXIT(
      {
        ConsoleSendTextTo(ConsoleText::StandardError);
        StartGraphicsScreen({});
      },
      ::testing::ExitedWithCode(1), "^Graph initialization error: Cannot open the display :987.*\n$");
  ::unsetenv("DISPLAY");
}

TEST_F(Screen, StartsInGraphicsModeWithTheVgaFacts) {
  EXPECT_TRUE(GraphicsActive());
  EXPECT_FALSE(GraphicsWindowOpen());
  EXPECT_EQ(GraphicsMaxX(), 639);
  EXPECT_EQ(GraphicsMaxY(), 479);
  EXPECT_EQ(GraphicsMaxColour(), 15);
  EXPECT_EQ(GraphicsColour(), 15);
  EXPECT_EQ(GraphicsBackground(), 0);
  EXPECT_EQ(GraphicsMode(), ModeVgaHigh);
  EXPECT_TRUE(Lit().empty());
}

TEST_F(Screen, TextModeAndBackRemembersTheModeAndClears) {
  GraphicsLine(0, 0, 100, 100);
  GraphicsTextMode();
  EXPECT_FALSE(GraphicsActive());
  EXPECT_EQ(GraphicsMode(), ModeVgaHigh);
  GraphicsSetMode(GraphicsMode());
  EXPECT_EQ(GraphicsResult(), GraphicsOk);
  EXPECT_TRUE(GraphicsActive());
  EXPECT_TRUE(Lit().empty());
  GraphicsClose();
  EXPECT_FALSE(GraphicsActive());
  GraphicsSetMode(ModeVgaHigh);
  EXPECT_EQ(GraphicsResult(), GraphicsNotInstalled);
}

TEST_F(Screen, LinesIncludeBothEnds) {
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case cases[] = {
      {10, 10, 20, 10}, {20, 30, 10, 30}, {5, 5, 5, 15},   {7, 7, 7, 7},
      {0, 0, 639, 479}, {639, 0, 0, 479}, {100, 200, 103, 250}, {300, 300, 250, 290},
  };
  for (const Case& c : cases) {
    GraphicsSetMode(ModeVgaHigh);
    GraphicsSetColour(9);
    GraphicsLine(c.x1, c.y1, c.x2, c.y2);
    const std::set<Pixel> lit = Lit();
    const int steps = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
    EXPECT_EQ(lit.size(), static_cast<std::size_t>(steps + 1)) << c.x1 << "," << c.y1;
    EXPECT_EQ(GraphicsGetPixel(c.x1, c.y1), 9);
    EXPECT_EQ(GraphicsGetPixel(c.x2, c.y2), 9);
    EXPECT_EQ(lit, ReferenceLine(c.x1, c.y1, c.x2, c.y2));
  }
}

TEST_F(Screen, LineToDrawsFromTheCursorAndMovesIt) {
  GraphicsMoveTo(10, 10);
  GraphicsLineTo(20, 10);
  GraphicsLineTo(20, 20);
  EXPECT_EQ(Lit().size(), 21u);  // the corner is shared
  EXPECT_EQ(GraphicsGetPixel(20, 20), 15);
  GraphicsLine(30, 30, 40, 40);
  GraphicsLineTo(50, 40);  // Line left the cursor at its end
  EXPECT_EQ(GraphicsGetPixel(45, 40), 15);
}

TEST_F(Screen, ClippedLinesKeepThePixelsOfTheWholeLine) {
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case cases[] = {
      {-5000, -3000, 7000, 4000}, {-100, 240, 900, 241},  {320, -20000, 321, 20000},
      {700, 500, -60, -45},       {-1, -1, 640, 480},     {-30000, 479, 30000, 478},
      {639, -7, 600, 9000},       {-200, 100, -10, 300},  {100, 481, 500, 1000},
  };
  for (const Case& c : cases) {
    GraphicsSetMode(ModeVgaHigh);
    GraphicsLine(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Lit(), ReferenceLine(c.x1, c.y1, c.x2, c.y2)) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST_F(Screen, FarAwayCoordinatesDoNotOverflow) {
  GraphicsLine(INT_MIN, 100, INT_MAX, 100);
  EXPECT_EQ(Lit().size(), 640u);
  for (int x = 0; x < 640; ++x) ASSERT_EQ(GraphicsGetPixel(x, 100), 15) << x;

  GraphicsSetMode(ModeVgaHigh);
  GraphicsLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX);  // the main diagonal through (0, 0)
  const std::set<Pixel> diagonal = Lit();
  EXPECT_EQ(diagonal.size(), 480u);
  for (int k = 0; k < 480; ++k) ASSERT_TRUE(diagonal.count({k, k})) << k;

  GraphicsSetMode(ModeVgaHigh);
  GraphicsLine(639, INT_MAX, 639, INT_MIN);
  EXPECT_EQ(Lit().size(), 480u);

  GraphicsSetMode(ModeVgaHigh);
  GraphicsLine(INT_MIN, INT_MAX, INT_MAX, INT_MIN);  // passes beside the screen's corner
  GraphicsLine(INT_MAX, INT_MAX, INT_MAX - 1, INT_MIN);
  EXPECT_TRUE(Lit().empty());
}

TEST_F(Screen, PixelsOutsideAreIgnoredAndColoursAreTheLowFourBits) {
  GraphicsPutPixel(639, 479, 14);
  GraphicsPutPixel(640, 0, 3);
  GraphicsPutPixel(-1, 5, 3);
  GraphicsPutPixel(0, 480, 3);
  GraphicsPutPixel(1, 1, 18);
  EXPECT_EQ(GraphicsGetPixel(639, 479), 14);
  EXPECT_EQ(GraphicsGetPixel(1, 1), 2);
  EXPECT_EQ(GraphicsGetPixel(-1, 5), 0);
  EXPECT_EQ(Lit().size(), 2u);
  GraphicsSetColour(-1);  // a negative pen: still a colour of the screen
  EXPECT_EQ(GraphicsColour(), 15);
  GraphicsSetColour(0);
  GraphicsLine(0, 0, 639, 479);  // colour 0 draws the background over both pixels
  EXPECT_TRUE(Lit().empty());
}

TEST_F(Screen, BackgroundIsKeptWithinThePalette) {
  GraphicsSetBackground(1);
  EXPECT_EQ(GraphicsBackground(), 1);
  GraphicsSetBackground(16);
  EXPECT_EQ(GraphicsBackground(), 1);
  EXPECT_EQ(PaletteColour(0), 0x000000u);
  EXPECT_EQ(PaletteColour(1), 0x0000AAu);
  EXPECT_EQ(PaletteColour(14), 0xFFFF55u);
  EXPECT_EQ(PaletteColour(15), 0xFFFFFFu);
  GraphicsSetMode(ModeVgaHigh);
  EXPECT_EQ(GraphicsBackground(), 0);
}

TEST_F(Screen, TextIsDrawnInCellsAtTheTextCursor) {
  GraphicsSetTextColour(14);
  GraphicsOutText("A");
  EXPECT_GT(InkIn(0, 0, 8, 8), 0);
  EXPECT_EQ(InkIn(8, 0, 632, 480) + InkIn(0, 8, 8, 472), 0);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const int pixel = GraphicsGetPixel(x, y);
      ASSERT_TRUE(pixel == 0 || pixel == 14);
    }
  }
  GraphicsOutText(" B\r\nC");
  EXPECT_EQ(InkIn(8, 0, 8, 8), 0);   // the blank
  EXPECT_GT(InkIn(16, 0, 8, 8), 0);  // B
  EXPECT_GT(InkIn(0, 8, 8, 8), 0);   // C on the next row
  GraphicsOutText("\bD");             // backspace: D over C
  EXPECT_EQ(InkIn(8, 8, 8, 8), 0);
}

TEST_F(Screen, TextWrapsAtTheRightEdgeAndScrollsAtTheBottom) {
  GraphicsOutText(std::string(80, 'x') + "y");
  EXPECT_GT(InkIn(632, 0, 8, 8), 0);
  EXPECT_GT(InkIn(0, 8, 8, 8), 0);  // the 81st character starts row 2
  GraphicsSetMode(ModeVgaHigh);
  GraphicsOutText("top");
  GraphicsOutText(std::string(59, '\n'));  // the cursor on the last row
  GraphicsOutText("Z");
  EXPECT_GT(InkIn(0, 0, 24, 8), 0);
  EXPECT_GT(InkIn(0, 472, 8, 8), 0);
  GraphicsOutText("\n");  // one more line scrolls everything up by a row
  EXPECT_EQ(InkIn(0, 0, 24, 8), 0);
  EXPECT_GT(InkIn(0, 464, 8, 8), 0);
  EXPECT_EQ(InkIn(0, 472, 640, 8), 0);
}

TEST_F(Screen, ConsoleTextReachesTheScreenOnlyWhenRouted) {
  ConsoleWrite("");  // nothing happens for no text
  ConsoleRouteToGraphics(false);
  ConsoleWrite("hidden ");
  EXPECT_TRUE(Lit().empty());
  ConsoleRouteToGraphics(true);
  ConsoleWrite("shown");
  ConsoleRouteToGraphics(false);
  std::fflush(stdout);
  EXPECT_GT(InkIn(0, 0, 40, 8), 0);
  GraphicsTextMode();
  ConsoleRouteToGraphics(true);
  ConsoleWrite("text mode");  // no graphics screen up: nothing drawn
  ConsoleRouteToGraphics(false);
  EXPECT_EQ(InkIn(40, 0, 600, 480), 0);
}

TEST(TextFont, EveryPrintableGlyphHasInkAndItsOwnShape) {
  std::set<std::vector<std::uint8_t>> shapes;
  for (int code = 33; code <= 126; ++code) {
    const std::uint8_t* rows = TextGlyph(static_cast<unsigned char>(code));
    std::vector<std::uint8_t> shape(rows, rows + TextGlyphHeight);
    int ink = 0;
    for (std::uint8_t row : shape) ink += row != 0;
    EXPECT_GT(ink, 0) << static_cast<char>(code);
    EXPECT_EQ(rows[0] & 0x81, 0) << "the cell's outer columns stay blank: " << static_cast<char>(code);
    shapes.insert(shape);
  }
  EXPECT_EQ(shapes.size(), 94u);
  const std::uint8_t* space = TextGlyph(' ');
  for (int row = 0; row < TextGlyphHeight; ++row) EXPECT_EQ(space[row], 0);
}

}  // namespace

namespace {

TEST(DeviceRange, LinesAreCutAlongThemselves) {
  double x1 = 0, y1 = 0, x2 = 100, y2 = 50;
  ASSERT_TRUE(ClipToDeviceRange(x1, y1, x2, y2));  // inside: unchanged
  EXPECT_EQ(x2, 100);
  EXPECT_EQ(y2, 50);
  x1 = 0, y1 = 0, x2 = 65534, y2 = 65534;  // leaves at the corner
  ASSERT_TRUE(ClipToDeviceRange(x1, y1, x2, y2));
  EXPECT_DOUBLE_EQ(x2, 32767);
  EXPECT_DOUBLE_EQ(y2, 32767);
  x1 = -100000, y1 = 0, x2 = 100000, y2 = 1000;  // both ends outside
  ASSERT_TRUE(ClipToDeviceRange(x1, y1, x2, y2));
  EXPECT_DOUBLE_EQ(x1, -32768);
  EXPECT_NEAR(y1, 1000 * (100000 - 32768) / 200000.0, 1e-9);
  EXPECT_DOUBLE_EQ(x2, 32767);
  x1 = 40000, y1 = 0, x2 = 50000, y2 = 10;  // wholly beyond one side
  EXPECT_FALSE(ClipToDeviceRange(x1, y1, x2, y2));
  x1 = std::nan(""), y1 = 0, x2 = 5, y2 = 5;
  EXPECT_FALSE(ClipToDeviceRange(x1, y1, x2, y2));
}

}  // namespace
