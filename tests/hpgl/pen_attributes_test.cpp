// PW, WU, PC, NP and LA: the pen attributes kept in the plotter state, and
// that each instruction leaves the one after it intact.
#include <gtest/gtest.h>

#include <string>

#include "hpgl/pen_attributes.h"
#include "tests/support/recording_sink.h"

namespace {

TEST(PenWidth, WithoutAPenEveryPenTakesTheWidth) {
  RunPlot("SP3;PW0.5;");
  for (int pen : {0, 1, 3, 255}) EXPECT_DOUBLE_EQ(PenWidthMm(pen), 0.5) << pen;
  EXPECT_DOUBLE_EQ(Plotter.selectedPenWidthMm, 0.5);
}

TEST(PenWidth, APenNumberSetsThatPenOnly) {
  RunPlot("SP1;PW2,3;PW.25,1;");
  EXPECT_DOUBLE_EQ(PenWidthMm(3), 2);
  EXPECT_DOUBLE_EQ(PenWidthMm(1), 0.25);
  EXPECT_DOUBLE_EQ(PenWidthMm(2), 0);
  EXPECT_DOUBLE_EQ(Plotter.selectedPenWidthMm, 0.25);
  // SP brings the selected pen's width with it.
  RunPlot("SP3;", false);
  EXPECT_DOUBLE_EQ(Plotter.selectedPenWidthMm, 2);
  EXPECT_EQ(Plotter.selectedPen, 3);
}

TEST(PenWidth, ResetsGiveTheProgramsOwnWidth) {
  // PW without parameters, DF, IN and WU all return to width 0; negative
  // widths are the thinnest line too.
  for (const char* reset : {"PW;", "DF;", "IN;", "WU;", "WU0;", "PW-1;"}) {
    RunPlot(std::string("SP2;PW1.5;") + reset);
    EXPECT_DOUBLE_EQ(PenWidthMm(2), 0) << reset;
    EXPECT_DOUBLE_EQ(Plotter.selectedPenWidthMm, 0) << reset;
  }
}

TEST(PenWidth, RelativeUnitsArePercentOfTheScalingPointDiagonal) {
  // P1-P2 is 5000 plotter units (125 mm) long: 2 % is 2.5 mm.
  RunPlot("IP0,0,3000,4000;WU1;PW2,1;SP1;");
  EXPECT_TRUE(Plotter.widthRelative);
  EXPECT_DOUBLE_EQ(PenWidthMm(1), 2.5);
  EXPECT_DOUBLE_EQ(Plotter.selectedPenWidthMm, 2.5);
  // Back in mm after WU0 (and DF).
  RunPlot("IP0,0,3000,4000;WU1;WU0;PW2,1;");
  EXPECT_DOUBLE_EQ(PenWidthMm(1), 2);
  RunPlot("IP0,0,3000,4000;WU1;DF;PW2,1;");
  EXPECT_DOUBLE_EQ(PenWidthMm(1), 2);
}

TEST(PenColourInstruction, SetsResetsAndRoundsColours) {
  RunPlot("PC2,255,127.5,-3;PC3,300,0,0;");
  PenColour two = PenColourOf(2);
  EXPECT_TRUE(two.given);
  EXPECT_EQ(two.red, 255);
  EXPECT_EQ(two.green, 128);  // halves away from zero
  EXPECT_EQ(two.blue, 0);     // held in 0..255
  EXPECT_EQ(PenColourOf(3).red, 255);
  RunPlot("PC2,0,0,255;PC2;", false);
  EXPECT_FALSE(PenColourOf(2).given);
  RunPlot("PC2,0,0,255;PC3,0,0,255;PC;", false);
  EXPECT_FALSE(PenColourOf(2).given);
  EXPECT_FALSE(PenColourOf(3).given);
  // A colour with values missing is ignored; IN clears every colour.
  RunPlot("PC4,10,20;PC5,1,2,3;IN;");
  EXPECT_FALSE(PenColourOf(4).given);
  EXPECT_FALSE(PenColourOf(5).given);
}

TEST(PenColourInstruction, PensWithoutAColourHaveTheDefaultPalette) {
  RunPlot("");
  struct {
    int pen;
    int red, green, blue;
  } cases[] = {{0, 255, 255, 255}, {1, 0, 0, 0},   {2, 255, 0, 0},   {3, 0, 255, 0}, {4, 255, 255, 0},
               {5, 0, 0, 255},     {6, 255, 0, 255}, {7, 0, 255, 255}, {9, 0, 0, 0}};
  for (auto& c : cases) {
    const PenColour colour = PenColourOf(c.pen);
    EXPECT_FALSE(colour.given);
    EXPECT_EQ(colour.red, c.red) << c.pen;
    EXPECT_EQ(colour.green, c.green) << c.pen;
    EXPECT_EQ(colour.blue, c.blue) << c.pen;
  }
}

TEST(PenColourInstruction, ChangesTheStyleVersionOfTheSelectedPen) {
  RunPlot("SP2;");
  const std::uint32_t before = Plotter.penStyleVersion;
  RunPlot("PC2,0,255,0;", false);
  EXPECT_NE(Plotter.penStyleVersion, before);
  EXPECT_TRUE(SelectedPenColour().given);
  EXPECT_EQ(SelectedPenColour().green, 255);
}

TEST(NumberOfPens, HigherPensWrapOntoThePalette) {
  // With 8 pens, pen 8 is pen 1 and pen 15 is pen 1 again: ((p - 1) mod 7) + 1.
  RunPlot("NP8;PW0.7,1;PC9,1,2,3;");
  EXPECT_DOUBLE_EQ(PenWidthMm(8), 0.7);
  EXPECT_DOUBLE_EQ(PenWidthMm(15), 0.7);
  EXPECT_EQ(PenColourOf(2).blue, 3);
  EXPECT_EQ(PenAttributeSlot(7), 7);
  EXPECT_EQ(PenAttributeSlot(-4), 0);
  // NP; and IN give every pen its own slot again.
  RunPlot("NP8;NP;");
  EXPECT_EQ(PenAttributeSlot(8), 8);
  EXPECT_EQ(PenAttributeSlot(300), (300 - 1) % 255 + 1);
  RunPlot("NP1;");
  EXPECT_EQ(Plotter.penCount, 2);
  EXPECT_EQ(PenAttributeSlot(5), 1);
}

// Each instruction with its parameters, written in the ways files write
// it, is read to its end: the plot after it draws exactly as without it.
TEST(PenAttributeInstructions, LeaveTheNextInstructionIntact) {
  const std::string plot = "PU100,100;PD1000,-50;";
  const std::vector<SinkCall> plain = RunPlot(plot);
  for (const char* instruction :
       {"PW0.35;", "PW0.35,2;", "PW 1 , 2 ;", "PW;", "PW0.5,2", "WU1;", "WU;", "WU0", "PC1,255,0,0;", "PC;",
        "PC 2 , 10 , 20 , 30 ", "NP8;", "NP;", "LA1,4,2,4;", "LA;", "LA1,1,2,2,3,10", "LA 3 , 5.5 ;", "pw.5;",
        "wu1;la1,4;"}) {
    const std::vector<SinkCall> calls = RunPlot(std::string(instruction) + plot);
    ASSERT_EQ(calls.size(), plain.size()) << instruction;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].kind, plain[i].kind) << instruction << " " << i;
      EXPECT_DOUBLE_EQ(calls[i].x, plain[i].x) << instruction << " " << i;
      EXPECT_DOUBLE_EQ(calls[i].y, plain[i].y) << instruction << " " << i;
    }
    EXPECT_TRUE(CapturedConsole.empty()) << instruction << ": " << CapturedConsole;
  }
}

