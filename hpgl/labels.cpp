#include "hpgl/labels.h"

#include <cmath>

#include "hpgl/fonts.h"
#include "hpgl/input_reader.h"
#include "hpgl/line_types.h"
#include "hpgl/numbers.h"
#include "hpgl/page_geometry.h"
#include "hpgl/placed_glyphs.h"
#include "hpgl/plot_pages.h"
#include "hpgl/plotter_state.h"
#include "hpgl/program_hooks.h"
#include "hpgl/stroke_font.h"

namespace {

constexpr double CharacterPitch = 6;  // grid units, 1.5 character widths
constexpr double LinePitch = 16;      // grid units, 2 character heights

// A user-defined character (UC) reads its pen program from the input; it
// ends at the next instruction, also at one that directly follows a number
// or that begins with ESC, and then completes a pair with 0.
struct InputGlyphReader {
  bool ended;
};

void MoveToIfInside(double x, double y) {
  if (InsideWindow(x, y)) SinkOnPage(x, y, SinkMove);
}

double ReadInputGlyphNumber(InputGlyphReader& r) {
  if (r.ended) return 0;
  double v = ReadNumber();
  if (!AtInstruction()) SkipToParameter();
  r.ended = AtInstruction();
  return v;
}

// The pen on the character grid while one glyph is drawn.
struct GlyphPen {
  double x, y;  // grid units from the carriage
  bool down;
  double dx, dy;  // where the glyph sits against the carriage (symbols)
};

// The pen to a page point of the glyph: drawn while it is down.
void GlyphPenTo(const GlyphPen& pen, double px, double py) {
  PlotterState& s = Plotter;
  if (pen.down) {
    DrawSegment(s.penX, s.penY, px, py);
  } else {
    s.penX = px;
    s.penY = py;
    MoveToIfInside(px, py);
  }
}

void GlyphMove(GlyphPen& pen, double stepX, double stepY) {
  pen.x += stepX;
  pen.y += stepY;
  double px, py;
  PlaceGridPoint(pen.x, pen.y, pen.dx, pen.dy, px, py);
  const Transform3& m = Plotter.labelTransform;
  GlyphPenTo(pen, px + m.m[0][2], py + m.m[1][2]);
}

void GlyphPenDown(GlyphPen& pen) {
  pen.down = true;
  if (InsideWindow(Plotter.penX, Plotter.penY)) SinkOnPage(Plotter.penX, Plotter.penY, SinkPoint);
}

void SetCharacterSize(double width, double height) {
  PlotterState& s = Plotter;
  s.charWidth = width;
  s.charHeight = height;
  // The carriage keeps its place on the paper; a new size of 0 has no grid
  // to measure it in, so the carriage is left as it is.
  if (s.charWidth != 0) s.carriageX = s.carriageX * s.previousCharWidth / s.charWidth;
  if (s.charHeight != 0) s.carriageY = s.carriageY * s.previousCharHeight / s.charHeight;
}

// Two numbers of SI, SR, DI, DR and CP: the second is read in any case.
void ReadPair(double& first, double& second) {
  first = ReadNumber();
  SkipToParameter();
  second = ReadNumber();
  SkipToLetterUnlessAtInstruction();
}

}  // namespace

void (*LabelCharacterHook)(unsigned char character) = nullptr;

int NationalIndex(int glyph) {
  for (int i = 0; i < 12; ++i)
    if (NationalCodes[i] == glyph) return i + 1;
  return 0;
}

namespace {

// The carriage codes along a text path other than DV's usual one.
bool MoveCarriageOnPath(int code) {
  PlotterState& s = Plotter;
  double advanceX, advanceY, lineFeedX, lineFeedY;
  TextPathSteps(advanceX, advanceY, lineFeedX, lineFeedY);
  switch (code) {
    case BS: s.carriageX -= advanceX; s.carriageY -= advanceY; return true;
    case LF: s.carriageX += lineFeedX; s.carriageY += lineFeedY; return true;
    case VT: s.carriageX -= lineFeedX; s.carriageY -= lineFeedY; return true;
    case CR:
      if (s.textPath == 1 || s.textPath == 3)
        s.carriageY = 0;
      else
        s.carriageX = 0;
      return true;
    case SPACE: s.carriageX += advanceX; s.carriageY += advanceY; return true;
    default: return false;
  }
}

}  // namespace

