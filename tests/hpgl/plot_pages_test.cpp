// The pages of a plot file: PG and the page ejects of a PCL job end a page,
// InterpretFile shows one page and reads the ones before it hidden, and
// CountPlotPages counts them without a trace, and a quick look tells the
// files that cannot end a page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "hpgl/hpgl_output.h"
#include "hpgl/input_reader.h"
#include "hpgl/interpreter.h"
#include "hpgl/numbers.h"
#include "hpgl/plot_pages.h"
#include "hpgl/plotter_state.h"
#include "tests/support/recording_sink.h"

namespace {

struct Segment {
  int x1, y1, x2, y2;
  bool operator==(const Segment&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Segment& s) {
  return out << "(" << s.x1 << "," << s.y1 << ")-(" << s.x2 << "," << s.y2 << ")";
}

std::vector<Segment> Draws(const std::vector<SinkCall>& calls) {
  std::vector<Segment> draws;
  for (const SinkCall& c : calls)
    if (c.kind == SinkDraw)
      draws.push_back({int(RoundHalfAway(c.penX + c.absX - c.x)), int(RoundHalfAway(c.penY + c.absY - c.y)),
                       int(RoundHalfAway(c.absX)), int(RoundHalfAway(c.absY))});
  return draws;
}

// ShownPage is the programs' setting: every test leaves it at 1.
class Pages : public ::testing::Test {
 protected:
  void TearDown() override { ShownPage = 1; }

  std::vector<Segment> DrawsOfPage(int page, const std::string& plot) {
    ShownPage = page;
    auto calls = RunPlot(plot);
    ShownPage = 1;
    return Draws(calls);
  }

