#include "hpgl/pen_motion.h"

#include <cmath>
#include <string>

#include "hpgl/coordinate_system.h"
#include "hpgl/input_reader.h"
#include "hpgl/interpreter.h"
#include "hpgl/labels.h"
#include "hpgl/line_types.h"
#include "hpgl/numbers.h"
#include "hpgl/page_geometry.h"
#include "hpgl/plot_pages.h"
#include "hpgl/plotter_state.h"
#include "hpgl/polygons.h"
#include "hpgl/program_hooks.h"
#include "hpgl/short_numbers.h"

namespace {

// Four integer parameters (SC, IP, IW), each truncated to 16 bits.
void ReadFourIntegers(std::int16_t& a, std::int16_t& b, std::int16_t& c, std::int16_t& d) {
  std::int16_t* values[4] = {&a, &b, &c, &d};
  for (int i = 0; i < 4; ++i) {
    *values[i] = TruncateToInt16(ReadNumber());
    if (i < 3)
      SkipToParameter();
    else
      SkipToLetterUnlessAtInstruction();
  }
}

}  // namespace

void StartLabelLineAt(double x, double y) {
  Plotter.labelOriginX = x;
  Plotter.labelOriginY = y;
  Plotter.carriageX = 0;
  Plotter.carriageY = 0;
}

void DrawSymbolAt() {
  PlotterState& s = Plotter;
  double x = s.penX, y = s.penY;
  BuildLabelTransform();
  s.savedLineType = s.lineType;
  s.lineType = -1;
  ApplyTransform(-2, -4, s.labelTransform, s.penX, s.penY);
  if (std::isfinite(s.penX) && std::isfinite(s.penY)) SinkOnPage(s.penX, s.penY, SinkMove);
  DrawGlyph(s.symbolCode, -2, -4);
  s.lineType = s.savedLineType;
  s.penX = x;
  s.penY = y;
  StartLabelLineAt(x, y);
  if (InsideWindow(x, y)) SinkOnPage(x, y, SinkMove);
}

namespace {

// The pen goes to the pending point: a segment (or a dot of line type 0)
// while it is down, a move while it is up.
[[gnu::always_inline]] inline void PenToPending() {
  PlotterState& s = Plotter;
  if (s.polygonMode) [[unlikely]] {
    // Recorded, not drawn.
    AddPolygonPoint(s.pendingX, s.pendingY, s.penDown);
  } else if (s.penDown) {
    if (s.lineType != 0 && !PenSelectionsOnly && InsideWindow(s.penX, s.penY) &&
        InsideWindow(s.pendingX, s.pendingY)) {
      // A segment inside the window, which DrawSegment would send as it is
      // (most segments of a plot); the pen stands at its start. Solid lines
      // are sent here. (A pass that only learns the pens leaves the lines
      // to DrawSegment, which knows when to stop drawing them.)
      if (s.pendingX != s.penX || s.pendingY != s.penY) {
        if (s.lineType == -1)
          SinkOnPage(s.pendingX, s.pendingY, SinkDraw);
        else
          SendSegment(s.penX, s.penY, s.pendingX, s.pendingY);
      }
    } else if (s.lineType != 0) {
      DrawSegment(s.penX, s.penY, s.pendingX, s.pendingY);
    } else if (InsideWindow(s.pendingX, s.pendingY)) {
      SinkOnPage(s.pendingX, s.pendingY, SinkPoint);
    }
  } else if (InsideWindow(s.pendingX, s.pendingY) &&
             (Variant.alwaysSendPenUpMove || s.pendingX != s.penX || s.pendingY != s.penY)) {
    SinkOnPage(s.pendingX, s.pendingY, SinkMove);
  }
  s.penX = s.pendingX;
  s.penY = s.pendingY;
}

}  // namespace

void PenToPoint(double x, double y) {
  Plotter.pendingX = x;
  Plotter.pendingY = y;
  PenToPending();
}

