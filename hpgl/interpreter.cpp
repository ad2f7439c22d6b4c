#include "hpgl/interpreter.h"

#include <cstddef>
#include <string>

#include "hpgl/arcs.h"
#include "hpgl/coordinate_system.h"
#include "hpgl/curves.h"
#include "hpgl/encoded_polyline.h"
#include "hpgl/fills.h"
#include "hpgl/fonts.h"
#include "hpgl/hpgl_output.h"
#include "hpgl/input_reader.h"
#include "hpgl/labels.h"
#include "hpgl/line_patterns.h"
#include "hpgl/line_types.h"
#include "hpgl/numbers.h"
#include "hpgl/pcl_wrapper.h"
#include "hpgl/pen_attributes.h"
#include "hpgl/pen_motion.h"
#include "hpgl/plot_pages.h"
#include "hpgl/plotter_state.h"
#include "hpgl/polygons.h"
#include "hpgl/program_hooks.h"
#include "platform/console.h"
#include "platform/format.h"

bool DialogActive = false;
bool PenSelectionsOnly = false;

bool PassThroughActive() {
  return Variant.passThrough && HpglOutput.on && !(Variant.passThroughNeedsDialogOff && DialogActive) &&
         !PlotPages.hidden;
}

void PassThroughWrite(std::string_view text) { WriteHpglText(text); }

namespace {

void HandleSelectPen() {
  SkipToParameter();
  if (NumberFollows()) {
    Plotter.penNumber = TruncateToInt16(ReadNumber());
    SkipToLetterUnlessAtInstruction();
  } else {
    Plotter.penNumber = 0;
  }
  NoteSelectedPen();
  SelectPenOnPage();
}

void HandleInitialize() {
  InitializePlotter();
  SkipToLetter();
  if (PassThroughActive()) PassThroughWrite("IN;");
}

void HandleDefaults() {
  SetDefaults();
  SkipToLetter();
  if (PassThroughActive()) PassThroughWrite("DF;");
}

void HandleVelocity() {
  if (NextChar() != 'S') {
    SkipToLetter();
    return;
  }
  SkipToParameter();
  if (NumberFollows()) {
    Plotter.velocity = ReadNumber();
    SkipToParameter();
  } else {
    Plotter.velocity = 38.1;
  }
  if (PassThroughActive()) PassThroughWrite("VS" + FormatReal(Plotter.velocity, 4, 1) + ";");
}

bool TakesParameters(unsigned char c) {
  return c == '@' || c == 'H' || c == 'I' || c == 'M' || c == 'N';
}

// ESC . x [parameters :] -- skipped, and echoed unchanged by the printing
// programs. A sequence longer than the text buffer is echoed piece by piece.
void HandleDeviceControl() {
  bool echo = PassThroughActive();
  NumberTextLength = 0;
  auto keep = [&](unsigned char c) {
    if (NumberTextLength == NumberTextSize) {
      if (echo)
        PassThroughWrite(std::string_view(reinterpret_cast<const char*>(NumberText), static_cast<std::size_t>(NumberTextLength)));
      NumberTextLength = 0;
    }
    NumberText[NumberTextLength++] = c;
  };
  if (echo) PassThroughWrite("\x1b");
  // The point and the letter are always two characters, even when the file
  // ends after the ESC (the exhausted reader delivers its end letter).
  keep(NextChar());
  unsigned char second = NextChar();
  keep(second);
  Reader.currentChar = second;
  if (TakesParameters(second)) {
    while (!Reader.exhausted) {
      unsigned char c = NextChar();
      keep(c);
      if (c == ':') break;
    }
  }
  if (echo && NumberTextLength > 0)
    PassThroughWrite(std::string_view(reinterpret_cast<const char*>(NumberText), static_cast<std::size_t>(NumberTextLength)));
  SkipToLetter();
}

// CO "text": a comment. Its text, taken as it stands up to the closing
// quote, is no instruction.
void HandleComment() {
  while (PeekChar() >= 0 && PeekChar() <= SPACE) NextChar();
  if (PeekChar() == '"') {
    NextChar();
    while (!Reader.exhausted && NextChar() != '"') {
    }
  }
  SkipToLetter();
}

// PG [n]: the page ends; its parameter is skipped.
void HandlePageEnd() {
  EndPlotPage();
  SkipToLetter();
}

}  // namespace

void DispatchOtherPlotInstruction(unsigned char second) {
  if (second == 'W')
    HandlePenWidth();
  else if (second == 'C')
    HandlePenColour();
  else if (second == 'M')
    HandlePolygonMode();
  else if (second == 'E')
    HandleEncodedPolyline();
  else if (second == 'G')
    HandlePageEnd();
  else
    SkipToLetter();  // a known group with an unknown second letter
}