  // CountPlotPages on the plot read from memory, from a reset plotter state.
  int Count(const std::string& plot, bool reset = true) {
    SetInputBytes(plot.data(), plot.size());
    if (reset) ResetPlotterState();
    const int pages = CountPlotPages();
    SetInputBytes(nullptr, 0);
    return pages;
  }
};

const std::string Esc = "\x1b";
const std::string ThreePages = "IN;SP1;PU0,0;PD100,0;PG;PD100,100;PG1;PD0,100;";

TEST_F(Pages, EachPageShowsItsOwnDrawing) {
  EXPECT_EQ(DrawsOfPage(1, ThreePages), (std::vector<Segment>{{0, 0, 100, 0}}));
  EXPECT_EQ(DrawsOfPage(2, ThreePages), (std::vector<Segment>{{100, 0, 100, 100}}));
  EXPECT_EQ(DrawsOfPage(3, ThreePages), (std::vector<Segment>{{100, 100, 0, 100}}));
  EXPECT_TRUE(DrawsOfPage(4, ThreePages).empty());
}

TEST_F(Pages, PagesWithNothingDrawnAreNoPages) {
  // PG before any drawing, twice in a row, after moves only, and at the end.
  const std::string plot = "PG;IN;PG;SP1;PU0,0;PD100,0;PG;PG;PU500,500;PG;PU100,0;PD100,100;PG;PG;";
  EXPECT_EQ(DrawsOfPage(1, plot), (std::vector<Segment>{{0, 0, 100, 0}}));
  EXPECT_EQ(DrawsOfPage(2, plot), (std::vector<Segment>{{100, 0, 100, 100}}));
  EXPECT_EQ(Count(plot), 2);
}

TEST_F(Pages, TheShownPageEndsTheInterpretation) {
  // What follows the shown page's PG is not read: its SP is not selected.
  ShownPage = 1;
  RunPlot(ThreePages + "SP4;");
  EXPECT_EQ(SelectedPens, std::vector<int>{1});
}

TEST_F(Pages, SettingsOfHiddenPagesHoldOnTheShownPage) {
  // Page 1 selects pen 2 and scales by 10: page 2 draws a dot (line type
  // 0) at user (10, 20) with pen 2, selected once as it begins.
  const std::string plot = "IN;SP2;IP0,0,10000,10000;SC0,1000,0,1000;PU0,0;PD1,1;PG;LT0;PA10,20;";
  ShownPage = 2;
  auto calls = RunPlot(plot);
  EXPECT_EQ(SelectedPens, std::vector<int>{2});
  // The page starts with a move to where page 1 left the pen.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, SinkMove);
  EXPECT_EQ(RoundHalfAway(calls[0].absX), 10);
  EXPECT_EQ(RoundHalfAway(calls[0].absY), 10);
  EXPECT_EQ(calls[1].kind, SinkPoint);
  EXPECT_EQ(RoundHalfAway(calls[1].absX), 100);
  EXPECT_EQ(RoundHalfAway(calls[1].absY), 200);
}

TEST_F(Pages, HiddenPagesReportNoMalformedNumbers) {
  const std::string plot = "SP1;PA1.2.3,0;PD5,5;PG;PD10,10;";
  ShownPage = 2;
  RunPlot(plot);
  EXPECT_EQ(CapturedConsole, "");
  ShownPage = 1;
  RunPlot(plot);
  EXPECT_EQ(CapturedConsole, "Error code : 4\n");
}

// Everything the interpreter can draw, on page 1: shown as page 1 it draws,
// and when page 2 is shown none of it reaches the sink.
const std::string EveryDrawing =
    "IN;SP1;PA100,100;PD200,200;PR50,0;PU;PD;LT0;PA300,300;LT2;PD900,300;LT;CI50;AA500,500,90;AR50,0,-45;"
    "LBlabel\x03SM*PA700,700;SM;UC2,4,-99,4,0;CP1,1;TL2;XTYT;LT-2;PD1000,1000;UL1,5,5;LT1;PD1200,1000;"
    "PE<=_R_R;RA800,800;RR10,10;EA900,900;ER10,10;WG50,0,90;EW50,90,90;PM0;PD1,1,2,2;PM2;FP;EP;"
    "AT1,1,2,2;RT1,1,2,2;BZ1,1,2,2,3,3;BR1,1,2,2,3,3;";

TEST_F(Pages, NothingOfAHiddenPageReachesTheSink) {
  ShownPage = 1;
  ASSERT_FALSE(RunPlot(EveryDrawing + "PG;").empty());
  ShownPage = 2;
  auto calls = RunPlot(EveryDrawing + "PG;SP3;");
  // Only the move that starts page 2 where page 1 left the pen.
  ASSERT_LE(calls.size(), 1u);
  if (!calls.empty()) {
    EXPECT_EQ(calls[0].kind, SinkMove);
  }
  // Page 2 begins with page 1's pen, then takes its own.
  EXPECT_EQ(SelectedPens, (std::vector<int>{1, 3}));
}

struct CountCase {
  const char* name;
  std::string plot;
  int pages;
};

class PageCounts : public Pages, public ::testing::WithParamInterface<CountCase> {};

TEST_P(PageCounts, CountsThePagesWithADrawing) { EXPECT_EQ(Count(GetParam().plot), GetParam().pages); }

const std::string Job = Esc + "%0BIN;SP1;PU0,0;PD100,100;" + Esc + "%0A";

INSTANTIATE_TEST_SUITE_P(
    Files, PageCounts,
    ::testing::Values(CountCase{"Empty", "", 0}, CountCase{"NothingDrawn", "IN;SP1;PU100,100;", 0},
                      CountCase{"WithoutPg", "IN;SP1;PD100,100;", 1},
                      CountCase{"PgAtTheEnd", "IN;SP1;PD100,100;PG;", 1}, CountCase{"Three", ThreePages, 3},
                      CountCase{"Dot", "SP1;PD;PG;PD;", 2},
                      CountCase{"PclResetBetween", Esc + "E" + Job + Esc + "E" + Job + Esc + "E", 2},
                      CountCase{"PclFormFeed", Esc + "E" + Job + "\f\f" + Job + "\f", 2},
                      CountCase{"PclEject", Esc + "E" + Job + Esc + "&l0H" + Job + Esc + "&l0H" + Esc + "E", 2},
                      CountCase{"PclPartsOnOnePage", Esc + "E" + Job + Job + Esc + "E", 1},
                      CountCase{"PgInsidePcl", Esc + "E" + Esc + "%0BSP1;PD1,1;PG;PD2,2;PG;" + Esc + "E", 2}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(Pages, CountingLeavesNoTrace) {
  // A plot with a malformed number, pass-through, pen selections and a
  // changed state: the count sends, selects, reports and echoes nothing,
  // and the plotter state is the one before.
  const InterpreterVariant saved = Variant;
  Variant = PlainVariant();
  Variant.passThrough = true;
  const std::string path = ::testing::TempDir() + "/pages-echo-" + std::to_string(getpid()) + ".plt";
  CreateTextFile(HpglOutput.file, path);
  HpglOutput.on = true;
  RunPlot("SP3;PU10,20;");
  SinkCalls.clear();
  SelectedPens.clear();
  const PlotterState before = Plotter;
  ::testing::internal::CaptureStdout();
  const int pages = Count("IN;SP1;SC0,10,0,10;PA1.2.3,0;PD5,5;IP;" + Esc + ".(PG;SP2;PD1,1;", false);
  std::fflush(stdout);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  CloseTextFile(HpglOutput.file);
  HpglOutput.on = false;
  Variant = saved;
  std::ifstream in(path, std::ios::binary);
  const std::string echoed(std::istreambuf_iterator<char>(in), {});
  std::remove(path.c_str());
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(echoed, "");
  EXPECT_TRUE(SinkCalls.empty());
  EXPECT_TRUE(SelectedPens.empty());
  EXPECT_EQ(Plotter.penNumber, before.penNumber);
  EXPECT_EQ(Plotter.penX, before.penX);
  EXPECT_EQ(Plotter.penY, before.penY);
  EXPECT_EQ(Plotter.userFactorX, before.userFactorX);
  EXPECT_EQ(Plotter.p2X, before.p2X);
}

TEST_F(Pages, PgAcrossTheBlockBoundary) {
  for (int before = 0; before < 6; ++before) {
    std::string plot = "IN;SP1;PU0,0;PD100,0;";
    plot += BlockEndFiller(plot.size() + before);
    plot += "PG;PD100,100;";
    ASSERT_EQ(DrawsOfPage(2, plot), (std::vector<Segment>{{100, 0, 100, 100}})) << before;
  }
}

// Every plot that CountPlotPages finds more than one page in is one the look
// says may end a page; a plot it says cannot end one is read as one page.
struct PageEndCase {
  const char* label;
  std::string plot;
  bool mayEnd;
};

class PageEnds : public Pages, public ::testing::WithParamInterface<PageEndCase> {};

TEST_P(PageEnds, TheLookFindsEveryPossiblePageEnd) {
  const PageEndCase& c = GetParam();
  SetInputBytes(c.plot.data(), c.plot.size());
  const bool mayEnd = InputMayEndAPage();
  SetInputBytes(nullptr, 0);
  EXPECT_EQ(mayEnd, c.mayEnd);
  if (!mayEnd) {
    EXPECT_LE(Count(c.plot), 1);
  }
}

const std::string Drawing = "IN;SP1;PU0,0;PD100,0,100,100;PU;";

std::string PageEndLabel(const ::testing::TestParamInfo<PageEndCase>& info) { return info.param.label; }

INSTANTIATE_TEST_SUITE_P(
    Plots, PageEnds,
    ::testing::Values(PageEndCase{"NoPageEnd", Drawing + "LBPAGE ONE\x03;SP0;", false},
                      PageEndCase{"Empty", "", false},
                      PageEndCase{"Pg", Drawing + "PG;" + Drawing, true},
                      PageEndCase{"LowerCase", Drawing + "pg;" + Drawing, true},
                      PageEndCase{"MixedCase", Drawing + "pG" + Drawing, true},
                      PageEndCase{"NonLettersBetween", Drawing + "P;1 ,G;" + Drawing, true},
                      PageEndCase{"GAfterAnotherLetter", Drawing + "LBPAGE\x03;" + Drawing, false},
                      PageEndCase{"PclJob", Esc + "E" + Esc + "%0B" + Drawing + Esc + "%0A" + Esc + "E", true},
                      PageEndCase{"DeviceControl", Esc + ".Y" + Drawing + Esc + ".I81;;17:" + Esc + ".Z", false},
                      PageEndCase{"EscapeAnywhere", Drawing + Esc + "E" + Drawing, true},
                      PageEndCase{"DeviceControlAcrossTheBlockEnd",
                                  Drawing + BlockEndFiller(Drawing.size() + 1) + Esc + ".Z", false},
                      PageEndCase{"EscapeAcrossTheBlockEnd",
                                  Drawing + BlockEndFiller(Drawing.size() + 1) + Esc + "E" + Drawing, true},
                      PageEndCase{"EscapeLast", Drawing + Esc, true},
                      // Beyond the first block of a file: the letter before the
                      // G stands in the block before.
                      PageEndCase{"PgAcrossTheBlockEnd",
                                  Drawing + BlockEndFiller(Drawing.size() + 1) + "PG;" + Drawing, true},
                      PageEndCase{"PBeforeTheBlockEnd",
                                  Drawing + BlockEndFiller(Drawing.size() + 2) + "P;G;" + Drawing, true},
                      PageEndCase{"OtherLetterBeforeTheBlockEnd",
                                  Drawing + BlockEndFiller(Drawing.size() + 3) + "PA;;G" + Drawing, false}),
    PageEndLabel);

// A three-page file opened by the composing programs is still counted.
TEST_F(Pages, ThePagesOfAFileThatMayEndOneAreCounted) {
  SetInputBytes(ThreePages.data(), ThreePages.size());
  EXPECT_TRUE(InputMayEndAPage());
  SetInputBytes(nullptr, 0);
  EXPECT_EQ(Count(ThreePages), 3);
}

// A pass that only learns the pens draws no lines through DrawSegment
// (clipped lines, labels, arcs, fills) after the shown page's first mark,
// and selects every pen and reports every malformed number as a
// whole pass does: pens after the page's end, in labels, fills, arcs and
// after a line that lies outside the window, pages shown later.
struct PenPassCase {
  const char* label;
  std::string plot;
  int page;
};

class PenSelections : public Pages, public ::testing::WithParamInterface<PenPassCase> {
 protected:
  void TearDown() override {
    PenSelectionsOnly = false;
    Pages::TearDown();
  }
};

TEST_P(PenSelections, APassThatOnlyLearnsThePensSelectsThemAsAWholePass) {
  const PenPassCase& c = GetParam();
  ShownPage = c.page;
  const std::vector<SinkCall> whole = RunPlot(c.plot);
  const std::vector<int> wholePens = SelectedPens;
  const std::string wholeConsole = CapturedConsole;
  PenSelectionsOnly = true;
  const std::vector<SinkCall> pens = RunPlot(c.plot);
  PenSelectionsOnly = false;
  EXPECT_EQ(SelectedPens, wholePens);
  EXPECT_EQ(CapturedConsole, wholeConsole);
  // Fewer dots and lines reach the sink: the label's strokes and the
  // clipped lines after the page's first mark are left out.
  std::size_t wholeMarks = 0, pensMarks = 0;
  for (const SinkCall& call : whole) wholeMarks += call.kind != SinkMove;
  for (const SinkCall& call : pens) pensMarks += call.kind != SinkMove;
  EXPECT_LT(pensMarks, wholeMarks);
}

std::string PenPassLabel(const ::testing::TestParamInfo<PenPassCase>& info) { return info.param.label; }

INSTANTIATE_TEST_SUITE_P(
    Plots, PenSelections,
    ::testing::Values(
        PenPassCase{"AfterThePageEnd", "IN;SP1;PU0,0;PD100,0,100,100;LBAB\x03;SP2;PD0,0;PG;SP3;PD5,5;", 1},
        PenPassCase{"MalformedNumbers", "IN;SP1;PU0,0;PD100,0;LBAB\x03;PA1.2.3,5;SP2;PD5,5,1.2.3,7;SP4;PG;SP5;", 1},
        PenPassCase{"LabelsArcsAndFills",
                    "IN;SP1;PU0,0;PD100,0;LBA;SP2\x03;SP3;CI50;SP4;RA200,200;SP5;AA0,0,90;SP6;PU;PD500,500;", 1},
        PenPassCase{"OutsideTheWindow",
                    "IN;IW0,0,1000,1000;SP1;PU0,0;PD100,0;PU500,500;PD6000,6000;SP2;PD0,0;PG;SP3;", 1},
        PenPassCase{"AHiddenPageEndsOutsideTheWindow",
                    "IN;IW0,0,1000,1000;SP1;PU0,0;PD100,0,5000,5000;PG;SP2;PD;PU50,50;PD60,60,70,70;LBAB\x03;SP3;PG;"
                    "SP4;PD1,1;",
                    2},
        PenPassCase{"ALaterPage", "IN;SP1;PU0,0;PD100,0;PG;SP2;PD0,0;PD100,100;LBAB\x03;SP3;PG;SP4;PD1,1;", 2},
        PenPassCase{"NothingBeforeAPageEnd", "IN;SP1;PG;PU0,0;SP2;PD100,0,100,100;LBAB\x03;SP3;PG;SP4;", 1},
        // Solid and dashed lines inside the window, which the pen motion
        // sends without DrawSegment's clipping in a whole pass.
        PenPassCase{"LinesInsideTheWindow", "IN;SP1;PU;PA0,0;PD;PA100,0;PD;PA100,100;SP2;PD;PA0,100;PG;SP3;", 1},
        PenPassCase{"DashedLinesInsideTheWindow", "IN;SP1;LT2;PU0,0;PD3000,0,3000,3000;SP2;PD0,3000;SP3;", 1}),
    PenPassLabel);

}  // namespace
