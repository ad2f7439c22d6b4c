// Zenkett, the METAFONT converter: every accepted page becomes one METAFONT
// character of MFPIC line commands. The page is turned a quarter turn
// clockwise: page y becomes the character's x, and page x, counted back from
// the far edge at 10300 plotter units, becomes its y; both in cm.
#pragma once
#include <algorithm>
#include <limits>
#include <string>

#include "frontend/page_mapping.h"
#include "hpgl/hpgl.h"
#include "platform/files.h"
#include "platform/format.h"

constexpr int MfPenCount = 8;
// The character's coordinates are cm, scaled by this many points (xscale).
constexpr double MfPointsPerCm = 28.45;

// The extent of a page's drawing in METAFONT coordinates (cm).
struct MfExtent {
  double xneg, xpos, yneg, ypos;
  // The box of the page points that widened it so far (plotter units): the
  // METAFONT coordinates grow with page y and fall with page x, so a page
  // point inside the box widens nothing (WidenMfExtentByPage).
  double pageMinX = std::numeric_limits<double>::infinity(), pageMaxX = -std::numeric_limits<double>::infinity();
  double pageMinY = std::numeric_limits<double>::infinity(), pageMaxY = -std::numeric_limits<double>::infinity();
};

struct MetafontOutput {
  std::string name;   // as typed, ".MF" appended when it has no point
  TextFile file;      // open for the whole run
  double penWidths[MfPenCount];  // points, pens 1 to 8
  MfExtent extent;
};
extern MetafontOutput Metafont;

// METAFONT coordinates of a page point in plotter units.
inline double MetafontX(double /*pageX*/, double pageY) { return pageY / UnitsPerCm; }
inline double MetafontY(double pageX, double /*pageY*/) { return (PageLengthX - pageX) / UnitsPerCm; }

// The texts of the METAFONT file.
// Names are kept whole (a name the system cannot take fails to open).
std::string CompleteMfName(const std::string& typed);
// In the METAFONT file's folder: its last component up to and including
// its first point (or all of it and a point), then "LOG".
std::string LogNameFor(const std::string& mfName);
std::string LineCommand(double a1, double b1, double a2, double b2);
// The same line command with its CR LF, put together in a buffer of
// MfLineRoom characters (the line of every stroke is written this way, one
// write a line); returns the end of the line.
constexpr int MfLineRoom = 4 * MaxRealLength + 32;
char* WriteLineCommandLine(char* out, double a1, double b1, double a2, double b2);
// A line command as a record of its page points, for a file written in
// blocks of records (WriteTextInBlocks) with MfLineRecordText as their
// encoder: the writer thread makes the line of it as WriteLineCommandLine
// does, to the last digit.
constexpr std::size_t MfLineRecordSize = RecordWord + 4 * sizeof(double);  // the kind in a word of its own
char* WriteLineRecord(char* out, const SinkPage& page);
const char* MfLineRecordText(const char* record, char*& out);
std::string BoundsLine(const MfExtent& extent);
std::string PenWidthLine(double points);
void StartMfExtent(MfExtent& extent);  // empty: nothing drawn yet
void WidenMfExtent(MfExtent& extent, double a, double b);
// WidenMfExtent with the METAFONT coordinates of a page point, which are
// only worked out (two divisions) for a point outside the box of the page
// points before it.
inline void WidenMfExtentByPage(MfExtent& extent, double pageX, double pageY) {
  if (pageX >= extent.pageMinX && pageX <= extent.pageMaxX && pageY >= extent.pageMinY && pageY <= extent.pageMaxY)
    return;
  WidenMfExtent(extent, MetafontX(pageX, pageY), MetafontY(pageX, pageY));
  extent.pageMinX = std::min(extent.pageMinX, pageX);
  extent.pageMaxX = std::max(extent.pageMaxX, pageX);
  extent.pageMinY = std::min(extent.pageMinY, pageY);
  extent.pageMaxY = std::max(extent.pageMaxY, pageY);
}
void AddMargins(MfExtent& extent);  // 3 % of the size on every side
// The bounds of the character a page becomes: the drawing's extent with its
// margins, or, when nothing was drawn (the extent is still empty), the
// whole page, so that METAFONT gets an empty character it can make.
void SettlePageBounds(MfExtent& extent);

// The converter's own pass over all files of the page, after every preview
// question: on the screen when a preview was asked for, else in text mode
// to measure the page.
void ReprocessJob();
// Writes the accepted page as one character; asks the pen widths.
struct RunLog;
void WriteMfPage(RunLog& log);

// The whole program, from its command line; returns the exit code.
int RunZenkett(int argc, char** argv);