namespace {

// One of PA, PR, PU and PD with its parameters; afterwards currentChar
// stands at the next instruction. Rotated is whether RO has turned the
// coordinate system: decided once for a run of plot instructions, so that
// the unturned points take no extra step.

// The mode that PA, PR, PU or PD sets before its coordinates.
[[gnu::always_inline]] inline void SetPlotMode(unsigned char secondLetter) {
  PlotterState& s = Plotter;
  switch (secondLetter) {
    case 'A': s.relativePlot = false; break;
    case 'R': s.relativePlot = true; break;
    case 'U': s.penDown = false; break;
    case 'D': s.penDown = true; break;
  }
  if (secondLetter == 'U' && s.lineType > 0) StartPattern(s.lineType, s.pattern.patternPercent);
}

// PA, PR, PU or PD without coordinates, after its mode is set.
[[gnu::always_inline]] inline void PlotWithoutPoints(unsigned char secondLetter) {
  // Lowering the pen where it stands marks a dot; PA, PR and PU without
  // coordinates only change the modes, even while the pen is down.
  const PlotterState& s = Plotter;
  if (secondLetter == 'D' && s.lineType <= 0 && !s.polygonMode && InsideWindow(s.penX, s.penY))
    SinkOnPage(s.penX, s.penY, SinkPoint);
}

template <bool Rotated>
[[gnu::always_inline]] inline void PlotInstruction(unsigned char secondLetter) {
  PlotterState& s = Plotter;
  SetPlotMode(secondLetter);
  SkipToParameter();
  if (!NumberFollows()) {
    PlotWithoutPoints(secondLetter);
    return;
  }
  for (;;) {
    double x, y;
    if (!ReadShortPair(x, y)) {
      x = ReadNumber();
      SkipToParameter();
      y = ReadNumber();
    }
    if constexpr (Rotated)
      MapRotatedUserPoint(x, y, s.relativePlot, s.pendingX, s.pendingY);
    else
      MapUnrotatedUserPoint(x, y, s.relativePlot, s.pendingX, s.pendingY);
    PenToPending();
    StartLabelLineAt(s.penX, s.penY);
    if (s.symbolMode) DrawSymbolAt();
    if (!IsParameterStart(Reader.currentChar) && Reader.currentChar != 27) SkipToParameter();
    if (AtInstruction()) return;
  }
}

// Plot files are mostly runs of PA, PR, PU and PD: the next of them is taken
// here, as the main loop would take it, unless the program looks for a key
// between instructions. No instruction of the run can turn the system.
template <bool Rotated>
[[gnu::always_inline]] inline void PlotRun(unsigned char secondLetter) {
  for (;;) {
    PlotInstruction<Rotated>(secondLetter);
    if (Reader.exhausted || Variant.stopOnKey || Reader.currentChar != 'P') return;
    // "PD;PA" and "PU;PA", as gnuplot writes every point: the pen's
    // instruction is taken here, and the reader is left where the main loop
    // would leave it, at the A (all four bytes before the block's last).
    const int position = Reader.position;
    if (position + 3 < Reader.count - 1) {
      const unsigned char* bytes = Reader.buffer + position;
      if ((bytes[0] == 'D' || bytes[0] == 'U') && bytes[1] == ';' && bytes[2] == 'P' && bytes[3] == 'A') {
        SetPlotMode(bytes[0]);
        PlotWithoutPoints(bytes[0]);
        Reader.previousChar = ';';
        Reader.currentChar = 'A';
        Reader.position = position + 4;
        secondLetter = 'A';
        continue;
      }
    }
    SkipToLetter();
    secondLetter = Reader.currentChar;
    if (secondLetter != 'A' && secondLetter != 'R' && secondLetter != 'U' && secondLetter != 'D') {
      DispatchOtherPlotInstruction(secondLetter);
      return;
    }
  }
}

[[gnu::noinline]] void RotatedPlotRun(unsigned char secondLetter) { PlotRun<true>(secondLetter); }

}  // namespace

