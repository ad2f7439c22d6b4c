#include "hpgl/pen_attributes.h"

#include <cmath>

#include "hpgl/input_reader.h"
#include "hpgl/numbers.h"
#include "hpgl/parameter_list.h"
#include "hpgl/pcl_wrapper.h"
#include "hpgl/plotter_state.h"

namespace {

// The default palette of HP-GL/2 for the pens that PC never set.
constexpr PenColour DefaultPalette[8] = {
    {false, 255, 255, 255}, {false, 0, 0, 0},   {false, 255, 0, 0},   {false, 0, 255, 0},
    {false, 255, 255, 0},   {false, 0, 0, 255}, {false, 255, 0, 255}, {false, 0, 255, 255},
};

constexpr int DefaultPenCount = PenSlots;

void UpdateSelectedPenWidth() {
  Plotter.selectedPenWidthMm = PenWidthMm(Plotter.selectedPen);
  ++Plotter.penStyleVersion;
}

// A PW width in mm; relative widths are percent of the P1-P2 diagonal at
// this moment. Negative and non-finite widths are the thinnest line.
double WidthInMm(double width) {
  if (!(width > 0) || !std::isfinite(width)) return 0;
  if (!Plotter.widthRelative) return width;
  const double dx = double(Plotter.p2X) - Plotter.p1X, dy = double(Plotter.p2Y) - Plotter.p1Y;
  const double mm = width * 0.01 * std::sqrt(dx * dx + dy * dy) / PlotterUnitsPerMm;
  return std::isfinite(mm) ? mm : 0;
}

// A colour value of the default range 0..255, rounded and held in it.
std::uint8_t ColourValue(double value) {
  if (!(value > 0)) return 0;  // NaN too
  if (value >= 255) return 255;
  return static_cast<std::uint8_t>(RoundHalfAway(value));
}

}  // namespace

bool InHpgl2Plot() { return Plotter.hpgl2Seen || (PclJob.active && PclJob.hpgl2); }

int PenAttributeSlot(int pen) {
  if (pen < 0) return 0;
  const int count = Plotter.penCount >= 2 && Plotter.penCount <= PenSlots ? Plotter.penCount : DefaultPenCount;
  if (pen < count) return pen;
  return (pen - 1) % (count - 1) + 1;
}

PenColour PenColourOf(int pen) {
  const PenColour& colour = Plotter.penColour[PenAttributeSlot(pen)];
  if (colour.given) return colour;
  const int slot = PenAttributeSlot(pen);
  return slot < 8 ? DefaultPalette[slot] : DefaultPalette[1];
}

void ResetPenWidths() {
  for (double& width : Plotter.penWidthMm) width = 0;
  Plotter.widthRelative = false;
  UpdateSelectedPenWidth();
}

void ResetPenColours() {
  for (PenColour& colour : Plotter.penColour) colour = PenColour{};
  Plotter.penCount = DefaultPenCount;
  UpdateSelectedPenWidth();
}

void NoteSelectedPen() {
  Plotter.selectedPen = Plotter.penNumber;
  UpdateSelectedPenWidth();
}

void HandlePenWidth() {
  NoteHpgl2();
  double values[2];
  const int count = ReadParameterList(values, 2);
  const double mm = count > 0 ? WidthInMm(values[0]) : 0;
  if (count < 2) {
    for (double& width : Plotter.penWidthMm) width = mm;
  } else {
    Plotter.penWidthMm[PenAttributeSlot(TruncateToInt16(values[1]))] = mm;
  }
  UpdateSelectedPenWidth();
}

void HandleWidthUnits() {
  NoteHpgl2();
  double type = 0;
  const bool given = ReadParameterList(&type, 1) == 1;
  // A change of units leaves every pen at the default width of the new ones.
  ResetPenWidths();
  Plotter.widthRelative = given && TruncateToInt16(type) != 0;
}

void HandlePenColour() {
  NoteHpgl2();
  double values[4];
  const int count = ReadParameterList(values, 4);
  if (count == 0) {
    for (PenColour& colour : Plotter.penColour) colour = PenColour{};
  } else {
    PenColour& colour = Plotter.penColour[PenAttributeSlot(TruncateToInt16(values[0]))];
    if (count == 1)
      colour = PenColour{};
    else if (count == 4)
      colour = {true, ColourValue(values[1]), ColourValue(values[2]), ColourValue(values[3])};
    // A colour with only one or two of its values is ignored.
  }
  ++Plotter.penStyleVersion;
}

void HandleNumberOfPens() {
  NoteHpgl2();
  double pens = DefaultPenCount;
  ReadParameterList(&pens, 1);
  const int count = TruncateToInt16(pens);
  Plotter.penCount = static_cast<std::int16_t>(count < 2 ? 2 : (count > PenSlots ? PenSlots : count));
  UpdateSelectedPenWidth();
}

void HandleLineAttributes() {
  NoteHpgl2();
  // Line ends and joins: the programs draw square pens and lines of one
  // dot, so the kinds and values are read and have no effect.
  double ignored[1];
  ReadParameterList(ignored, 0);
}