void ControlCharacter(int code) {
  PlotterState& s = Plotter;
  const bool alongPath = (s.textPath != 0 || s.lineFeedReversed) && MoveCarriageOnPath(code);
  if (!alongPath) switch (code) {
    case BS: s.carriageX -= CharacterPitch; break;
    case LF: s.carriageY -= LinePitch; break;
    case VT: s.carriageY += LinePitch; break;
    case CR: s.carriageX = 0; break;
    case SPACE: s.carriageX += CharacterPitch; break;
    case SI:
      s.alternateSelected = false;
      s.currentSet = s.standardSet;
      // The standard font's size, when SD defined it, from here on.
      if (ApplySelectedFontSize()) BuildLabelTransform();
      break;
    case SO:
      s.alternateSelected = true;
      s.currentSet = s.alternateSet;
      if (ApplySelectedFontSize()) BuildLabelTransform();
      break;
    default: break;
  }
  ApplyTransform(s.carriageX, s.carriageY, s.labelTransform, s.penX, s.penY);
  MoveToIfInside(s.penX, s.penY);
}

void DrawCharacter(int code) {
  if (code > 175) code = FontCharacterCode(code);
  if (code >= 33 && code <= 175)
    DrawGlyph(code - 32, 0, 0);
  else
    ControlCharacter(code);
}

void DrawGlyph(int glyph, double dx, double dy) {
  PlotterState& s = Plotter;
  bool accent = false;
  int index;
  if (s.currentSet > 0 && s.currentSet <= 4 && (index = NationalIndex(glyph)) != 0) {
    int replacement = 12 * (s.currentSet - 1) + index;
    accent = AccentFlags[replacement - 1];
    glyph = 95 + replacement;
  }
  if (accent) ControlCharacter(BS);
  if (glyph == 0) {
    GlyphPen pen{0, 0, false, dx, dy};
    InputGlyphReader reader{false};
    do {
      double v = ReadInputGlyphNumber(reader);
      if (std::fabs(v) < 99) {
        GlyphMove(pen, v, ReadInputGlyphNumber(reader));
      } else if (v >= 99) {
        GlyphPenDown(pen);
      } else {
        pen.down = false;
      }
    } while (!reader.ended);
  } else if (glyph > 0 && glyph <= GlyphCount) {
    GlyphPen pen{0, 0, false, dx, dy};
    const PlacedGlyph placed = PlaceGlyph(glyph, dx, dy);
    const double originX = s.labelTransform.m[0][2], originY = s.labelTransform.m[1][2];
    for (const PlacedStep* step = placed.first; step != placed.first + placed.count; ++step) {
      switch (step->kind) {
        case GlyphStepKind::Step: GlyphPenTo(pen, step->x + originX, step->y + originY); break;
        case GlyphStepKind::PenDown: GlyphPenDown(pen); break;
        case GlyphStepKind::PenUp: pen.down = false; break;
      }
    }
  }
  ControlCharacter(SPACE);
}

void HandleLabel() {
  PlotterState& s = Plotter;
  BuildLabelTransform();
  s.savedLineType = s.lineType;
  s.lineType = -1;
  if (LabelNeedsPlacing()) {
    DrawPlacedLabel();
  } else {
    // The reader's end-of-input letter is not part of the label.
    while (!Reader.exhausted) {
      unsigned char ch = NextChar();
      if (LabelCharacterHook != nullptr) LabelCharacterHook(ch);
      DrawCharacter(ch);
      if (ch == s.labelTerminator) break;
    }
  }
  s.lineType = s.savedLineType;
  SkipToLetter();
}

void HandleLabelTerminator() {
  // At the end of the input there is no character to take.
  if (!Reader.exhausted) {
    unsigned char ch = NextChar();
    if (ch != NUL) Plotter.labelTerminator = ch;
  }
  SkipToLetter();
}

void HandleCharSize(bool relative) {
  PlotterState& s = Plotter;
  SkipToParameter();
  s.previousCharWidth = s.charWidth;
  s.previousCharHeight = s.charHeight;
  s.relativeSize = relative;
  s.sizeGiven = true;
  double width, height;
  if (relative) {
    if (NumberFollows()) {
      ReadPair(s.relativeCharWidth, s.relativeCharHeight);
    } else {
      s.relativeCharWidth = 0.75;
      s.relativeCharHeight = 1.5;
    }
    // 0.01 times the percentage first, then times P2 - P1: the last bit
    // depends on the order (IP and DF take P2 - P1 first).
    width = 0.01 * s.relativeCharWidth * (double(s.p2X) - s.p1X);
    height = 0.01 * s.relativeCharHeight * (double(s.p2Y) - s.p1Y);
  } else {
    if (NumberFollows()) {
      ReadPair(width, height);
    } else {
      width = 0.19;
      height = 0.27;
    }
    width *= UnitsPerCm;  // centimetres
    height *= UnitsPerCm;
  }
  SetCharacterSize(width, height);
}