namespace {

// Dispatches one instruction; currentChar is its first letter.
void Dispatch() {
  unsigned char first = Reader.currentChar;
  // Pen moves make up most of a plot: PA, PR, PU and PD first.
  if (first == 'P') {
    SkipToLetter();
    const unsigned char second = Reader.currentChar;
    if (second == 'A' || second == 'R' || second == 'U' || second == 'D')
      HandlePlot(second);
    else
      DispatchOtherPlotInstruction(second);
    return;
  }
  if (first == 27) {
    // Inside a PCL job only ESC . starts a device-control sequence.
    if (PclJob.active && PeekChar() != '.')
      HandlePclEscape();
    else
      HandleDeviceControl();
    return;
  }
  if (first == 'V' && Variant.knowsVelocity) {
    HandleVelocity();
    return;
  }
  switch (first) {
    case 'P': case 'L': case 'S': case 'I': case 'D': case 'C':
    case 'U': case 'T': case 'X': case 'Y': case 'A':
    case 'W': case 'N': case 'E': case 'F': case 'R': case 'B':
      break;
    default:  // no such group, or a stray digit: skip it with its parameters
      SkipToLetter();
      SkipToLetter();
      return;
  }
  SkipToLetter();
  unsigned char second = Reader.currentChar;
  switch (first) {
    case 'P':
      switch (second) {
        case 'A': case 'R': case 'U': case 'D': HandlePlot(second); return;
      }
      break;
    case 'L':
      if (second == 'B') { HandleLabel(); return; }
      if (second == 'O') { HandleLabelOrigin(); return; }
      if (second == 'T') { HandleLineType(); return; }
      if (second == 'A') { HandleLineAttributes(); return; }
      break;
    case 'S':
      switch (second) {
        case 'P': HandleSelectPen(); return;
        case 'C': HandleScale(); return;
        case 'I': HandleCharSize(false); return;
        case 'R': HandleCharSize(true); return;
        case 'M': HandleSymbolMode(); return;
        case 'L': HandleSlant(); return;
        case 'S': HandleSelectSet(false); return;
        case 'A': HandleSelectSet(true); return;
        case 'D': HandleFontDefinition(false); return;
      }
      break;
    case 'I':
      if (second == 'P') { HandleInputP1P2(); return; }
      if (second == 'W') { HandleInputWindow(); return; }
      if (second == 'N') { HandleInitialize(); return; }
      if (second == 'R') { HandleInputRelative(); return; }
      break;
    case 'D':
      if (second == 'I') { HandleDirection(false); return; }
      if (second == 'R') { HandleDirection(true); return; }
      if (second == 'F') { HandleDefaults(); return; }
      if (second == 'T') { HandleLabelTerminator(); return; }
      if (second == 'V') { HandleTextPath(); return; }
      break;
    case 'C':
      if (second == 'P') { HandleCharacterPlot(); return; }
      if (second == 'S') { HandleCharacterSet(false); return; }
      if (second == 'A') { HandleCharacterSet(true); return; }
      if (second == 'I') { HandleCircle(); return; }
      if (second == 'O') { HandleComment(); return; }
      break;
    case 'U':
      if (second == 'C') { HandleUserCharacter(); return; }
      if (second == 'L') { HandleUserLinePattern(); return; }
      break;
    case 'T':
      if (second == 'L') { HandleTickLength(); return; }
      break;
    case 'X':
      if (second == 'T') { HandleTick(true); return; }
      break;
    case 'Y':
      if (second == 'T') { HandleTick(false); return; }
      break;
    case 'W':
      if (second == 'U') { HandleWidthUnits(); return; }
      if (second == 'G') { HandleWedge(true); return; }
      break;
    case 'N':
      if (second == 'P') { HandleNumberOfPens(); return; }
      break;
    case 'A':
      if (second == 'A') { HandleArc(true); return; }
      if (second == 'R') { HandleArc(false); return; }
      if (second == 'D') { HandleFontDefinition(true); return; }
      if (second == 'C') { HandleAnchorCorner(); return; }
      if (second == 'T') { HandleThreePointArc(true); return; }
      break;
    case 'E':
      if (second == 'P') { HandleEdgePolygon(); return; }
      if (second == 'A') { HandleRectangle(false, false); return; }
      if (second == 'R') { HandleRectangle(false, true); return; }
      if (second == 'W') { HandleWedge(false); return; }
      break;
    case 'F':
      if (second == 'P') { HandleFillPolygon(); return; }
      if (second == 'T') { HandleFillType(); return; }
      break;
    case 'R':
      if (second == 'A') { HandleRectangle(true, false); return; }
      if (second == 'R') { HandleRectangle(true, true); return; }
      if (second == 'O') { HandleRotate(); return; }
      if (second == 'T') { HandleThreePointArc(false); return; }
      break;
    case 'B':
      if (second == 'Z') { HandleBezier(true); return; }
      if (second == 'R') { HandleBezier(false); return; }
      break;
  }
  // A known group with an unknown second letter.
  SkipToLetter();
}

}  // namespace

void InterpretFile() {
  StartReading();
  StartFileFillBudget();
  StartPlotPages();
  SkipToLetter();
  if (StartsWithPcl()) StartPclJob();
  while (!Reader.exhausted && !PlotPages.ended) {
    if (Variant.stopOnKey && ConsoleKeyPressedLazily()) break;
    if (PclJob.active && !PclJob.hpgl2) {
      ReadPcl();
      continue;
    }
    Dispatch();
  }
  EndPclJob();
  FinishPlotPages();
}
