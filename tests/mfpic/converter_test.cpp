// The converter's own pieces, linked as the program links them: names,
// the number format of the METAFONT text, the extent, and what the sink and
// the pen choice write while the dialog runs and after it.
#include <gtest/gtest.h>
#include <cstdint>
#include <limits>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontend/job_dialog.h"
#include "frontend/preview.h"
#include "hpgl/plotter_state.h"
#include "hpgl/program_hooks.h"
#include "hpgl/transform.h"
#include "mfpic/zenkett.h"
#include "platform/graphics.h"

namespace {

struct NameCase {
  std::string typed, mfName, logName;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << '"' << c.typed << '"'; }

class ConverterNames : public testing::TestWithParam<NameCase> {};

TEST_P(ConverterNames, MfAndLogNames) {
  const NameCase& c = GetParam();
  const std::string mf = CompleteMfName(c.typed);
  EXPECT_EQ(mf, c.mfName);
  EXPECT_EQ(LogNameFor(mf), c.logName);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ConverterNames,
    testing::Values(NameCase{"pic", "pic.MF", "pic.LOG"}, NameCase{"pic.mf", "pic.mf", "pic.LOG"},
                    // A point in a folder keeps the default extension away; the log
                    // is named after the last component, in the output's folder.
                    NameCase{"../out/pic", "../out/pic", "../out/pic.LOG"},
                    NameCase{"a.b/c.d.mf", "a.b/c.d.mf", "a.b/c.LOG"},
                    // Long names are kept whole.
                    NameCase{std::string(70, 'p'), std::string(70, 'p') + ".MF", std::string(70, 'p') + ".LOG"}));

TEST(MetafontText, NumbersAreRightAlignedAndWidenWhenNeeded) {
  EXPECT_EQ(LineCommand(1.5, -1.5, 123.4, 0), "line(( 1.500,-1.500),(123.400, 0.000));");
  EXPECT_EQ(BoundsLine({-0.15, 5.15, 23.175, 1234.5}),
            "xscale:=28.45; yscale:=28.45; bounds( -0.150,  5.150, 23.175,1234.500);");
  EXPECT_EQ(PenWidthLine(0.3), "interim penwd:= 0.300pt;");
  EXPECT_EQ(PenWidthLine(12.25), "interim penwd:=12.250pt;");
}

TEST(MetafontCoordinates, PageIsTurnedAQuarterClockwise) {
  // Page y becomes x; page x, counted back from 10300, becomes y.
  EXPECT_DOUBLE_EQ(MetafontX(1000, 2000), 5);
  EXPECT_DOUBLE_EQ(MetafontY(1000, 2000), 23.25);
  EXPECT_DOUBLE_EQ(MetafontY(10300, 0), 0);
}

TEST(MetafontExtent, EachBoundWidensOnItsOwn) {
  MfExtent extent;
  StartMfExtent(extent);
  WidenMfExtent(extent, 2, 3);
  WidenMfExtent(extent, -1, 5);
  WidenMfExtent(extent, 4, 4);
  EXPECT_DOUBLE_EQ(extent.xneg, -1);
  EXPECT_DOUBLE_EQ(extent.xpos, 4);
  EXPECT_DOUBLE_EQ(extent.yneg, 3);
  EXPECT_DOUBLE_EQ(extent.ypos, 5);
  // Right and top bounds start at 0, not at the first point.
  StartMfExtent(extent);
  WidenMfExtent(extent, -2, -3);
  EXPECT_DOUBLE_EQ(extent.xpos, 0);
  EXPECT_DOUBLE_EQ(extent.ypos, 0);
  EXPECT_DOUBLE_EQ(extent.xneg, -2);
  AddMargins(extent);
  EXPECT_DOUBLE_EQ(extent.xneg, -2.06);
  EXPECT_DOUBLE_EQ(extent.xpos, 0.06);
  EXPECT_DOUBLE_EQ(extent.yneg, -3.09);
  EXPECT_DOUBLE_EQ(extent.ypos, 0.09);
}

TEST(MetafontExtent, PagePointsWidenItAsTheirMetafontCoordinatesDo) {
  // The sink widens by page points and skips the division for a point
  // inside the box of those before it: the bounds must be those of every
  // point's own coordinates, to the last bit. Points that widen it and
  // points inside it mixed, with repeats, a restart, a point at infinity
  // and a NaN, which widens nothing.
  MfExtent byPage, byCoordinates;
  StartMfExtent(byPage);
  StartMfExtent(byCoordinates);
  std::uint32_t seed = 99;
  auto next = [&seed](double range) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / 16777216.0 * range - range / 4;
  };
  for (int i = 0; i < 20000; ++i) {
    double x = next(i < 100 ? 12000 : 3000 + i), y = next(i < 100 ? 9000 : 2000 + i);
    if (i == 5000) {
      StartMfExtent(byPage);
      StartMfExtent(byCoordinates);
    }
    if (i == 7000) x = std::numeric_limits<double>::infinity();
    if (i == 7001) y = std::numeric_limits<double>::quiet_NaN();
    WidenMfExtentByPage(byPage, x, y);
    WidenMfExtent(byCoordinates, MetafontX(x, y), MetafontY(x, y));
    ASSERT_EQ(byPage.xneg, byCoordinates.xneg) << i;
    ASSERT_EQ(byPage.xpos, byCoordinates.xpos) << i;
    ASSERT_EQ(byPage.yneg, byCoordinates.yneg) << i;
    ASSERT_EQ(byPage.ypos, byCoordinates.ypos) << i;
  }
}