void HandleSlant() {
  SkipToParameter();
  if (NumberFollows()) {
    Plotter.slant = ReadNumber();
    SkipToLetterUnlessAtInstruction();
  } else {
    Plotter.slant = 0;
  }
}

void HandleDirection(bool relative) {
  PlotterState& s = Plotter;
  SkipToParameter();
  s.carriageX = s.carriageY = 0;
  s.labelOriginX = s.penX;
  s.labelOriginY = s.penY;
  double run = 1, rise = 0;
  if (NumberFollows()) ReadPair(run, rise);
  s.relativeDirection = relative;
  if (relative) {
    s.relativeRun = run;
    s.relativeRise = rise;
    // In the order of SR; IP takes P2 - P1 first.
    s.directionRun = 0.01 * s.relativeRun * (double(s.p2X) - s.p1X);
    s.directionRise = 0.01 * s.relativeRise * (double(s.p2Y) - s.p1Y);
  } else {
    s.directionRun = run;
    s.directionRise = rise;
  }
  // A direction of length 0 keeps the old one. The length is taken as IP
  // takes it, so that IP with the same P1 and P2 keeps a DR direction
  // wherever the two orders of the products agree.
  double length = std::sqrt(s.directionRun * s.directionRun + s.directionRise * s.directionRise);
  if (length > 0 && std::isfinite(length)) {
    s.directionCos = s.directionRun / length;
    s.directionSin = s.directionRise / length;
  }
}

void HandleCharacterPlot() {
  PlotterState& s = Plotter;
  BuildLabelTransform();
  SkipToParameter();
  if (NumberFollows()) {
    double spaces, lines;
    ReadPair(spaces, lines);
    s.carriageX += CharacterPitch * spaces;
    s.carriageY += LinePitch * lines;
  } else {
    s.carriageX = 0;
    s.carriageY -= LinePitch;
  }
  double px, py;
  ApplyTransform(s.carriageX, s.carriageY, s.labelTransform, px, py);
  if (s.penDown) {
    s.savedLineType = s.lineType;
    s.lineType = -1;
    DrawSegment(s.penX, s.penY, px, py);
    s.lineType = s.savedLineType;
  }
  s.penX = px;
  s.penY = py;
  MoveToIfInside(px, py);
}

void HandleCharacterSet(bool alternate) {
  PlotterState& s = Plotter;
  SkipToParameter();
  if (!NumberFollows()) return;
  int set = TruncateToInt16(ReadNumber());
  if (set >= 0 && set <= 4) {
    if (alternate) {
      s.alternateSet = static_cast<std::uint8_t>(set);
      if (s.alternateSelected) s.currentSet = s.alternateSet;
    } else {
      s.standardSet = static_cast<std::uint8_t>(set);
      if (!s.alternateSelected) s.currentSet = s.standardSet;
    }
  }
  SkipToLetterUnlessAtInstruction();
}

void HandleSelectSet(bool alternate) {
  PlotterState& s = Plotter;
  SkipToLetter();
  s.alternateSelected = alternate;
  s.currentSet = alternate ? s.alternateSet : s.standardSet;
  ApplySelectedFontSize();
}

bool ApplySelectedFontSize() {
  PlotterState& s = Plotter;
  double width, height;
  if (s.sizeGiven || !FontCharacterSize(s.alternateSelected ? s.alternateFont : s.standardFont, width, height))
    return false;
  s.previousCharWidth = s.charWidth;
  s.previousCharHeight = s.charHeight;
  s.relativeSize = false;
  SetCharacterSize(width, height);
  return true;
}

void HandleUserCharacter() {
  PlotterState& s = Plotter;
  SkipToParameter();
  if (!NumberFollows()) return;
  BuildLabelTransform();
  s.savedLineType = s.lineType;
  s.lineType = -1;
  DrawGlyph(0, 0, 0);
  s.lineType = s.savedLineType;
}