TEST(PenAttributeInstructions, AreTakenWithinARunOfPlotInstructions) {
  // PW and PC right after PA, PR, PU or PD, where the plot instructions are
  // read one after the other.
  RunPlot("SP1;PU0,0;PD10,10;PW2;PR5,5;PC1,1,2,3;PU;PW1,3;PA0,0;");
  EXPECT_DOUBLE_EQ(PenWidthMm(1), 2);
  EXPECT_DOUBLE_EQ(PenWidthMm(3), 1);
  EXPECT_TRUE(PenColourOf(1).given);
  EXPECT_EQ(PenColourOf(1).blue, 3);
  EXPECT_DOUBLE_EQ(AbsoluteX(Plotter.penX), 0);
}

TEST(PenAttributeInstructions, AListEndsAtItsSemicolon) {
  // The number after the semicolon is no parameter of PW: it is a stray
  // digit, skipped with what follows it up to the next letter.
  RunPlot("SP1;PW0.5; 3 PA0,0;");
  EXPECT_DOUBLE_EQ(PenWidthMm(1), 0.5);
  EXPECT_DOUBLE_EQ(PenWidthMm(3), 0.5);
}

TEST(PenAttributeInstructions, MarkTheFileAsHpgl2) {
  for (const char* instruction : {"PW;", "WU;", "PC;", "NP;", "LA;"}) {
    RunPlot("SP1;");
    EXPECT_FALSE(Plotter.hpgl2Seen);
    RunPlot(instruction, false);
    EXPECT_TRUE(Plotter.hpgl2Seen) << instruction;
  }
}

}  // namespace
