// The one global record of the HP-GL interpreter. Positions are plotter units
// (0.025 mm, 400 per cm) in the centred frame: measured from the centre of
// the current window, so the window test is |x| <= windowHalfWidth and
// |y| <= windowHalfHeight.
#pragma once
#include <cmath>
#include <cstdint>

#include "hpgl/transform.h"

// Pens that carry HP-GL/2 attributes of their own (PW, PC): pens 0..255.
// Higher numbers wrap round onto 1..NP-1 as HP-GL/2 wraps them (PenAttributeSlot).
constexpr int PenSlots = 256;

// The colour PC gave a pen, in 8-bit red, green and blue (0..255 of the
// default colour range). A pen that PC never set keeps the program's own
// colour for it; PenColourOf (pen_attributes.h) gives HP-GL/2's default
// palette colour for such pens to a program that has none of its own.
struct PenColour {
  bool given;  // set by PC
  std::uint8_t red, green, blue;
};

// The line patterns of UL, one for each pattern number 1..8 (index 0
// unused). A pattern UL never gave leaves LT to the built-in patterns.
constexpr int UserPatternCount = 8;
constexpr int UserPatternGaps = 20;
struct UserLinePattern {
  std::int16_t elementCount;        // 0: none given
  double ends[UserPatternGaps];     // cumulative element ends, fractions of the pattern length
};

// The state of the current dash pattern (LT); DF and IN leave it alone.
struct LineTypeState {
  double patternPercent;  // pattern length in percent of the P1-P2 distance
  double patternLength;   // in plotter units, computed by StartPattern
  std::int16_t element;       // element (from 1) in which the pen stands
  std::int16_t elementCount;  // 0 when the pattern cannot be drawn (solid lines)
  std::int32_t repeat;        // whole patterns completed (one segment may hold more than 32767)
  std::int16_t sinkKind;      // 2 draw or 3 move, for the current element
  double position;        // distance travelled along the pattern, in pattern lengths
  const double* ends;     // element ends of the current pattern: its built-in row or UL's pattern
  std::int16_t builtInRow;  // the built-in pattern it is (1..6), 0 for UL's
};

// LT's negative types -1..-8 in an HP-GL/2 file are adaptive patterns: the
// pattern is stretched so that a whole number of patterns fills each
// segment. They are kept in lineType as AdaptiveLineType(n), far from the
// solid -1 that labels, symbols and ticks draw with. (An HP-GL/1 file keeps
// LT's negative values, which draw solid lines.)
constexpr std::int16_t AdaptiveLineTypeBase = -32768;
constexpr std::int16_t AdaptiveLineType(int n) { return static_cast<std::int16_t>(AdaptiveLineTypeBase + n); }
constexpr bool IsAdaptiveLineType(int type) {
  return type > AdaptiveLineTypeBase && type <= AdaptiveLineTypeBase + UserPatternCount;
}

// An HP-GL/2 font definition (SD, AD) as far as the stroke font can follow
// it: its spacing and the size its pitch or height gives (fonts.h).
struct FontDefinition {
  bool defined;       // by SD or AD since DF or IN: SS and SA then set its size
  double symbolSet;   // kind 1: 277 is HP Roman-8
  bool proportional;  // kind 2: 0 fixed, 1 proportional spacing
  double pitch;       // kind 3: characters per inch
  double height;      // kind 4: points
  bool pitchGiven, heightGiven;  // by the latest SD or AD
};

struct PlotterState {
  // Pen and plotting
  double penX, penY;          // current pen position
  double pendingX, pendingY;  // the point being processed
  bool penDown;               // PD: moves draw; PU: they only move
  bool relativePlot;          // PR in force
  bool polygonMode;           // PM0 to PM2: points go to the polygon buffer (polygons.h)
  std::int16_t penNumber;     // 0 means no pen
  std::int16_t lineType;      // -1 solid, 0 dots, 1..6 dash patterns
  std::int16_t savedLineType; // lineType while a label, symbol, tick or CP draws solid
  LineTypeState pattern;      // where the pen stands in the dash pattern
  double velocity;            // VS, only echoed

  // Scaling points, window and user units
  std::int16_t p1X, p1Y, p2X, p2Y;  // IP's scaling points P1 and P2
  std::int16_t windowXMin, windowYMin, windowXMax, windowYMax;  // IW's limits, in the turned system
  double windowCentreX, windowCentreY;     // the window's centre on the page: the centred frame's origin
  double windowHalfWidth, windowHalfHeight;  // on the page; negative: nothing is inside
  std::int16_t userXMin, userXMax, userYMin, userYMax;  // SC's user units at P1 and P2
  double userFactorX, userFactorY;  // plotter units per user unit
  double userOffsetX, userOffsetY;  // plotter position of user coordinate 0
  // RO: the coordinate system turned by 0, 90, 180 or 270 degrees on the
  // page (coordinate_system.h). P1, P2, the window limits and the user units are
  // in the turned system; the centred frame stays the page's.
  std::int16_t rotation;
  bool windowIsDefault;             // the window is the whole page (DF, IN, IW;)

