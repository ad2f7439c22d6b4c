// HP-GL/2 inside a PCL job: the PCL around and between the HP-GL/2 parts is
// skipped, never read as instructions, and the job's page is the plot's
// frame. CO comments are skipped with their text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hpgl/hpgl_output.h"
#include "hpgl/input_reader.h"
#include "hpgl/interpreter.h"
#include "hpgl/numbers.h"
#include "hpgl/plotter_state.h"
#include "tests/support/recording_sink.h"

namespace {

// The draws of a run as absolute segments, rounded to plotter units.
struct Segment {
  int x1, y1, x2, y2;
  bool operator==(const Segment&) const = default;
};

std::vector<Segment> Draws(const std::vector<SinkCall>& calls) {
  std::vector<Segment> draws;
  for (const SinkCall& c : calls)
    if (c.kind == SinkDraw)
      draws.push_back({int(RoundHalfAway(c.penX + c.absX - c.x)), int(RoundHalfAway(c.penY + c.absY - c.y)),
                       int(RoundHalfAway(c.absX)), int(RoundHalfAway(c.absY))});
  return draws;
}

std::ostream& operator<<(std::ostream& out, const Segment& s) {
  return out << "(" << s.x1 << "," << s.y1 << ")-(" << s.x2 << "," << s.y2 << ")";
}

const std::string Esc = "\x1b";
// One HP-GL/2 part that draws the segment (100, 200)-(300, 400).
const std::string Part = Esc + "%0BIN;SP1;PU100,200;PD300,400;" + Esc + "%0A";
const std::vector<Segment> PartDraws = {{100, 200, 300, 400}};

// What a wrong reading of the PCL would draw: the text and data below hold
// pen-down instructions with points far from the part's segment.
const std::string Decoy = "PD7000,7000;";

struct JobCase {
  const char* name;
  std::string file;
  std::vector<Segment> draws;
};

class PclJobs : public ::testing::TestWithParam<JobCase> {};

TEST_P(PclJobs, OnlyTheHpgl2PartsDraw) {
  auto calls = RunPlot(GetParam().file);
  EXPECT_EQ(Draws(calls), GetParam().draws);
  EXPECT_EQ(CapturedConsole, "");
}

std::string Raster(const std::string& row) {
  return Esc + "*r1A" + Esc + "*b" + std::to_string(row.size()) + "W" + row + Esc + "*rB";
}

INSTANTIATE_TEST_SUITE_P(
    Wrapped, PclJobs,
    ::testing::Values(
        JobCase{"Reset", Esc + "E" + Part + Esc + "E", PartDraws},
        JobCase{"EnterAtOnce", Esc + "%0BIN;SP1;PU100,200;PD300,400;", PartDraws},
        JobCase{"EnterTwice", Esc + "E" + Esc + "%0B" + Part, PartDraws},
        JobCase{"TextBefore", Esc + "E" + Decoy + "\r\n" + Part, PartDraws},
        JobCase{"PageSetUp", Esc + "E" + Esc + "&l1X" + Esc + "&l1o0E\n" + Esc + "*p0x0Y" + Part + Esc + "E",
                PartDraws},
        JobCase{"RasterBefore", Esc + "E" + Raster(Decoy) + Raster("\x1b%0B" + Decoy) + Part, PartDraws},
        JobCase{"RasterPlaneAndRow", Esc + "E" + Esc + "*b12v12W" + Decoy + Decoy + Part, PartDraws},
        JobCase{"FontAndText", Esc + "E" + Esc + ")s12W" + Decoy + Esc + "(s12W" + Decoy + Esc + "&p12X" + Decoy +
                                   Esc + "(8U" + Esc + "(s1p10v0s3b4148T" + Part,
                PartDraws},
        JobCase{"Pjl", Esc + "%-12345X@PJL JOB NAME=\"PD7000,7000;\"\r\n@PJL ENTER LANGUAGE=PCL\r\n" + Esc + "E" +
                           Part + Esc + "E" + Esc + "%-12345X@PJL EOJ\r\n" + Esc + "%-12345X",
                PartDraws},
        JobCase{"PjlEntersHpgl2", Esc + "%-12345X@PJL ENTER LANGUAGE = HPGL2\r\nIN;SP1;PU100,200;PD300,400;" + Esc +
                                      "%-12345X" + Decoy,
                PartDraws},
        JobCase{"UniversalExitLeavesHpgl2", Esc + "E" + Esc + "%0BSP1;PU100,200;PD300,400;" + Esc + "%-12345X" + Decoy,
                PartDraws},
        JobCase{"ResetLeavesHpgl2", Esc + "E" + Esc + "%0BSP1;PU100,200;PD300,400;" + Esc + "E" + Decoy, PartDraws},
        JobCase{"EscapeInsideHpgl2", Esc + "E" + Esc + "%0BSP1;PU100,200;" + Esc + "*b12W" + Decoy + "PD300,400;" +
                                         Esc + "&l0O;PD500,400;",
                {{100, 200, 300, 400}, {300, 400, 500, 400}}},
        // The second part goes on from the first: the pen, P1 and P2 carry over.
        JobCase{"TwoParts", Esc + "E" + Part + Decoy + Esc + "%1BPD500,400;" + Esc + "%0A" + Esc + "E",
                {{100, 200, 300, 400}, {300, 400, 500, 400}}},
        // A reset ends the page (the next one is a page of its own).
        JobCase{"TwoJobs", Esc + "E" + Part + Esc + "E" + Decoy + Esc + "%0BPD50,60;", PartDraws},
        // Inside a PCL job ESC . is still device control, up to its colon.
        JobCase{"DeviceControl", Esc + "E" + Esc + "%0BSP1;PU100,200;" + Esc + ".I81;PD7000,7000;17:PD300,400;",
                PartDraws},
        // Malformed and cut sequences end without swallowing the part.
        JobCase{"StrayBytes", Esc + "E" + Esc + "\x01" + Esc + "&l1\x02" + Esc + "*" + Part, PartDraws},
        JobCase{"CutRaster", Esc + "E" + Part + Esc + "*b100W" + Decoy, PartDraws},
        JobCase{"CutEscape", Esc + "E" + Part + Esc + "*b1", PartDraws},
        JobCase{"HugeTransfer", Esc + "E" + Part + Esc + "*b99999999999999999999W" + Decoy, PartDraws}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(PclJob, ThePenIsPenOneUntilAnSp) {
  auto calls = RunPlot(Esc + "E" + Esc + "%0BIN;PU100,200;PD300,400;SP2;PD500,400;");
  EXPECT_EQ(SelectedPens, (std::vector<int>{1, 2}));
  EXPECT_EQ(Draws(calls).size(), 2u);
}

TEST(PclJob, PlainHpglKeepsItsPenAndDeviceControl) {
  // Not a PCL job: ESC takes two characters, "%0", and the B that follows is
  // an unknown instruction that takes the PD with it.
  RunPlot("SP3;");
  auto calls = RunPlot("PU100,200;" + Esc + "%0BPD300,400;", false);
  EXPECT_TRUE(Draws(calls).empty());
  EXPECT_TRUE(SelectedPens.empty());
  // A file that begins with ESC . is plain HP-GL too.
  calls = RunPlot(Esc + ".(" + "SP1;PU100,200;PD300,400;");
  EXPECT_EQ(Draws(calls), PartDraws);
}

TEST(PclJob, PclIsNotEchoedIntoTheHpglOutput) {
  // The transformed HP-GL output stays an HP-GL file: IN, DF, IP and
  // device control go there as from any plot, the PCL around them does not.
  const InterpreterVariant saved = Variant;
  Variant = PlainVariant();
  Variant.passThrough = true;
  const std::string path = ::testing::TempDir() + "/pcl-echo-" + std::to_string(getpid()) + ".plt";
  CreateTextFile(HpglOutput.file, path);
  HpglOutput.on = true;
  RunPlot(Esc + "E" + Esc + "&l1O" + Esc + "%0BIN;IP;" + Esc + ".(" + Esc + "*c100X" + Esc + "%0A" + Esc + "E");
  CloseTextFile(HpglOutput.file);
  HpglOutput.on = false;
  Variant = saved;
  std::ifstream in(path, std::ios::binary);
  const std::string echoed(std::istreambuf_iterator<char>(in), {});
  std::remove(path.c_str());
  EXPECT_EQ(echoed, "IN;IP0,0,10770,7620;" + Esc + ".(");
}

struct FrameCase {
  const char* name;
  std::string setUp;    // PCL before the HP-GL/2 part
  int width, height;    // the picture frame, plotter units
};

class PclFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(PclFrames, InPutsP1AndP2OnTheFrameCorners) {
  const FrameCase& c = GetParam();
  // IN sets them, and so do IP and IW without parameters.
  RunPlot(Esc + "E" + c.setUp + Esc + "%0BIN;IP1,2,3,4;IW10,10,20,20;IP;IW;");
  EXPECT_EQ(Plotter.p1X, 0);
  EXPECT_EQ(Plotter.p1Y, 0);
  EXPECT_EQ(Plotter.p2X, c.width);
  EXPECT_EQ(Plotter.p2Y, c.height);
  // The window is the frame.
  EXPECT_EQ(Plotter.windowXMin, 0);
  EXPECT_EQ(Plotter.windowYMin, 0);
  EXPECT_EQ(Plotter.windowXMax, c.width);
  EXPECT_EQ(Plotter.windowYMax, c.height);
}

// Letter: 8.5 x 11 in, logical page 8 in wide in portrait and 10.6 in in
// landscape; the default frame is an inch shorter than the logical page.
// A4: 2480 x 3507 dots, logical page 2338 dots wide in portrait and 3389 in
// landscape. 1016 plotter units an inch, 720 decipoints.
INSTANTIATE_TEST_SUITE_P(
    Pages, PclFrames,
    ::testing::Values(FrameCase{"LetterPortrait", "", 8128, 10160},
                      FrameCase{"LetterLandscape", Esc + "&l1O", 10770, 7620},
                      FrameCase{"ReverseLandscape", Esc + "&l3O", 10770, 7620},
                      FrameCase{"A4Portrait", Esc + "&l26A", 7918, 10861},
                      FrameCase{"A4Landscape", Esc + "&l26a1O", 11477, 7383},
                      FrameCase{"SizeInDecipoints", Esc + "*c7200x5400Y", 10160, 7620},
                      FrameCase{"OrientationDefaultsTheFrame", Esc + "*c7200x5400Y" + Esc + "&l1O", 10770, 7620},
                      FrameCase{"UnknownPageSizeIsIgnored", Esc + "&l26A" + Esc + "&l999A", 7918, 10861}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(PclJob, AFrameChangeBetweenPartsMovesP1AndP2) {
  RunPlot(Esc + "E" + Part + Esc + "&l1O" + Esc + "%0B");
  EXPECT_EQ(Plotter.p2X, 10770);
  EXPECT_EQ(Plotter.p2Y, 7620);
}

TEST(PclJob, DrawsOverTheWholePortraitFrame) {
  // Above the plotter page's 7650 but inside the portrait frame.
  auto calls = RunPlot(Esc + "E" + Esc + "%0BIN;SP1;PU100,9000;PD8000,10000;");
  EXPECT_EQ(Draws(calls), (std::vector<Segment>{{100, 9000, 8000, 10000}}));
}

TEST(PclJob, AFileAfterAPclJobHasThePlotterPageAgain) {
  RunPlot(Esc + "E" + Esc + "%0BIN;");
  RunPlot("IN;", false);
  EXPECT_EQ(Plotter.p2X, 10250);
  EXPECT_EQ(Plotter.windowXMax, 10300);
}

// A PCL sequence or its data across the reader's block boundary, at every
// distance from it.
TEST(PclJob, SequencesAndDataAcrossTheBlockBoundary) {
  const std::string data = "PD7000,7000;" + Esc + "%0B";
  const std::string tail = Esc + "*b" + std::to_string(data.size()) + "W" + data + Part;
  for (int before = 0; before < 40; ++before) {
    std::string file = Esc + "E";
    file += BlockEndFiller(file.size() + before);
    auto calls = RunPlot(file + tail);
    ASSERT_EQ(Draws(calls), PartDraws) << before;
  }
}

TEST(PclJob, TransferCutByTheBlockBoundaryAndTheEnd) {
  // The transfer announces more bytes than the file holds past a block.
  std::string file = Esc + "E" + Part + Esc + "*b20000W" + std::string(InputBlockSize, 'P') + Decoy;
  auto calls = RunPlot(file);
  EXPECT_EQ(Draws(calls), PartDraws);
}

struct CommentCase {
  const char* name;
  std::string plot;
  std::vector<Segment> draws;
};

class Comments : public ::testing::TestWithParam<CommentCase> {};

TEST_P(Comments, TheQuotedTextIsNoInstruction) {
  auto calls = RunPlot("IN;SP1;PU100,200;" + GetParam().plot);
  EXPECT_EQ(Draws(calls), GetParam().draws);
  EXPECT_EQ(CapturedConsole, "");
}

INSTANTIATE_TEST_SUITE_P(
    Co, Comments,
    ::testing::Values(CommentCase{"Quoted", "CO\"PD7000,7000; 1.2.3\";PD300,400;", PartDraws},
                      CommentCase{"Blanks", "co \"PD7000,7000;\"PD300,400;", PartDraws},
                      CommentCase{"LineAfter", "CO\"PD7000,7000;\";\r\nPD300,400;", PartDraws},
                      CommentCase{"WithoutText", "CO;PD300,400;", PartDraws},
                      CommentCase{"NextInstructionAtOnce", "COPD300,400;", PartDraws},
                      CommentCase{"Unterminated", "PD300,400;CO\"PD7000,7000;", PartDraws}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
