// A PCL raster decoder for tests: turns the byte stream that a printing
// program writes (the DeskJet's three-plane run-length rows, the LaserJet's
// monochrome transfers with cursor positioning) back into page dots, so that
// a test can check a printed page dot by dot.
//
// Usage:
//   PclPage page = DecodePcl(bytes);            // or DecodePcl(bytes, {.strict = true})
//   EXPECT_TRUE(page.errors.empty()) << DescribePclErrors(page);
//   EXPECT_TRUE(PclDotAt(page, PclInk::Cyan, row, col));
//   size_t n = CountPclDots(page, PclInk::Black);
//
// Dots are absolute page dots at 300 dpi: row = the cursor's y when the
// raster started plus the rows sent since, column = the left raster margin
// (the cursor's x at ESC *r1A) plus the bit index in the row. ESC *p moves
// are taken in 300 dpi units. A monochrome stream (ESC *r1U, or no *r#U)
// inks the Black plane, a set bit being a black dot. The three-plane mode
// (ESC *r3U) sends red, green and blue planes in which a 1 bit means no
// ink: the Cyan, Magenta and Yellow planes hold their complements.
//
// The decoder follows the printer where PCL says what happens: a command
// other than a transfer or compression change ends raster graphics
// implicitly; a transfer outside raster graphics starts them implicitly at
// the last left margin; ESC *r#A, *r#S and *t#R are ignored while raster
// graphics are active. These legal but unusual turns are counted in the log,
// so that a test can insist that a stream has none. Malformed input (see
// DecodePcl) is reported in `errors` and never stops the decoder unless
// `strict` is set.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The ink planes of a decoded page.
enum class PclInk { Black, Cyan, Magenta, Yellow };
constexpr int PclInkCount = 4;

struct PclDot {
  int row;  // page dots down
  int col;  // page dots across
  bool operator==(const PclDot&) const = default;
  auto operator<=>(const PclDot&) const = default;
};

// One ink plane: only rows with at least one dot are kept, each as bits from
// page column 0, the most significant bit of a byte being the leftmost dot.
struct PclPlane {
  std::map<int, std::vector<uint8_t>> rows;
};

bool PlaneDotAt(const PclPlane& plane, int row, int col);
size_t CountPlaneDots(const PclPlane& plane);
std::vector<PclDot> ListPlaneDots(const PclPlane& plane);  // by row, then column
// Sets one dot; rows and columns below 0 are ignored. For building planes in tests.
void SetPlaneDot(PclPlane& plane, int row, int col);
// Whether any dot of the row lies in columns col0..col1 (inclusive).
bool PlaneRowHasDotIn(const PclPlane& plane, int row, int col0, int col1);

// One completed raster row (ended by *b#W).
struct PclRasterRow {
  int row;                           // page row it was placed on
  int leftColumn;                    // left raster margin
  int planesSent;                    // V and W transfers in the row
  int compression;                   // mode of its last transfer
  std::array<size_t, 3> sentBytes;   // bytes transmitted per plane (as counted in *b#V/W)
  std::array<size_t, 3> rowBytes;    // bytes per plane after decompression
};

struct PclLog {
  // Every escape sequence as written, without ESC and without its data, in
  // order: "E", "&l0O", "*p354x236Y", "*r1A", "*b4V", ... A form feed is "FF".
  std::vector<std::string> sequences;
  std::vector<PclRasterRow> rasterRows;
  std::array<size_t, 3> planeTransfers{};  // *b#V/W transfers by plane index within the row
  int resets = 0;           // ESC E
  int formFeeds = 0;        // byte 12
  int rasterStarts = 0;     // ESC *r#A that started raster graphics
  int rasterEnds = 0;       // ESC *rB or *rC that ended raster graphics
  int implicitStarts = 0;   // transfers that started raster graphics without *r#A
  int implicitEnds = 0;     // commands that ended raster graphics without *rB
  int ignoredSettings = 0;  // *r#A, *r#S, *t#R while raster graphics were active
  size_t shortPlaneRows = 0;      // three-plane rows shorter than the raster width (the rest: no ink)
  size_t offPageDots = 0;         // dots left of or above the page, or past column 65535, dropped
  size_t rowsAfterFormFeed = 0;   // raster rows placed after a page eject
  // Settings in force at the end of the stream (0 width: never set).
  int resolution = 75, planes = 1, width = 0, compression = 0;
};

struct PclError {
  size_t offset;  // byte offset in the stream where the fault was seen
  std::string message;
};

struct PclPage {
  std::array<PclPlane, PclInkCount> planes;  // indexed by PclInk
  PclLog log;
  std::vector<PclError> errors;
  int cursorRow = 0, cursorColumn = 0;  // the cursor at the end of the stream, in dots
};

struct PclDecodeOptions {
  bool strict = false;  // stop at the first error
  // Where the printer's cursor stands when the stream begins (a stream
  // without ESC E relies on it); ESC E and a form feed return it to (0, 0).
  int startRow = 0, startColumn = 0;
};

// Decodes the whole stream. Errors: a byte outside any escape sequence; an
// ESC not followed by a valid sequence; a sequence not used in these streams;
// the stream ending inside a sequence or inside transfer data; a negative or
// fractional transfer count; V transfers beyond the plane count or a W that
// ends a row with a different number of planes; run-length data of odd
// length; a row longer than the raster width (or 65536 dots); an unsupported
// plane count, compression mode or resolution (dots are placed at 300 dpi).
PclPage DecodePcl(std::string_view bytes, const PclDecodeOptions& options = {});

const PclPlane& PclPlaneOf(const PclPage& page, PclInk ink);
bool PclDotAt(const PclPage& page, PclInk ink, int row, int col);
size_t CountPclDots(const PclPage& page, PclInk ink);
std::vector<PclDot> ListPclDots(const PclPage& page, PclInk ink);
// The errors one per line ("offset 12: message"), for test messages.
std::string DescribePclErrors(const PclPage& page);