  // Labels
  double labelOriginX, labelOriginY;  // the carriage's origin: where the pen last moved, or DI, DR
  double carriageX, carriageY;      // from the label origin, in grid units
  double charWidth, charHeight;     // plotter units
  // The size before the last change of it, so that the carriage, in grid
  // units, keeps its place on the paper.
  double previousCharWidth, previousCharHeight;
  double relativeCharWidth, relativeCharHeight;  // SR, percent of P2 - P1
  bool relativeSize;                // SR's size (DF's too), which IP rescales; not after SI or a font's size
  double directionCos, directionSin;  // the label direction as a unit vector
  double directionRun, directionRise;  // before it is a unit vector: DI's numbers, DR's in plotter units
  double relativeRun, relativeRise;   // DR, percent of P2 - P1
  bool relativeDirection;           // DR's direction (DF's too), which IP turns; not after DI
  double slant;                     // tangent of the slant angle
  unsigned char labelTerminator;    // DT: the character that ends LB (DF: ETX)
  bool symbolMode;                  // SM: a symbol is drawn at every point
  std::int16_t symbolCode;          // character code minus 32
  std::uint8_t standardSet, alternateSet, currentSet;  // CS, CA and the one SS or SA selected
  bool alternateSelected;           // SA (or SO in a label) in force, SS (or SI) not
  Transform3 labelTransform;        // font grid to centred frame
  FontDefinition standardFont, alternateFont;  // SD, AD
  bool sizeGiven;                   // SI or SR since DF or IN: fonts then keep that size
  std::int16_t labelPosition;       // LO: 1..9 and 11..19, where the label stands against its origin
  std::int16_t textPath;            // DV: 0 right, 1 down, 2 left, 3 up the label direction
  bool lineFeedReversed;            // DV's line feed: against its usual way

  // Ticks, percent of P2 - P1
  double tickUp, tickDown;          // TL: the positive and the negative tick length

  // HP-GL/2 pen attributes (pen_attributes.h), per pen as SP numbers it.
  // The width and colour of the pen in use are those of selectedPen; sinks
  // read selectedPenWidthMm (kept in step with the table) and watch
  // penStyleVersion to learn that the width or colour may have changed.
  std::int16_t selectedPen;         // the pen SP gave, before the program's SelectPen replaced penNumber
  double penWidthMm[PenSlots];      // PW width in mm; 0: none given, the program draws its own width
  double selectedPenWidthMm;        // penWidthMm of selectedPen's slot
  PenColour penColour[PenSlots];    // PC colours
  bool widthRelative;               // WU1: PW gives percent of the P1-P2 diagonal (WU0, DF: mm)
  std::int16_t penCount;            // NP: pens in the palette, 2..256 (IN: 256)
  std::uint32_t penStyleVersion;    // changes whenever SP, PW, WU, PC, NP, IN or DF may change the pen's look
  UserLinePattern userPatterns[UserPatternCount + 1];  // UL, by pattern number 1..8
  bool hpgl2Seen;                   // an HP-GL/2 instruction came (negative LT adaptive); reset per page
};

extern PlotterState Plotter;

// Character constants of labels and the reader.
constexpr unsigned char NUL = 0;
constexpr unsigned char ETX = 3;
constexpr unsigned char BS = 8;
constexpr unsigned char LF = 10;
constexpr unsigned char VT = 11;
constexpr unsigned char CR = 13;
constexpr unsigned char SO = 14;
constexpr unsigned char SI = 15;
constexpr unsigned char ESC = 27;
constexpr unsigned char SPACE = 32;

void BuildLabelTransform();
void SetDefaults();        // DF
void InitializePlotter();  // IN
void ResetPlotterState();  // before a page, a preview file, the viewer

// The window rule of DF, IN and IW: a new window moves the frame, not the
// pen and label origin, which keep their absolute positions.
void SetWindow(std::int16_t xMin, std::int16_t yMin, std::int16_t xMax, std::int16_t yMax);

inline bool InsideWindow(double x, double y) {
  // NaN is outside.
  return std::fabs(x) <= Plotter.windowHalfWidth && std::fabs(y) <= Plotter.windowHalfHeight;
}
