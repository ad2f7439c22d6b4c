// Fill types (FT, AC) and the filling of the polygon buffer with chords.
//
// A fill is drawn as parallel chords across the closed sub-paths of the
// buffer, sent through DrawSegment in the solid line type: clipped to the
// window like every segment and seen by each program's sink as moves and
// draws. Solid fills put the chords one dot of the program apart
// (Variant.fillSpacing on the page, divided by the page transform's scale,
// so that a plot scaled up still prints solid) and run them across the
// page's x axis, whatever the plot's placement: on the printers, whose
// raster rows follow page x, every chord is one run of one row, and
// chords at a slant, which leave gaps between their stepped dots, never
// occur. Hatches use FT's spacing and angle.
//
// The work of one fill is bounded: scanlines never lie outside the window,
// there are at most MaxFillScanlines of them, and the chords' crossings of
// the edges are held to FillCrossingBudget by widening the spacing, so a
// huge, degenerate or finely spaced polygon takes bounded time. So is the
// work of a whole file, however often it fills or edges one large buffer:
// all its fills' crossings and EP's edges together take at most
// FileFillBudget. Once that is spent, a fill widens its spacing to what is
// left and then draws nothing, and EP draws nothing.
#pragma once
#include "hpgl/page_geometry.h"

constexpr int MaxFillScanlines = 1 << 16;
constexpr double FillCrossingBudget = double(1 << 23);
constexpr double FileFillBudget = double(1 << 26);
// The spacing of solid fills when the program's own is not usable.
constexpr double DefaultFillSpacing = PrinterDotUnits;

enum class FillKind : unsigned char { Solid, Hatch, CrossHatch, Shading };

struct FillSettings {
  FillKind kind;
  double hatchSpacing;      // plotter units; 0: 1 % of the P1-P2 diagonal when drawn
  double hatchAngle;        // degrees
  double shadingPercent;    // FT10
  double anchorX, anchorY;  // AC, absolute plotter units
};
extern FillSettings Fill;

void ResetFillSettings();  // FT1 and AC at the origin: IN, DF and a reset

// The budget of a file, renewed at the start of every file.
void StartFileFillBudget();
// Takes amount from the file's budget when that much is left.
bool SpendFillBudget(double amount);

void HandleFillType();     // FT
void HandleAnchorCorner(); // AC

// Fills the polygon buffer with the current fill type; nonZero picks the
// non-zero winding rule over the even-odd rule. The pen and line type are
// left as they were (the pen position is restored by the caller).
void FillPolygonBuffer(bool nonZero);

// Parallel chords at the given spacing and angle (degrees) through the
// buffer's sub-paths, the chords' lines passing through the anchor point
// (centred frame). Exposed for the fuzz target and the tests.
void FillWithChords(bool nonZero, double spacing, double angleDegrees, double anchorX, double anchorY);

// The solid fill's spacing in the plot: Variant.fillSpacing, or
// DefaultFillSpacing, divided by the scale of PageTransform.
double SolidFillSpacing();
// The plot's angle, in degrees, of chords that run along the page's y axis.
double SolidFillAngle();
