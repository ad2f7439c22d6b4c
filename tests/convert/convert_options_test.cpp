// The converter's command line, pens and page layout, without drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "convert/convert_options.h"
#include "convert/page_layout.h"
#include "convert/pen_styles.h"

namespace {

std::string Parse(std::vector<std::string> words, ConvertOptions& options) {
  std::vector<char*> argv{const_cast<char*>("hpgl-convert")};
  for (std::string& word : words) argv.push_back(word.data());
  return ParseConvertArguments(static_cast<int>(argv.size()), argv.data(), options);
}

TEST(ConvertKinds, ComeFromTheLastExtensionInAnyCase) {
  EXPECT_EQ(KindOfName("a.pdf"), PictureKind::Pdf);
  EXPECT_EQ(KindOfName("dir.png/a.SVG"), PictureKind::Svg);
  EXPECT_EQ(KindOfName("plot.hpgl.Eps"), PictureKind::Eps);
  EXPECT_EQ(KindOfName("x.png"), PictureKind::Png);
  EXPECT_EQ(KindOfName("dir.png/a"), PictureKind::None);
  EXPECT_EQ(KindOfName(".png"), PictureKind::None);
  EXPECT_EQ(KindOfName("a.jpeg"), PictureKind::None);
}

TEST(ConvertInputs, PlacementsFollowTheJobDialog) {
  struct Case {
    const char* argument;
    const char* name;
    double scale, rotation, x, y;
  };
  const Case cases[] = {
      {"a.plt", "a.plt", 1, 0, 0, 0},
      {"a.plt@50", "a.plt", 0.5, 0, 0, 0},
      {"a.plt@50,90,10,2.5", "a.plt", 0.5, 90, 10, 2.5},
      {"a.plt@,45", "a.plt", 1, 45, 0, 0},
      {"a.plt@-25,0,-1,-2", "a.plt", -0.25, 0, -1, -2},
      {"mail@host.plt", "mail@host.plt", 1, 0, 0, 0},  // no numbers: a name
      {"a@1,2,3,4,5", "a@1,2,3,4,5", 1, 0, 0, 0},        // five numbers: a name
      {"@50", "@50", 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    const PlotInput input = ParsePlotInput(c.argument);
    EXPECT_EQ(input.name, c.name);
    EXPECT_DOUBLE_EQ(input.scale, c.scale);
    EXPECT_DOUBLE_EQ(input.rotation, c.rotation);
    EXPECT_DOUBLE_EQ(input.originX, c.x);
    EXPECT_DOUBLE_EQ(input.originY, c.y);
  }
}

TEST(ConvertPens, PaletteOfTheUsualPlotterPens) {
  EXPECT_EQ(DefaultPenStyle(1).colour, (Rgb{0, 0, 0}));
  EXPECT_EQ(DefaultPenStyle(2).colour, (Rgb{255, 0, 0}));
  EXPECT_EQ(DefaultPenStyle(4).colour, (Rgb{0, 0, 255}));
  EXPECT_EQ(DefaultPenStyle(8).colour, *ParseColour("orange"));
  EXPECT_EQ(DefaultPenStyle(1 + PaletteSize).colour, DefaultPenStyle(1).colour);
  EXPECT_EQ(DefaultPenStyle(3 + 2 * PaletteSize).colour, DefaultPenStyle(3).colour);
  for (int pen = 1; pen <= PaletteSize; ++pen) EXPECT_DOUBLE_EQ(DefaultPenStyle(pen).widthMm, DefaultPenWidthMm);
  // Neighbouring pens are told apart.
  for (int pen = 1; pen < PaletteSize; ++pen) EXPECT_NE(DefaultPenStyle(pen).colour, DefaultPenStyle(pen + 1).colour);
}

TEST(ConvertPens, ColoursByNameAndHex) {
  EXPECT_EQ(ParseColour("#FF8000"), (Rgb{255, 128, 0}));
  EXPECT_EQ(ParseColour("#0f8"), (Rgb{0, 255, 136}));
  EXPECT_EQ(ParseColour("Navy"), (Rgb{0, 0, 128}));
  EXPECT_EQ(ParseColour("gray"), ParseColour("grey"));
  EXPECT_FALSE(ParseColour("#12345"));
  EXPECT_FALSE(ParseColour("#gg0000"));
  EXPECT_FALSE(ParseColour("reddish"));
  EXPECT_FALSE(ParseColour(""));
  EXPECT_EQ(ColourText(Rgb{255, 128, 0}), "#ff8000");
}

TEST(ConvertPens, PenOptions) {
  PenOption pen;
  ASSERT_EQ(ParsePenOption("3=0.7,#102030", pen), "");
  EXPECT_EQ(pen.pen, 3);
  EXPECT_DOUBLE_EQ(*pen.widthMm, 0.7);
  EXPECT_EQ(*pen.colour, (Rgb{0x10, 0x20, 0x30}));
  ASSERT_EQ(ParsePenOption("2=,navy", pen), "");
  EXPECT_FALSE(pen.widthMm);
  EXPECT_EQ(*pen.colour, (Rgb{0, 0, 128}));
  ASSERT_EQ(ParsePenOption("12=1pt", pen), "");
  EXPECT_NEAR(*pen.widthMm, 25.4 / 72, 1e-12);
  EXPECT_FALSE(pen.colour);
  for (const char* wrong : {"3", "0=1,red", "x=1", "3=", "3=,", "3=-1", "3=1,chartreuse-ish", "3=1cm"}) {
    SCOPED_TRACE(wrong);
    EXPECT_NE(ParsePenOption(wrong, pen), "");
  }
}

TEST(ConvertArguments, OutputKindOptionsAndInputs) {
  ConvertOptions o;
  ASSERT_EQ(Parse({"--pen", "2=0.5", "--pen=2=,blue", "a.plt@50", "b.plt", "out.PDF", "--dpi=300",
                   "--paper", "A4", "--landscape", "--margin", "10pt", "--mono", "--page", "2"},
                  o),
            "");
  EXPECT_EQ(o.kind, PictureKind::Pdf);
  EXPECT_EQ(o.output, "out.PDF");
  ASSERT_EQ(o.inputs.size(), 2u);
  EXPECT_DOUBLE_EQ(o.inputs[0].scale, 0.5);
  EXPECT_EQ(o.inputs[1].name, "b.plt");
  EXPECT_DOUBLE_EQ(o.dpi, 300);
  EXPECT_DOUBLE_EQ(o.paperWidthMm, 210);
  EXPECT_TRUE(o.landscape);
  EXPECT_DOUBLE_EQ(LengthInPoints(o.margin, o.dpi), 10);
  EXPECT_TRUE(o.mono);
  EXPECT_EQ(o.page, 2);
  // Two --pen options for one pen add up.
  EXPECT_DOUBLE_EQ(*o.pens.at(2).widthMm, 0.5);
  EXPECT_EQ(*o.pens.at(2).colour, (Rgb{0, 0, 255}));

  ASSERT_EQ(Parse({"-t", "svg", "-", "-"}, o), "");
  EXPECT_EQ(o.kind, PictureKind::Svg);
  EXPECT_EQ(o.inputs[0].name, "-");
  ASSERT_EQ(Parse({"--each", "-t", "png", "-o", "pics", "a.plt", "b.plt"}, o), "");
  EXPECT_EQ(o.inputs.size(), 2u);
  EXPECT_EQ(o.outputFolder, "pics");
  ASSERT_EQ(Parse({"--fit", "200x150mm", "--", "-odd.plt", "x.png"}, o), "");
  EXPECT_EQ(o.inputs[0].name, "-odd.plt");
  EXPECT_NEAR(LengthInPoints(o.fitWidth, 96), 200 * 72 / 25.4, 1e-9);
  EXPECT_EQ(o.fitHeight.unit, LengthUnit::Mm);
}

TEST(ConvertArguments, MistakesAreNamed) {
  struct Case {
    std::vector<std::string> words;
    const char* part;
  };
  const Case cases[] = {
      {{}, "no plot file"},
      {{"a.plt"}, "no output"},
      {{"a.plt", "out.jpg"}, "cannot tell the kind"},
      {{"a.plt", "-"}, "needs the kind"},
      {{"-t", "gif", "a.plt", "o"}, "unknown output kind 'gif'"},
      {{"--fit", "12", "a.plt", "o.png"}, "--fit"},
      {{"--fit", "0x10", "a.plt", "o.png"}, "--fit"},
      {{"--dpi", "fast", "a.plt", "o.png"}, "--dpi"},
      {{"--paper", "napkin", "a.plt", "o.pdf"}, "unknown paper"},
      {{"--pen", "1=red", "a.plt", "o.pdf"}, "--pen"},
      {{"--background", "plaid", "a.plt", "o.pdf"}, "--background"},
      {{"--page", "0", "a.plt", "o.pdf"}, "--page"},
      {{"--frobnicate", "a.plt", "o.pdf"}, "unknown option '--frobnicate'"},
      {{"--mono=yes", "a.plt", "o.pdf"}, "takes no value"},
      {{"a.plt", "o.pdf", "--dpi"}, "needs a value"},
      {{"--each", "a.plt"}, "-t"},
      {{"-o", "dir", "a.plt", "o.pdf"}, "--each"},
      {{"-", "-", "o.pdf"}, "only once"},
      {{"--true-size", "--fit", "1x1in", "a.plt", "o.pdf"}, "exclude"},
      {{"a.plt@1e308", "o.pdf"}, "beyond any page"},
      {{"a.plt@100,0,1e300,0", "o.pdf"}, "beyond any page"},
  };
  for (const Case& c : cases) {
    ConvertOptions o;
    const std::string error = Parse(c.words, o);
    SCOPED_TRACE(error);
    EXPECT_NE(error.find(c.part), std::string::npos);
  }
}

// The default plotter page, P1 (250, 279) to P2 (10250, 7479), and a
// drawing inside it.
DrawingFacts DefaultPageFacts() {
  DrawingFacts facts;
  facts.scaling = {250, 279, 10250, 7479};
  facts.extent = {1000, 1000, 5000, 3000};
  facts.widestPenMm = 0.5;
  return facts;
}

TEST(ConvertLayout, TrueSizeIsThePlotterPageAtFortyUnitsAMillimetre) {
  ConvertOptions o;
  PageLayout layout;
  ASSERT_EQ(LayOutPage(o, PictureKind::Pdf, DefaultPageFacts(), layout), "");
  EXPECT_NEAR(layout.widthPt, 250 * 72 / 25.4, 1e-9);   // 10000 units
  EXPECT_NEAR(layout.heightPt, 180 * 72 / 25.4, 1e-9);  // 7200 units
  EXPECT_NEAR(DeviceX(layout, 250), 0, 1e-9);
  EXPECT_NEAR(DeviceY(layout, 279), layout.heightPt, 1e-9);
  EXPECT_NEAR(DeviceX(layout, 10250), layout.widthPt, 1e-9);
  // A drawing beyond P2 widens the page instead of being cut.
  DrawingFacts wide = DefaultPageFacts();
  wide.extent.maxX = 12250;
  ASSERT_EQ(LayOutPage(o, PictureKind::Pdf, wide, layout), "");
  EXPECT_NEAR(layout.widthPt, (12250 + 10 - 250) * PointsPerUnit, 1e-9);  // half a 0.5 mm pen beyond
  // EPS: whole points, for its bounding box.
  ASSERT_EQ(LayOutPage(o, PictureKind::Eps, wide, layout), "");
  EXPECT_EQ(layout.widthPt, std::ceil((12250 + 10 - 250) * PointsPerUnit));
  // PNG at a dpi: the same page in pixels.
  o.dpiGiven = true;
  o.dpi = 300;
  ASSERT_EQ(LayOutPage(o, PictureKind::Png, DefaultPageFacts(), layout), "");
  EXPECT_EQ(layout.pixelWidth, 2953);  // 250 mm at 300 dpi, rounded
  EXPECT_EQ(layout.pixelHeight, 2126);
}

TEST(ConvertLayout, FitScalesTheInkIntoTheBoxKeepingItsAspect) {
  ConvertOptions o;
  PageLayout layout;
  // Default for PNG: 1600 x 1200 pixels; the ink is 4020 x 2020 units.
  ASSERT_EQ(LayOutPage(o, PictureKind::Png, DefaultPageFacts(), layout), "");
  EXPECT_EQ(layout.pixelWidth, 1600);
  EXPECT_EQ(layout.pixelHeight, 1200);
  EXPECT_NEAR(layout.scale, 1600.0 / 4020, 1e-12);
  EXPECT_NEAR(DeviceX(layout, 990), 0, 1e-9);
  EXPECT_NEAR(DeviceX(layout, 5010), 1600, 1e-9);
  EXPECT_NEAR(DeviceY(layout, 2000), 600, 1e-9);  // the middle of the ink in the middle
  // A margin of 1 inch on a 10 x 10 inch box: 8 inches for a square of ink.
  o.fitGiven = true;
  ASSERT_TRUE(ParseFitSize("10x10in", o.fitWidth, o.fitHeight));
  o.marginGiven = true;
  ASSERT_TRUE(ParseLength("1in", o.margin));
  DrawingFacts square = DefaultPageFacts();
  square.extent = {0, 0, 1000, 1000};
  square.widestPenMm = 0;
  ASSERT_EQ(LayOutPage(o, PictureKind::Svg, square, layout), "");
  EXPECT_NEAR(layout.widthPt, 720, 1e-9);
  EXPECT_NEAR(DeviceX(layout, 0), 72, 1e-9);
  EXPECT_NEAR(DeviceY(layout, 0), 648, 1e-9);
  // A paper, landscape, fits the ink unless true size is asked.
  o = ConvertOptions{};
  o.paperGiven = true;
  ASSERT_TRUE(PaperSize("a4", o.paperWidthMm, o.paperHeightMm));
  o.landscape = true;
  ASSERT_EQ(LayOutPage(o, PictureKind::Pdf, square, layout), "");
  EXPECT_NEAR(layout.widthPt, 297 * 72 / 25.4, 1e-9);
  EXPECT_NEAR(layout.scale * 1000, 210 * 72 / 25.4, 1e-9);
  o.trueSize = true;
  ASSERT_EQ(LayOutPage(o, PictureKind::Pdf, square, layout), "");
  EXPECT_NEAR(layout.scale, PointsPerUnit, 1e-12);
}

TEST(ConvertLayout, ImpossiblePicturesAreRefused) {
  ConvertOptions o;
  PageLayout layout;
  o.dpiGiven = true;
  o.dpi = 10000;
  EXPECT_NE(LayOutPage(o, PictureKind::Png, DefaultPageFacts(), layout), "");
  o = ConvertOptions{};
  o.marginGiven = true;
  ASSERT_TRUE(ParseLength("1000mm", o.margin));
  EXPECT_NE(LayOutPage(o, PictureKind::Svg, DefaultPageFacts(), layout), "");
  // An empty plot still gets a page: the plotter's.
  DrawingFacts empty;
  ASSERT_EQ(LayOutPage(ConvertOptions{}, PictureKind::Pdf, empty, layout), "");
  EXPECT_NEAR(layout.widthPt, 250 * 72 / 25.4, 1e-9);
}

}  // namespace
