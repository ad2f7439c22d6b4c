#include "hpgl/fonts.h"

#include <cmath>

#include "hpgl/input_reader.h"
#include "hpgl/labels.h"
#include "hpgl/numbers.h"
#include "hpgl/parameter_list.h"
#include "hpgl/program_hooks.h"
#include "hpgl/stroke_font.h"

namespace {

// The stroke font's own definition: fixed spacing, 9 characters per inch,
// 11.5 points high.
constexpr double RomanEight = 277;
constexpr FontDefinition StickFont{false, RomanEight, false, 9, 11.5, false, false};
// HP Roman-8's minus sign, which plotting programs write for negative numbers.
constexpr int RomanEightMinus = 0xF6;
// Its width per height: the character pitch of 6 grid units is 1.5
// character widths, so 9 characters per inch are 1016 / 13.5 plotter units
// wide, and 11.5 points are 11.5 x 1016 / 72 high.
constexpr double StickWidthPerHeight = (UnitsPerInch / (StickFont.pitch * 1.5)) /
                                       (StickFont.height * UnitsPerInch / PointsPerInch);

constexpr double CharacterPitch = 6;   // grid units along the label, 1.5 character widths
constexpr double LinePitch = 16;       // grid units across, 2 character heights
constexpr double ColumnAdvance = 12;   // a vertical path's character step, 1.5 character heights
constexpr double ColumnPitch = 8;      // and its line feed, 2 character widths
constexpr double GlyphWidth = 4, GlyphHeight = 8;  // a capital's cell on the grid

constexpr int MaxFontParameters = 32;  // kind-value pairs beyond are skipped
constexpr double LargestFontValue = 32767;  // pitch and height, as a plotter clamps them

bool UsableFontValue(double value) { return value > 0 && value <= LargestFontValue; }

}  // namespace

void SetFontDefaults() {
  PlotterState& s = Plotter;
  s.standardFont = StickFont;
  s.alternateFont = StickFont;
  s.sizeGiven = false;
  s.labelPosition = 1;
  s.textPath = 0;
  s.lineFeedReversed = false;
}

bool FontCharacterSize(const FontDefinition& font, double& width, double& height) {
  if (!font.defined) return false;
  // What the latest definition gave decides; without either, a fixed font
  // keeps its pitch and a proportional one its height. The pitch of a
  // proportional font counts only when it came alone.
  const bool fromHeight = font.heightGiven || (!font.pitchGiven && font.proportional);
  const bool fromPitch = font.proportional ? font.pitchGiven && !font.heightGiven
                                           : font.pitchGiven || !font.heightGiven;
  if (fromHeight) height = font.height * UnitsPerInch / PointsPerInch;
  if (fromPitch) width = UnitsPerInch / font.pitch / 1.5;
  if (!fromPitch) width = height * StickWidthPerHeight;
  if (!fromHeight) height = width / StickWidthPerHeight;
  return true;
}

void HandleFontDefinition(bool alternate) {
  PlotterState& s = Plotter;
  FontDefinition& font = alternate ? s.alternateFont : s.standardFont;
  double values[MaxFontParameters];
  const int count = ReadParameters(values, MaxFontParameters);
  if (count == 0) {
    // Without parameters: the default font.
    font = StickFont;
    font.defined = true;
    ApplySelectedFontSize();
    return;
  }
  // Kind-value pairs; the kinds not given keep their values, and so do the
  // given ones whose values the font cannot take. A lone last kind has no
  // value and is dropped.
  font.pitchGiven = font.heightGiven = false;
  for (int i = 0; i + 1 < count; i += 2) {
    const int kind = TruncateToInt16(values[i]);
    const double value = values[i + 1];
    switch (kind) {
      case 1:
        font.symbolSet = value;
        break;
      case 2:
        if (value == 0 || value == 1) font.proportional = value == 1;
        break;
      case 3:
        if (UsableFontValue(value)) {
          font.pitch = value;
          font.pitchGiven = true;
        }
        break;
      case 4:
        if (UsableFontValue(value)) {
          font.height = value;
          font.heightGiven = true;
        }
        break;
      default:  // posture, weight, typeface: all drawn with the stroke font
        break;
    }
  }
  font.defined = true;
  // The font in use changes at once.
  if (alternate == s.alternateSelected) ApplySelectedFontSize();
}