// The sink and the pen choice on their own, writing into a scratch file.
class ConverterHooks : public testing::Test {
 protected:
  void SetUp() override {
    path_ = (std::filesystem::temp_directory_path() /
             ("converter-test-" + std::to_string(::getpid()) + "-" +
              testing::UnitTest::GetInstance()->current_test_info()->name() + ".MF"))
                .string();
    CreateTextFile(Metafont.file, path_);
    for (int n = 0; n < MfPenCount; ++n) Metafont.penWidths[n] = n + 1;
    StartMfExtent(Metafont.extent);
    Job.count = 1;
    Job.files[0] = {};
    Job.files[0].scale = 1;
    SetPageTransform(1);
    ResetPlotterState();
    DialogActive = false;
    PreviewRequested = false;
  }
  void TearDown() override {
    if (IsOpen(Metafont.file)) CloseTextFile(Metafont.file);
    std::filesystem::remove(path_);
    DialogActive = false;
    PreviewRequested = false;
    GraphicsClose();
  }
  std::string Written() {
    CloseTextFile(Metafont.file);
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // A centred-frame point of the default window for an absolute one.
  static double Centred(double absolute, double centre) { return absolute - centre; }
  std::string path_;
};

TEST_F(ConverterHooks, DialogMeasuresButWritesNothing) {
  DialogActive = true;
  Plotter.penNumber = 12;
  SelectPen();
  EXPECT_EQ(Plotter.penNumber, 12);  // mapped only when writing
  Plotter.penX = Centred(0, Plotter.windowCentreX);
  Plotter.penY = Centred(0, Plotter.windowCentreY);
  LineSink(Centred(1000, Plotter.windowCentreX), Centred(2000, Plotter.windowCentreY), SinkDraw);
  EXPECT_DOUBLE_EQ(Metafont.extent.xneg, 0);
  EXPECT_DOUBLE_EQ(Metafont.extent.xpos, 5);
  EXPECT_DOUBLE_EQ(Metafont.extent.yneg, 23.25);
  EXPECT_DOUBLE_EQ(Metafont.extent.ypos, 25.75);
  EXPECT_EQ(Written(), "");
}

TEST_F(ConverterHooks, PreviewDrawsInThePenColourAndWritesNothing) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  StartGraphics();
  EnterPreviewScreen();
  DialogActive = true;
  PreviewRequested = true;
  Plotter.penNumber = 2;
  SelectPen();
  EXPECT_EQ(Plotter.penNumber, 14);
  LineSink(0, 0, SinkPoint);  // the centre of the page area
  EXPECT_EQ(GraphicsGetPixel(319, 239), 14);
  EXPECT_DOUBLE_EQ(Metafont.extent.xpos, 9.5625);
  GraphicsClose();
  PreviewRequested = false;
  EXPECT_EQ(Written(), "");
}

TEST_F(ConverterHooks, MovesAreNeitherWrittenNorMeasured) {
  Plotter.penNumber = 1;
  LineSink(100, 100, SinkMove);
  EXPECT_DOUBLE_EQ(Metafont.extent.xneg, 1E20);
  EXPECT_DOUBLE_EQ(Metafont.extent.xpos, 0);
  EXPECT_EQ(Written(), "");
}

TEST_F(ConverterHooks, PenTwelveWritesTheWidthOfPenFour) {
  Plotter.penNumber = 12;
  SelectPen();
  EXPECT_EQ(Plotter.penNumber, 4);
  Plotter.penNumber = -2;
  SelectPen();
  LineSink(0, 0, SinkPoint);
  EXPECT_EQ(Written(), "interim penwd:= 4.000pt;\r\npickup pencircle scaled penwd;\r\n");
}

TEST_F(ConverterHooks, DotIsAZeroLengthLine) {
  Plotter.penNumber = 1;
  // The centre of the default window, absolute (5150, 3825); 9.5625 is an
  // exact half, rounded away from zero.
  LineSink(0, 0, SinkPoint);
  EXPECT_EQ(Written(), "line(( 9.563,12.875),( 9.563,12.875));\r\n");
}

}  // namespace
