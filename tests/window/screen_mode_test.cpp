// The two screen modes in memory: the usual 640 x 480 one and the large
// 1280 x 960 one that a window on a big desktop gets, asked for here through
// PLOT_SCREEN_MODE. The screen's size, the console text on it and the
// viewer's mapping all follow from the mode's largest x and y.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/graphics.h"
#include "platform/text_font.h"
#include "viewer/mirtan.h"

namespace {

struct ModeCase {
  const char* asked;  // PLOT_SCREEN_MODE; nullptr: unset
  int maxX, maxY;
  int dot;  // screen pixels per dot of a console character
};

void PrintTo(const ModeCase& c, std::ostream* out) { *out << (c.asked ? c.asked : "(unset)"); }

class ScreenMode : public ::testing::TestWithParam<ModeCase> {
 protected:
  void SetUp() override {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    if (GetParam().asked != nullptr)
      ::setenv("PLOT_SCREEN_MODE", GetParam().asked, 1);
    else
      ::unsetenv("PLOT_SCREEN_MODE");
    int adapter = AdapterDetect, mode = 0;
    GraphicsDetect(adapter, mode);
    GraphicsInit(adapter, mode, "");
    ASSERT_EQ(GraphicsResult(), GraphicsOk);
    GraphicsSetTextColour(7);
  }
  void TearDown() override {
    GraphicsClose();
    ::unsetenv("PLOT_SCREEN_MODE");
  }
};

// Without a window only an explicit request gives the large mode.
const ModeCase ModeCases[] = {
    {nullptr, 639, 479, 1},
    {"640x480", 639, 479, 1},
    {"1280x960", 1279, 959, 2},
    {"1024x768", 639, 479, 1},  // no such mode: the usual one
};

TEST_P(ScreenMode, SizeFollowsTheMode) {
  const ModeCase& c = GetParam();
  EXPECT_EQ(GraphicsMaxX(), c.maxX);
  EXPECT_EQ(GraphicsMaxY(), c.maxY);
  EXPECT_EQ(GraphicsWidth(), c.maxX + 1);
  EXPECT_EQ(GraphicsHeight(), c.maxY + 1);
  // The far corner is on the screen, one beyond it is clipped.
  GraphicsSetColour(15);
  GraphicsLine(0, 0, c.maxX + 40, c.maxY + 30);
  GraphicsPutPixel(c.maxX, c.maxY, 9);
  GraphicsPutPixel(c.maxX + 1, 0, 9);
  EXPECT_EQ(GraphicsGetPixel(c.maxX, c.maxY), 9);
  EXPECT_EQ(GraphicsGetPixel(c.maxX + 1, 0), 0);
  EXPECT_EQ(GraphicsGetPixel(0, 0), 15);
}

// Every dot of a character is a dot x dot block; the 80 x 60 cells stay, so
// the console's lines wrap and scroll where they did.
TEST_P(ScreenMode, ConsoleTextKeepsItsCellsAndGrowsWithTheMode) {
  const int dot = GetParam().dot;
  const int cellWidth = TextGlyphWidth * dot, cellHeight = TextGlyphHeight * dot;
  GraphicsOutText(std::string(80, ' ') + "A");  // the 81st character starts row 1
  const std::uint8_t* glyph = TextGlyph('A');
  int wrong = 0;
  for (int y = 0; y < cellHeight; ++y)
    for (int x = 0; x < cellWidth; ++x) {
      const bool ink = (glyph[y / dot] & (0x80 >> (x / dot))) != 0;
      wrong += GraphicsGetPixel(x, cellHeight + y) != (ink ? 7 : 0);
    }
  EXPECT_EQ(wrong, 0) << "the A in row 1 is not the font's A at " << dot << " pixels a dot";
  // 59 more line ends scroll the screen by one row: the A moves up to row 0.
  GraphicsOutText(std::string(59, '\n'));
  int ink = 0;
  for (int y = 0; y < cellHeight; ++y)
    for (int x = 0; x < cellWidth; ++x) ink += GraphicsGetPixel(x, y) != 0;
  EXPECT_GT(ink, 0) << "the A did not scroll up by one text row";
  int below = 0;
  for (int y = cellHeight; y < 2 * cellHeight; ++y)
    for (int x = 0; x < cellWidth; ++x) below += GraphicsGetPixel(x, y) != 0;
  EXPECT_EQ(below, 0);
}

// The viewer's mapping reads the mode's largest x and y: plotter (0, 0) is
// the bottom-left pixel and (10300, 7650) the top-right one in either mode.
TEST_P(ScreenMode, ViewerMappingSpansTheScreen) {
  const ModeCase& c = GetParam();
  SetUpViewerScreen();
  EXPECT_EQ(ViewerMaxX, c.maxX);
  EXPECT_EQ(ViewerMaxY, c.maxY);
  EXPECT_DOUBLE_EQ(ViewerScale.x, c.maxX / 10300.0);
  EXPECT_DOUBLE_EQ(ViewerScale.y, -c.maxY / 7650.0);
}

// Neither a window nor the terminal shows this screen (standard output of
// a test run is no terminal picture): the programs' hint depends on it.
TEST_P(ScreenMode, ScreenInMemoryIsShownNowhere) {
  if (::isatty(1)) GTEST_SKIP() << "standard output is a terminal: a picture may show the screen";
  EXPECT_TRUE(GraphicsShownNowhere());
  EXPECT_FALSE(GraphicsWindowOpen());
  EXPECT_FALSE(GraphicsWindowShown());
  GraphicsClose();
  EXPECT_FALSE(GraphicsShownNowhere()) << "no graphics, nothing to be shown";
}

INSTANTIATE_TEST_SUITE_P(Modes, ScreenMode, ::testing::ValuesIn(ModeCases),
                         [](const ::testing::TestParamInfo<ModeCase>& test) {
                           std::string name = test.param.asked ? test.param.asked : "Unset";
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return "Mode" + name;
                         });

// The composing programs' window style without a window: the dialog's text
// mode and the preview's graphics mode come and go as they do without it.
TEST(PreviewWindowStyle, WithoutAWindowModesSwitchAsBefore) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("PLOT_SCREEN_MODE");
  GraphicsSetWindowStyle({"Test - preview: Enter ends it", true, ""});
  GraphicsInit(AdapterEgaVga, ModeVgaHigh, "");
  ASSERT_EQ(GraphicsResult(), GraphicsOk);
  EXPECT_TRUE(GraphicsActive());
  GraphicsTextMode();
  EXPECT_FALSE(GraphicsActive());
  GraphicsSetMode(ModeVgaHigh);
  EXPECT_TRUE(GraphicsActive());
  EXPECT_FALSE(GraphicsWindowShown());
  GraphicsClose();
  GraphicsSetWindowStyle({});
}

}  // namespace