void HandleTextPath() {
  double values[2];
  const int count = ReadParameters(values, 2);
  PlotterState& s = Plotter;
  if (count == 0) {
    s.textPath = 0;
    s.lineFeedReversed = false;
    return;
  }
  const int path = TruncateToInt16(values[0]);
  if (path < 0 || path > 3) return;  // no such path: DV is ignored
  s.textPath = static_cast<std::int16_t>(path);
  s.lineFeedReversed = count > 1 && TruncateToInt16(values[1]) == 1;
}

void HandleLabelOrigin() {
  double value = 1;
  ReadParameters(&value, 1);
  const int position = TruncateToInt16(value);
  PlotterState& s = Plotter;
  // 21, the position of PCL text, is the plain label start here.
  if (position == 21) {
    s.labelPosition = 1;
  } else if ((position >= 1 && position <= 9) || (position >= 11 && position <= 19)) {
    s.labelPosition = static_cast<std::int16_t>(position);
  } else {
    return;  // no such position: LO is ignored
  }
  // Carriage returns come back to where the pen stands now.
  s.labelOriginX = s.penX;
  s.labelOriginY = s.penY;
  s.carriageX = s.carriageY = 0;
}

int FontCharacterCode(int code) {
  const PlotterState& s = Plotter;
  const FontDefinition& font = s.alternateSelected ? s.alternateFont : s.standardFont;
  if (code == RomanEightMinus && font.defined && font.symbolSet == RomanEight) return '-';
  return code;
}

void TextPathSteps(double& advanceX, double& advanceY, double& lineFeedX, double& lineFeedY) {
  const PlotterState& s = Plotter;
  // A line feed goes a quarter turn clockwise from the path, or the other
  // way when DV reverses it.
  switch (s.textPath) {
    case 1: advanceX = 0; advanceY = -ColumnAdvance; lineFeedX = -ColumnPitch; lineFeedY = 0; break;
    case 2: advanceX = -CharacterPitch; advanceY = 0; lineFeedX = 0; lineFeedY = LinePitch; break;
    case 3: advanceX = 0; advanceY = ColumnAdvance; lineFeedX = ColumnPitch; lineFeedY = 0; break;
    default: advanceX = CharacterPitch; advanceY = 0; lineFeedX = 0; lineFeedY = -LinePitch; break;
  }
  if (s.lineFeedReversed) {
    lineFeedX = -lineFeedX;
    lineFeedY = -lineFeedY;
  }
}

bool LabelNeedsPlacing() {
  const std::int16_t position = Plotter.labelPosition;
  return position != 1 && position != 0;
}

