// HP-GL/2 pen attributes: the width of each pen (PW, in mm or in relative
// units after WU), its colour (PC), the number of pens of the palette (NP),
// and line ends and joins (LA, read and not drawn). The attributes live in
// the PlotterState, per pen slot (PenAttributeSlot); the programs' sinks draw with
// them: the screens draw a pen's width and nearest colour, the printers a
// pen at least as wide as its width, the converters as they can.
//
// A width of 0 (the state after IN, DF, WU and PW without parameters, and
// PW0) means "the thinnest line": every program then draws its own width,
// exactly as for a file that never gives a width.
#pragma once
#include <cmath>
#include <cstdint>

#include "hpgl/plotter_state.h"

constexpr double PlotterUnitsPerMm = 40;

// The slot of a pen number: pens 0..NP-1 are their own slot, higher ones
// wrap round onto 1..NP-1 as ((p - 1) mod (NP - 1)) + 1; negative pens,
// which draw nothing, share slot 0.
int PenAttributeSlot(int pen);

// The width of pen p in mm (0: the program's own width).
inline double PenWidthMm(int pen) { return Plotter.penWidthMm[PenAttributeSlot(pen)]; }
// A pen width in mm in whole units of a device that has `unitsPerPlotterUnit`
// of them to a plotter unit (a screen's pixels), rounded, at least 1 and at
// most 255.
inline int DeviceWidthOfPen(double widthMm, double unitsPerPlotterUnit) {
  const double units = std::round(widthMm * PlotterUnitsPerMm * std::fabs(unitsPerPlotterUnit));
  if (!(units >= 1)) return 1;  // NaN too
  return units >= 255 ? 255 : static_cast<int>(units);
}

// The colour PC gave pen p, or else HP-GL/2's default palette colour:
// pen 0 white, 1 black, 2 red, 3 green, 4 yellow, 5 blue, 6 magenta,
// 7 cyan, and black for the higher pens. `given` tells the two apart.
PenColour PenColourOf(int pen);
// The PC colour of the selected pen; given is false when PC set none.
inline const PenColour& SelectedPenColour() { return Plotter.penColour[PenAttributeSlot(Plotter.selectedPen)]; }

// Resets of DF (widths in mm, all 0) and of IN (no PC colours, 256 pens).
void ResetPenWidths();
void ResetPenColours();
// After SP has stored penNumber and before the program's SelectPen: the
// selected pen, its width and a new penStyleVersion.
void NoteSelectedPen();
// An HP-GL/2 instruction came: from now on in this page negative LT draws
// adaptive patterns.
inline void NoteHpgl2() { Plotter.hpgl2Seen = true; }
// The plot is HP-GL/2: an HP-GL/2 instruction came, or a PCL job entered
// HP-GL/2 mode.
bool InHpgl2Plot();

// The instructions, entered with currentChar at the second letter.
void HandlePenWidth();       // PW [width [, pen]]
void HandleWidthUnits();     // WU [0 mm | 1 relative]
void HandlePenColour();      // PC [pen [, red, green, blue]]
void HandleNumberOfPens();   // NP [pens]
void HandleLineAttributes(); // LA [kind, value ...]
