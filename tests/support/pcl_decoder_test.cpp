// The PCL raster decoder on hand-built DeskJet and LaserJet streams, its
// errors on malformed input, and the plotted-coverage check.
#include "tests/support/pcl_decoder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>

#include "tests/support/vector_coverage.h"

namespace {

// ESC followed by the characters of one sequence.
std::string Esc(std::string_view sequence) { return "\x1b" + std::string(sequence); }

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// The DeskJet's settings before its first row: 300 dpi, three planes,
// 2280 dots, run-length rows.
std::string DeskJetSettings() { return Esc("*t300R") + Esc("*r3U") + Esc("*r2280S") + Esc("*b1M"); }

const std::string BlankPlane = Bytes({255, 255, 28, 255});  // 256 + 29 bytes of 255: no ink

std::string PlaneTransfer(const std::string& encoded, bool last) {
  return Esc("*b" + std::to_string(encoded.size()) + (last ? "W" : "V")) + encoded;
}

std::string DeskJetRow(const std::string& cyan, const std::string& magenta, const std::string& yellow) {
  return PlaneTransfer(cyan, false) + PlaneTransfer(magenta, false) + PlaneTransfer(yellow, true);
}

bool HasErrorContaining(const PclPage& page, std::string_view text) {
  for (const PclError& e : page.errors)
    if (e.message.find(text) != std::string::npos) return true;
  return false;
}

// ---- DeskJet rows ----

TEST(PclDecoderDeskJetRows, BlankRowInksNothingAndMovesDownOneRow) {
  PclPage page = DecodePcl(DeskJetSettings() + Esc("*r1A") + DeskJetRow(BlankPlane, BlankPlane, BlankPlane) +
                           DeskJetRow(BlankPlane, BlankPlane, BlankPlane) + Esc("*rB"));
  ASSERT_TRUE(page.errors.empty()) << DescribePclErrors(page);
  for (PclInk ink : {PclInk::Black, PclInk::Cyan, PclInk::Magenta, PclInk::Yellow})
    EXPECT_EQ(CountPclDots(page, ink), 0u);
  ASSERT_EQ(page.log.rasterRows.size(), 2u);
  EXPECT_EQ(page.log.rasterRows[0].row, 0);
  EXPECT_EQ(page.log.rasterRows[1].row, 1);
  for (const PclRasterRow& r : page.log.rasterRows) {
    EXPECT_EQ(r.planesSent, 3);
    EXPECT_EQ(r.sentBytes, (std::array<size_t, 3>{4, 4, 4}));
    EXPECT_EQ(r.rowBytes, (std::array<size_t, 3>{285, 285, 285}));
  }
  EXPECT_EQ(page.log.planeTransfers, (std::array<size_t, 3>{2, 2, 2}));
  EXPECT_EQ(page.log.shortPlaneRows, 0u);
  EXPECT_EQ(page.cursorRow, 2);
}

// A transmitted 0 is ink: a cyan plane of all zero bytes inks the whole row
// in cyan, and only columns 0..2279.
TEST(PclDecoderDeskJetRows, ZeroBytesAreInkAcrossTheRasterWidth) {
  PclPage page = DecodePcl(DeskJetSettings() + Esc("*p7Y") + Esc("*r1A") +
                           DeskJetRow(Bytes({255, 0, 28, 0}), BlankPlane, BlankPlane) + Esc("*rB"));
  ASSERT_TRUE(page.errors.empty()) << DescribePclErrors(page);
  EXPECT_EQ(CountPclDots(page, PclInk::Cyan), 2280u);
  EXPECT_TRUE(PclDotAt(page, PclInk::Cyan, 7, 0));
  EXPECT_TRUE(PclDotAt(page, PclInk::Cyan, 7, 2279));
  EXPECT_FALSE(PclDotAt(page, PclInk::Cyan, 7, 2280));
  EXPECT_FALSE(PclDotAt(page, PclInk::Cyan, 8, 0));
  EXPECT_EQ(CountPclDots(page, PclInk::Magenta), 0u);
  EXPECT_EQ(CountPclDots(page, PclInk::Yellow), 0u);
}

// One cyan dot at column 9 (byte 1, bit 6): the complemented plane is 255,
// 191 and 283 more bytes of 255, coded as (0,255) (0,191) (255,255) (26,255).
// The same dot in magenta only, then in yellow only, picks the plane order.
TEST(PclDecoderDeskJetRows, EachPlaneIsTheComplementOfItsInk) {
  const std::string oneDot = Bytes({0, 255, 0, 191, 255, 255, 26, 255});
  PclPage page = DecodePcl(DeskJetSettings() + Esc("*r1A") + DeskJetRow(oneDot, BlankPlane, BlankPlane) +
                           DeskJetRow(BlankPlane, oneDot, BlankPlane) + DeskJetRow(BlankPlane, BlankPlane, oneDot) +
                           Esc("*rB"));
  ASSERT_TRUE(page.errors.empty()) << DescribePclErrors(page);
  EXPECT_EQ(ListPclDots(page, PclInk::Cyan), (std::vector<PclDot>{{0, 9}}));
  EXPECT_EQ(ListPclDots(page, PclInk::Magenta), (std::vector<PclDot>{{1, 9}}));
  EXPECT_EQ(ListPclDots(page, PclInk::Yellow), (std::vector<PclDot>{{2, 9}}));
  EXPECT_EQ(CountPclDots(page, PclInk::Black), 0u);
}

// 285 bytes alternating 0x55, 0xAA: no two neighbours equal, so 285 pairs
// (*b570V). Ink is the complement: 0xAA in even bytes, 0x55 in odd ones.
TEST(PclDecoderDeskJetRows, RowOfAllDifferentBytesIs570Bytes) {
  std::string encoded;
  for (int i = 0; i < 285; ++i) encoded += Bytes({0, i % 2 ? 0xAA : 0x55});
  ASSERT_EQ(encoded.size(), 570u);
  PclPage page = DecodePcl(DeskJetSettings() + Esc("*p0x40Y") + Esc("*r1A") +
                           DeskJetRow(encoded, BlankPlane, BlankPlane) + Esc("*rB"));
  ASSERT_TRUE(page.errors.empty()) << DescribePclErrors(page);
  EXPECT_EQ(page.log.sequences[6], "*b570V");
  EXPECT_EQ(CountPclDots(page, PclInk::Cyan), 285u * 4);
  for (int col = 0; col < 2280; ++col) {
    bool evenByte = (col / 8) % 2 == 0;
    bool expected = evenByte ? col % 2 == 0 : col % 2 == 1;
    ASSERT_EQ(PclDotAt(page, PclInk::Cyan, 40, col), expected) << col;
  }
}

// The raster width bounds the ink: bits past the width in the last byte are
// not dots, even though a 0 bit would otherwise be ink.
TEST(PclDecoderDeskJetRows, WidthNotAMultipleOfEightMasksTheLastByte) {
  std::string settings = Esc("*t300R") + Esc("*r3U") + Esc("*r10S") + Esc("*b1M");
  std::string twoZeros = Bytes({1, 0});
  std::string blank = Bytes({1, 255});
  PclPage page = DecodePcl(settings + Esc("*r1A") + DeskJetRow(twoZeros, blank, blank) + Esc("*rB"));
  ASSERT_TRUE(page.errors.empty()) << DescribePclErrors(page);
  EXPECT_EQ(CountPclDots(page, PclInk::Cyan), 10u);
  EXPECT_TRUE(PclDotAt(page, PclInk::Cyan, 0, 9));
  EXPECT_FALSE(PclDotAt(page, PclInk::Cyan, 0, 10));
}

// The DeskJet job start of an absolute job with origin (2, 3) cm and plot
// minima (800, 1200): the cursor goes to the origin and back by the minima,
// so the raster starts at page dot (0, 0).
TEST(PclDecoderDeskJetRows, AbsoluteJobStartPlacesTheRasterAtThePageOrigin) {
  std::string stream = Esc("E") + Esc("&l0O") + Esc("&l1X") + Esc("&l1H") + DeskJetSettings() +
                       Esc("*p354x236Y") + Esc("*p-354x-236Y") + Esc("&l0E") + Esc("&a1L") + Esc("*r1A") +
                       DeskJetRow(Bytes({0, 127, 255, 255, 27, 255}), BlankPlane, BlankPlane) + Esc("*rB") +
                       Esc("*b0M") + "\f" + Esc("E");
  PclPage page = DecodePcl(stream, {.strict = true});
  ASSERT_TRUE(page.errors.empty()) << DescribePclErrors(page);
  std::vector<std::string> expected = {"E",   "&l0O",       "&l1X",         "&l1H", "*t300R", "*r3U",
                                       "*r2280S", "*b1M",   "*p354x236Y",   "*p-354x-236Y", "&l0E", "&a1L",
                                       "*r1A", "*b6V",      "*b4V",         "*b4W", "*rB",    "*b0M",
                                       "FF",  "E"};
  EXPECT_EQ(page.log.sequences, expected);
  EXPECT_EQ(ListPclDots(page, PclInk::Cyan), (std::vector<PclDot>{{0, 0}}));
  EXPECT_EQ(page.log.resets, 2);
  EXPECT_EQ(page.log.formFeeds, 1);
  EXPECT_EQ(page.log.rasterStarts, 1);
  EXPECT_EQ(page.log.rasterEnds, 1);
  EXPECT_EQ(page.log.implicitEnds, 0);
  EXPECT_EQ(page.log.rowsAfterFormFeed, 0u);
}

// ---- Run-length and plain rows in monochrome ----

TEST(PclDecoderRowCoding, RunLengthPairsRepeatOneTo256Times) {
  struct Case {
    std::string encoded;
    size_t rowBytes;
    size_t dots;
    int lastDotColumn;
  } cases[] = {
      {Bytes({0, 0x80}), 1, 1, 0},                     // count 0: one copy
      {Bytes({255, 0x80}), 256, 256, 8 * 255},         // 256 equal bytes are one pair
      {Bytes({255, 0x80, 0, 0x80}), 257, 257, 8 * 256},  // 257: (255, v) and (0, v)
      {Bytes({2, 0x00, 0, 0x01}), 4, 1, 31},           // a run of blank bytes, then bit 0 of byte 3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rowBytes);
    PclPage page = DecodePcl(Esc("*t300R") + Esc("*b1M") + Esc("*r1A") +
                             Esc("*b" + std::to_string(c.encoded.size()) + "W") + c.encoded);
    ASSERT_TRUE(page.errors.empty()) << DescribePclErrors(page);
    ASSERT_EQ(page.log.rasterRows.size(), 1u);
    EXPECT_EQ(page.log.rasterRows[0].rowBytes[0], c.rowBytes);
    std::vector<PclDot> dots = ListPclDots(page, PclInk::Black);
    ASSERT_FALSE(dots.empty());
    EXPECT_EQ(dots.back(), (PclDot{0, c.lastDotColumn}));
    EXPECT_EQ(dots.size(), c.dots);
  }
}

// Mode 0 sends the row as it is; the left margin need not be a whole byte.
TEST(PclDecoderRowCoding, PlainRowAtAnyLeftMargin) {
  struct Case {
    int margin;
    std::vector<PclDot> dots;
  } cases[] = {
      {0, {{0, 0}, {0, 15}}},
      {3, {{0, 3}, {0, 18}}},
      {13, {{0, 13}, {0, 28}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.margin);
    PclPage page = DecodePcl(Esc("*t300R") + Esc("*p0y" + std::to_string(c.margin) + "X") + Esc("*r1A") +
                             Esc("*b2W") + Bytes({0x80, 0x01}));
    ASSERT_TRUE(page.errors.empty()) << DescribePclErrors(page);
    EXPECT_EQ(ListPclDots(page, PclInk::Black), c.dots);
  }
}

// Lower-case terminators chain parameters, transfers included.
TEST(PclDecoderRowCoding, ChainedTransfersInOneSequence) {
  std::string blank = Bytes({0, 255});
  std::string stream = Esc("*t300R") + Esc("*r3U") + Esc("*r8S") + Esc("*b1M") + Esc("*r1A") + Esc("*b2v") +
                       Bytes({0, 0x7F}) + "2v" + blank + "2W" + blank;
  PclPage page = DecodePcl(stream);
  ASSERT_TRUE(page.errors.empty()) << DescribePclErrors(page);
  EXPECT_EQ(page.log.sequences.back(), "*b2v2v2W");
  EXPECT_EQ(ListPclDots(page, PclInk::Cyan), (std::vector<PclDot>{{0, 0}}));
}

// ---- The cursor ----

TEST(PclDecoderCursor, AbsoluteAndRelativeMoves) {
  struct Case {
    const char* moves;  // one or more sequences without their ESC, separated by '|'
    int startRow, startCol;
    int row, col;
  } cases[] = {
      {"*p354x236Y", 0, 0, 236, 354},
      {"*p354x236Y|*p-354x-236Y", 0, 0, 0, 0},
      {"*p500y0X", 7, 9, 500, 0},
      {"*p1500y96X", 0, 0, 1500, 96},
      {"*p-3X", 100, 50, 100, 47},
      {"*p+12Y", 5, 5, 17, 5},
      {"*p-1y+240X", 10, 0, 9, 240},
      {"*p12.0Y|*p+1.5X", 0, 3, 12, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moves);
    std::string stream;
    std::string moves = c.moves;
    for (size_t start = 0; start <= moves.size();) {
      size_t bar = moves.find('|', start);
      if (bar == std::string::npos) bar = moves.size();
      stream += Esc(moves.substr(start, bar - start));
      start = bar + 1;
    }
    PclPage page = DecodePcl(stream, {.startRow = c.startRow, .startColumn = c.startCol});
    ASSERT_TRUE(page.errors.empty()) << DescribePclErrors(page);
    EXPECT_EQ(page.cursorRow, c.row);
    EXPECT_EQ(page.cursorColumn, c.col);
  }
}

// ---- LaserJet transfers ----

std::string LaserJetAbsoluteStart() {
  return Esc("E") + Esc("&l0O") + Esc("&l1X") + Esc("&l1H") + Esc("*t300R") + Esc("&l0E") + Esc("&a1L");
}

std::string LaserJetAbsoluteEnd() { return Esc("*rB") + "\f" + Esc("E"); }

TEST(PclDecoderLaserJetTransfers, OneByteTransferAtColumn2272) {
  PclPage page = DecodePcl(LaserJetAbsoluteStart() + Esc("*p500y2272X") + Esc("*r1A") + Esc("*b1W") +
                               Bytes({0x01}) + LaserJetAbsoluteEnd(),
                           {.strict = true});
  ASSERT_TRUE(page.errors.empty()) << DescribePclErrors(page);
  EXPECT_EQ(ListPclDots(page, PclInk::Black), (std::vector<PclDot>{{500, 2279}}));
  ASSERT_EQ(page.log.rasterRows.size(), 1u);
  EXPECT_EQ(page.log.rasterRows[0].leftColumn, 2272);
  EXPECT_EQ(page.log.rasterRows[0].sentBytes[0], 1u);
}

// A transfer moves the cursor one row down at the same left margin, so the
// row below needs no positioning; after *rB a new position and *r1A start
// the raster again at the cursor.
TEST(PclDecoderLaserJetTransfers, RowsFollowTheCursorAndRestartAtIt) {
  std::string stream = LaserJetAbsoluteStart() + Esc("*p500y0X") + Esc("*r1A") + Esc("*b3W") +
                       Bytes({0xFF, 0x00, 0x81}) + Esc("*b1W") + Bytes({0x80}) + Esc("*rB") + Esc("*p1500y96X") +
                       Esc("*r1A") + Esc("*b1W") + Bytes({0x80}) + Esc("*rB") + Esc("*p1500y336X") + Esc("*r1A") +
                       Esc("*b1W") + Bytes({0x01}) + LaserJetAbsoluteEnd();
  PclPage page = DecodePcl(stream, {.strict = true});
  ASSERT_TRUE(page.errors.empty()) << DescribePclErrors(page);
  std::vector<PclDot> expected = {{500, 0},  {500, 1},  {500, 2},  {500, 3},    {500, 4},   {500, 5},
                                  {500, 6},  {500, 7},  {500, 16}, {500, 23},   {501, 0},   {1500, 96},
                                  {1500, 343}};
  EXPECT_EQ(ListPclDots(page, PclInk::Black), expected);
  EXPECT_EQ(page.log.rasterStarts, 3);
  EXPECT_EQ(page.log.rasterEnds, 3);
  EXPECT_EQ(page.log.implicitStarts, 0);
  EXPECT_EQ(page.log.implicitEnds, 0);
}

// Relative mode: the stream starts where the printer's cursor stands, here
// taken as (200, 80); a run 3 dots left of it, then one on the same row
// further right (one row back up).
TEST(PclDecoderLaserJetTransfers, RelativePositioningFromTheStartingCursor) {
  std::string stream = Esc("*t300R") + Esc("*p-3X") + Esc("*r1A") + Esc("*b1W") + Bytes({0xC0}) + Esc("*rB") +
                       Esc("*p-1y+240X") + Esc("*r1A") + Esc("*b1W") + Bytes({0x80}) + Esc("*rB");
  PclPage page = DecodePcl(stream, {.strict = true, .startRow = 200, .startColumn = 80});
  ASSERT_TRUE(page.errors.empty()) << DescribePclErrors(page);
  EXPECT_EQ(ListPclDots(page, PclInk::Black), (std::vector<PclDot>{{200, 77}, {200, 78}, {200, 317}}));
  EXPECT_EQ(page.log.resets, 0);
  EXPECT_EQ(page.log.formFeeds, 0);
}

// Printer rules a faulty stream may lean on: a move without *rB ends the
// raster implicitly, and a transfer without *r1A starts it again at the old
// left margin, not at the cursor. Both show in the log.
TEST(PclDecoderLaserJetTransfers, ImplicitEndAndStartAreLogged) {
  std::string stream = Esc("*t300R") + Esc("*p10y50X") + Esc("*r1A") + Esc("*b1W") + Bytes({0x80}) +
                       Esc("*p20y90X") + Esc("*b1W") + Bytes({0x80});
  PclPage page = DecodePcl(stream);
  ASSERT_TRUE(page.errors.empty()) << DescribePclErrors(page);
  EXPECT_EQ(ListPclDots(page, PclInk::Black), (std::vector<PclDot>{{10, 50}, {20, 50}}));
  EXPECT_EQ(page.log.implicitEnds, 1);
  EXPECT_EQ(page.log.implicitStarts, 1);
}

// Raster settings are locked while raster graphics are active.
TEST(PclDecoderLaserJetTransfers, SettingsDuringRasterAreIgnored) {
  std::string stream = Esc("*t300R") + Esc("*p5X") + Esc("*r1A") + Esc("*t150R") + Esc("*r1A") + Esc("*b1W") +
                       Bytes({0x80}) + Esc("*rB");
  PclPage page = DecodePcl(stream);
  ASSERT_TRUE(page.errors.empty()) << DescribePclErrors(page);
  EXPECT_EQ(page.log.ignoredSettings, 2);
  EXPECT_EQ(page.log.resolution, 300);
  EXPECT_EQ(ListPclDots(page, PclInk::Black), (std::vector<PclDot>{{0, 5}}));
}

TEST(PclDecoderLaserJetTransfers, DotsOffThePageAreDroppedAndCounted) {
  std::string stream = Esc("*t300R") + Esc("*p-4x-1Y") + Esc("*r1A") + Esc("*b1W") + Bytes({0xFF}) + Esc("*b1W") +
                       Bytes({0xFF}) + Esc("*rB");
  PclPage page = DecodePcl(stream);
  ASSERT_TRUE(page.errors.empty()) << DescribePclErrors(page);
  EXPECT_EQ(page.log.offPageDots, 8u + 4u);  // row -1 whole, then columns -4..-1 of row 0
  EXPECT_EQ(ListPclDots(page, PclInk::Black), (std::vector<PclDot>{{0, 0}, {0, 1}, {0, 2}, {0, 3}}));
}

// ---- Malformed streams ----

TEST(PclDecoderMalformedStreams, AreReportedNeverFatal) {
  const std::string ok300 = Esc("*t300R");
  struct Case {
    std::string stream;
    const char* error;
  } cases[] = {
      {"\x1b", "ends after ESC"},
      {Esc("*p12"), "ends inside"},
      {ok300 + Esc("*r1A") + Esc("*b5W") + "ab", "runs past the end"},
      {ok300 + Esc("*r1A") + Esc("*b2V") + Bytes({1, 2}) + Esc("*b0W"), "beyond the 1 plane"},
      {ok300 + Esc("*r3U") + Esc("*r1A") + Esc("*b1V") + "x" + Esc("*b1W") + "y", "after 2 transfer"},
      {ok300 + Esc("*r3U") + Esc("*r1A") + Esc("*b1V") + "x" + Esc("*rB"), "without the W"},
      {ok300 + Esc("*b1M") + Esc("*r1A") + Esc("*b3W") + Bytes({0, 1, 2}), "odd length"},
      {ok300 + Esc("*r16S") + Esc("*b1M") + Esc("*r1A") + Esc("*b2W") + Bytes({2, 0}), "longer than the raster width"},
      {ok300 + Esc("*r16S") + Esc("*r1A") + Esc("*b3W") + "abc", "longer than the raster width"},
      {ok300 + Esc("*b1M") + Esc("*r1A") + Esc("*b512W") + std::string(512, '\xff'), "longer than 65536"},
      {Esc("*r5T"), "unknown sequence"},
      {Esc("(s3B"), "unknown sequence"},
      {Esc("9"), "unknown sequence ESC 9"},
      {"hello", "5 byte(s) outside"},
      {Esc("*b2M") + ok300 + Esc("*r1A") + Esc("*b1W") + "x", "unsupported compression"},
      {Esc("*r4U"), "unsupported plane count"},
      {ok300 + Esc("*b-1W"), "invalid transfer count"},
      {ok300 + Esc("*b1.5W") + "x", "invalid transfer count"},
      {Esc("*p5") + "\x01", "cannot end a parameter"},
      {Bytes({27, 10}), "starts no sequence"},
      {Esc("*r1A") + Esc("*b1W") + Bytes({0x80}), "resolution is 75 dpi"},
      {ok300 + Esc("*r3U") + Esc("*r1A") + Esc("*b1V") + "x", "stream ends inside a raster row"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    PclPage page = DecodePcl(c.stream);
    EXPECT_TRUE(HasErrorContaining(page, c.error)) << DescribePclErrors(page);
    PclPage strict = DecodePcl(c.stream, {.strict = true});
    EXPECT_EQ(strict.errors.size(), 1u) << DescribePclErrors(strict);
  }
}

// Without strict the decoder goes on after an error; with it, it stops.
TEST(PclDecoderMalformedStreams, StrictStopsAtTheFirstError) {
  std::string stream = Esc("*t300R") + Esc("*r1A") + Esc("*b1W") + Bytes({0x80}) + Esc("*zQ") + Esc("*b1W") +
                       Bytes({0x80});
  PclPage lenient = DecodePcl(stream);
  EXPECT_EQ(lenient.errors.size(), 1u);
  EXPECT_EQ(CountPclDots(lenient, PclInk::Black), 2u);
  PclPage strict = DecodePcl(stream, {.strict = true});
  EXPECT_EQ(strict.errors.size(), 1u);
  EXPECT_EQ(CountPclDots(strict, PclInk::Black), 1u);
}

// Random streams of valid and broken pieces: decoding always ends, and
// every dot it reports is on the page within the kept columns.
TEST(PclDecoderMalformedStreams, RandomPiecesNeverBreakTheDecoder) {
  const std::vector<std::string> pieces = {
      Esc("E"),        Esc("*t300R"),  Esc("*r3U"),     Esc("*r1U"),    Esc("*r2280S"), Esc("*r7S"),
      Esc("*b1M"),     Esc("*b0M"),    Esc("*r1A"),     Esc("*r0A"),    Esc("*rB"),     Esc("*rC"),
      Esc("*p-3X"),    Esc("*p+9Y"),   Esc("*p65000X"), Esc("*p-99999999999y1X"),       Esc("*b4V"),
      Esc("*b4W"),     Esc("*b2W"),    Esc("*b1v"),     Esc("*b9999W"), "\f",           "\x1b",
      "\x1b*",         "\x1b*b",       "\x1b*b1",       Bytes({255, 0}), Bytes({0, 255}), Bytes({7}),
      Esc("&l0O"),     Esc("*b300W")};
  std::mt19937 random(12345);
  for (int trial = 0; trial < 3000; ++trial) {
    std::string stream;
    int n = static_cast<int>(random() % 40);
    for (int i = 0; i < n; ++i) stream += pieces[random() % pieces.size()];
    PclPage page = DecodePcl(stream);
    for (int ink = 0; ink < PclInkCount; ++ink)
      for (const auto& [row, bits] : page.planes[static_cast<size_t>(ink)].rows) {
        ASSERT_GE(row, 0);
        ASSERT_LE(bits.size(), 65536u / 8);
      }
  }
}

// ---- Coverage check ----

// Stamps a w x w square with its top-left dot at (row, col).
void Stamp(PclPlane& plane, int row, int col, int w) {
  for (int r = row; r < row + w; ++r)
    for (int c = col; c < col + w; ++c) SetPlaneDot(plane, r, c);
}

// Stamps every w dot steps along the segment at the rounded point, and at
// its end: the way a square pen inks a solid line.
void StampSegment(PclPlane& plane, const CoverageSegment& s) {
  int steps = std::max(std::abs(s.row1 - s.row0), std::abs(s.col1 - s.col0));
  for (int k = 0; k <= steps; k += s.width) {
    double t = steps ? static_cast<double>(k) / steps : 0;
    Stamp(plane, static_cast<int>(std::lround(s.row0 + t * (s.row1 - s.row0))),
          static_cast<int>(std::lround(s.col0 + t * (s.col1 - s.col0))), s.width);
  }
  Stamp(plane, s.row1, s.col1, s.width);
}

class VectorCoverage : public ::testing::Test {
 protected:
  std::vector<CoverageSegment> segments = {
      {10, 5, 10, 40, 3},     // across
      {20, 100, 80, 100, 1},  // down
      {100, 0, 160, 45, 4},   // steep diagonal, thick
      {200, 300, 150, 500, 2} // flat, going up
  };
  PclPlane plane;
  void SetUp() override {
    for (const CoverageSegment& s : segments) StampSegment(plane, s);
  }
};

TEST_F(VectorCoverage, PenSweepsLeaveNoStrayDotAndNoGap) {
  CoverageReport report = CheckVectorCoverage(plane, segments);
  EXPECT_TRUE(CoverageClean(report)) << DescribeCoverage(report);
  EXPECT_EQ(report.dotsChecked, CountPlaneDots(plane));
  EXPECT_EQ(report.segmentsChecked, segments.size());
  EXPECT_EQ(report.stepsChecked, 36u + 61u + 61u + 201u);
}

// The square across row 10 covers rows 10..12 and columns 5..42; with the
// tolerance of one dot, row 13 and column 43 pass, row 14 does not.
TEST_F(VectorCoverage, FindsStrayDotsBeyondTheTolerance) {
  SetPlaneDot(plane, 13, 43);
  SetPlaneDot(plane, 14, 20);
  SetPlaneDot(plane, 500, 1000);
  CoverageReport report = CheckStrayDots(plane, segments);
  EXPECT_EQ(report.strayDots, 2u) << DescribeCoverage(report);
  EXPECT_EQ(report.firstStrayDots, (std::vector<PclDot>{{14, 20}, {500, 1000}}));
  CoverageReport strict = CheckStrayDots(plane, segments, {.tolerance = 0});
  EXPECT_EQ(strict.firstStrayDots.front(), (PclDot{13, 43}));
}

TEST_F(VectorCoverage, FindsAMissingSegmentAndAGap) {
  std::vector<CoverageSegment> withMissing = segments;
  withMissing.push_back({400, 400, 400, 420, 2});
  plane.rows.erase(50);  // a one-row gap in the line down column 100
  CoverageReport report = CheckSegmentsInked(plane, withMissing);
  EXPECT_EQ(report.uninkedSegments, 1u) << DescribeCoverage(report);
  EXPECT_EQ(report.uninkedSteps, 21u);
  ASSERT_FALSE(report.firstUninkedSteps.empty());
  EXPECT_EQ(report.firstUninkedSteps.front(), (UninkedStep{4, 400, 400}));

  plane.rows.erase(49);
  plane.rows.erase(51);  // three rows gone: beyond the tolerance
  report = CheckSegmentsInked(plane, segments);
  EXPECT_EQ(report.uninkedSegments, 1u) << DescribeCoverage(report);
  EXPECT_EQ(report.firstUninkedSteps, (std::vector<UninkedStep>{{1, 50, 100}}));
}

// Pen squares wholly off the page need no ink; the part on the page does.
TEST(VectorCoverageEdges, OffPagePartsNeedNoInk) {
  CoverageSegment s{10, -50, 10, 2300, 2};
  PclPlane plane;
  for (int c = 0; c < 2280; ++c) {
    SetPlaneDot(plane, 10, c);
    SetPlaneDot(plane, 11, c);
  }
  CoverageReport report = CheckVectorCoverage(plane, {s});
  EXPECT_TRUE(CoverageClean(report)) << DescribeCoverage(report);
  EXPECT_EQ(report.stepsChecked, 2280u + 1u);  // columns -1..2279
}

// A page of a million dots: 1000 rows of full lines, each its own segment.
TEST(VectorCoverageEdges, MillionDotPage) {
  PclPlane plane;
  std::vector<CoverageSegment> segments;
  for (int r = 0; r < 1000; ++r) {
    plane.rows[r * 3].assign(125, 0xFF);
    segments.push_back({r * 3, 0, r * 3, 999, 1});
  }
  SetPlaneDot(plane, 1, 500);
  CoverageReport report = CheckVectorCoverage(plane, segments, {.tolerance = 0});
  EXPECT_EQ(report.dotsChecked, 1000001u);
  EXPECT_EQ(report.strayDots, 1u);
  EXPECT_EQ(report.uninkedSteps, 0u);
}

}  // namespace