namespace {

constexpr int LabelLineSize = 1024;  // a longer line is placed piece by piece

// The cells a label line covers on the character grid, from the carriage
// moves its characters make, and where its first cell stands: the line is
// placed against that point (the start of its first line after the line
// feeds it begins with).
struct LineBox {
  double xMin, xMax, yMin, yMax;
  double firstX, firstY;
  bool empty;
};

void AddCell(LineBox& box, double x, double y) {
  if (box.empty) {
    box = {x, x + GlyphWidth, y, y + GlyphHeight, x, y, false};
    return;
  }
  box.xMin = std::fmin(box.xMin, x);
  box.xMax = std::fmax(box.xMax, x + GlyphWidth);
  box.yMin = std::fmin(box.yMin, y);
  box.yMax = std::fmax(box.yMax, y + GlyphHeight);
}

// Runs the carriage over the line as DrawCharacter would, without drawing.
LineBox MeasureLine(const unsigned char* text, int length) {
  const PlotterState& s = Plotter;
  double advanceX, advanceY, lineFeedX, lineFeedY;
  TextPathSteps(advanceX, advanceY, lineFeedX, lineFeedY);
  const bool vertical = s.textPath == 1 || s.textPath == 3;
  double x = s.carriageX, y = s.carriageY;
  std::uint8_t set = s.currentSet;
  LineBox box{x, x, y, y, x, y, true};
  for (int i = 0; i < length; ++i) {
    const int code = FontCharacterCode(text[i]);
    if ((code >= 33 && code <= 175) || code == SPACE) {
      const int glyph = code - 32;
      int index;
      if (code != SPACE && set > 0 && set <= 4 && (index = NationalIndex(glyph)) != 0 &&
          AccentFlags[12 * (set - 1) + index - 1]) {
        x -= advanceX;  // an accent is drawn over the character before
        y -= advanceY;
      }
      AddCell(box, x, y);
      x += advanceX;
      y += advanceY;
      continue;
    }
    switch (code) {
      case BS: x -= advanceX; y -= advanceY; break;
      case LF: x += lineFeedX; y += lineFeedY; break;
      case VT: x -= lineFeedX; y -= lineFeedY; break;
      case CR: (vertical ? y : x) = 0; break;
      case SO: set = s.alternateSet; break;
      case SI: set = s.standardSet; break;
      default: break;
    }
  }
  return box;
}

// The shift (grid units) that puts the line's box where LO asks: its
// left, centre or right and its bottom, centre or top at the line's first
// cell, and for 11 to 19 half a character further away from it.
void PlacementShift(const LineBox& b, double& dx, double& dy) {
  int position = Plotter.labelPosition;
  const bool offset = position > 10;
  if (offset) position -= 10;
  const int column = (position - 1) / 3;  // 0 left, 1 centre, 2 right
  const int row = (position - 1) % 3;     // 0 bottom, 1 centre, 2 top
  dx = b.firstX - (b.xMin + column * 0.5 * (b.xMax - b.xMin));
  dy = b.firstY - (b.yMin + row * 0.5 * (b.yMax - b.yMin));
  if (offset) {
    dx += (1 - column) * GlyphWidth * 0.5;
    dy += (1 - row) * GlyphHeight * 0.5;
  }
}

void DrawPlacedLine(const unsigned char* text, int length) {
  PlotterState& s = Plotter;
  // A carriage return ends the line; it goes back to the origin's line
  // unshifted, as the next line is placed on its own.
  const bool endsWithReturn = length > 0 && text[length - 1] == CR;
  const int drawn = endsWithReturn ? length - 1 : length;
  double dx, dy;
  PlacementShift(MeasureLine(text, drawn), dx, dy);
  s.carriageX += dx;
  s.carriageY += dy;
  ControlCharacter(NUL);  // the pen goes to the shifted carriage first
  for (int i = 0; i < drawn; ++i) {
    if (LabelCharacterHook != nullptr) LabelCharacterHook(text[i]);
    DrawCharacter(text[i]);
  }
  // The carriage keeps its unshifted place; the pen stays where the last
  // character left it.
  s.carriageX -= dx;
  s.carriageY -= dy;
  if (endsWithReturn) {
    if (LabelCharacterHook != nullptr) LabelCharacterHook(CR);
    ControlCharacter(CR);
  }
}

}  // namespace

void DrawPlacedLabel() {
  const PlotterState& s = Plotter;
  unsigned char text[LabelLineSize];
  bool ended = false;
  // The reader's end-of-input letter is not part of the label.
  while (!ended && !Reader.exhausted) {
    int length = 0;
    while (!Reader.exhausted) {
      const unsigned char ch = NextChar();
      text[length++] = ch;
      if (ch == s.labelTerminator) {
        ended = true;
        break;
      }
      if (ch == CR || length == LabelLineSize) break;
    }
    DrawPlacedLine(text, length);
  }
}
