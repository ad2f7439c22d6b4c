// HP-GL/2 fonts and label placement with the stroke font: SD and AD define
// the standard and alternate font, SS and SA (labels.h) select them and
// with them the character size their pitch or height gives; DV sets the
// text path and LO where a label stands against its origin.
#pragma once

#include "hpgl/plotter_state.h"

// Plotter units per inch (400 per cm) and points per inch.
constexpr double UnitsPerInch = 1016;
constexpr double PointsPerInch = 72;

void SetFontDefaults();  // DF and IN: no font defined, LO1, DV0
void HandleFontDefinition(bool alternate);  // SD, AD
void HandleTextPath();                      // DV
void HandleLabelOrigin();                   // LO

// The character size (plotter units) of a defined font: a fixed-spaced font
// is as wide as its pitch gives (the pitch is 1.5 character widths) and a
// proportional one as high as its height (points); the other side follows
// the stroke font's default proportions of 9 characters per inch at 11.5
// points. False for a font that SD or AD has not defined.
bool FontCharacterSize(const FontDefinition& font, double& width, double& height);
// The character size of the font in use (SS or SA, shift in or out in a
// label), as SI would set it, unless SI or SR has given a size since DF or
// IN, or SD and AD have not defined that font; true when it did. Defined
// with the labels.
bool ApplySelectedFontSize();

// A label character as the font in use defines it: in a defined HP
// Roman-8 font the minus sign (byte 246) is drawn as the hyphen-minus; every
// other code stays. The stroke font has no other glyphs of Roman-8.
int FontCharacterCode(int code);

// The carriage's steps on the character grid along the text path: one
// character on and one line feed.
void TextPathSteps(double& advanceX, double& advanceY, double& lineFeedX, double& lineFeedY);
// Labels placed otherwise than from their start (LO other than 1, which
// starts the first character on the pen whatever the text path) are read
// one line at a time, to know their size before they are drawn.
bool LabelNeedsPlacing();
// LB for such a label, after BuildLabelTransform and with solid lines: the
// text up to the terminator, each line up to a carriage return placed on
// its own.
void DrawPlacedLabel();