void HandlePlot(unsigned char secondLetter) {
  if (Plotter.rotation != 0) [[unlikely]] {
    RotatedPlotRun(secondLetter);
    return;
  }
  PlotRun<false>(secondLetter);
}

void HandleSymbolMode() {
  int code = int(NextChar()) - 32;
  Plotter.symbolCode = static_cast<std::int16_t>(code);
  Plotter.symbolMode = code > 0 && code < 96 && code != 27;
  SkipToLetter();
}

void HandleScale() {
  PlotterState& s = Plotter;
  SkipToParameter();
  if (!NumberFollows()) {
    s.userFactorX = s.userFactorY = 1;
    s.userOffsetX = s.userOffsetY = 0;
    return;
  }
  ReadFourIntegers(s.userXMin, s.userXMax, s.userYMin, s.userYMax);
  // Equal limits on an axis define no scale; that axis keeps its scaling,
  // as a plotter ignores such an instruction.
  if (s.userXMax != s.userXMin) {
    s.userFactorX = (double(s.p2X) - s.p1X) / (double(s.userXMax) - s.userXMin);
    s.userOffsetX = s.p1X - s.userXMin * s.userFactorX;
  }
  if (s.userYMax != s.userYMin) {
    s.userFactorY = (double(s.p2Y) - s.p1Y) / (double(s.userYMax) - s.userYMin);
    s.userOffsetY = s.p1Y - s.userYMin * s.userFactorY;
  }
}

void HandleInputP1P2() {
  SkipToParameter();
  std::int16_t p1X, p1Y, p2X, p2Y;
  if (NumberFollows())
    ReadFourIntegers(p1X, p1Y, p2X, p2Y);
  else
    DefaultScalingPoints(p1X, p1Y, p2X, p2Y);
  SetScalingPoints(p1X, p1Y, p2X, p2Y);
}

void HandleInputWindow() {
  SkipToParameter();
  if (!NumberFollows()) {
    SetDefaultWindow();
    return;
  }
  std::int16_t xMin, yMin, xMax, yMax;
  ReadFourIntegers(xMin, yMin, xMax, yMax);
  SetWindow(xMin, yMin, xMax, yMax);
}

void HandleTickLength() {
  SkipToParameter();
  if (NumberFollows()) {
    Plotter.tickUp = ReadNumber();
    if (!AtInstruction()) SkipToParameter();
    if (NumberFollows()) {
      Plotter.tickDown = ReadNumber();
      SkipToLetterUnlessAtInstruction();
    } else {
      Plotter.tickDown = 0;
    }
  } else {
    Plotter.tickUp = Plotter.tickDown = 0.5;
  }
}

void HandleTick(bool xTick) {
  PlotterState& s = Plotter;
  s.savedLineType = s.lineType;
  s.lineType = -1;
  double span = xTick ? double(s.p2Y) - s.p1Y : double(s.p2X) - s.p1X;
  double up = span * 0.01 * s.tickUp, down = span * 0.01 * s.tickDown;
  s.pendingX = s.penX;
  s.pendingY = s.penY;
  double x = s.pendingX, y = s.pendingY;
  if (s.rotation != 0) {
    // Along the coordinate system's y (XT) or x (YT), which RO turns.
    double upX, upY, downX, downY;
    RotateStep(xTick ? 0 : up, xTick ? up : 0, upX, upY);
    RotateStep(xTick ? 0 : -down, xTick ? -down : 0, downX, downY);
    DrawSegment(x, y, x + upX, y + upY);
    DrawSegment(x, y, x + downX, y + downY);
  } else if (xTick) {
    DrawSegment(x, y, x, y + up);
    DrawSegment(x, y, x, y - down);
  } else {
    DrawSegment(x, y, x + up, y);
    DrawSegment(x, y, x - down, y);
  }
  s.penX = x;
  s.penY = y;
  if (InsideWindow(x, y)) SinkOnPage(x, y, SinkMove);
  s.lineType = s.savedLineType;
  SkipToLetter();
}
