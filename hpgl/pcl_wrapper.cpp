#include "hpgl/pcl_wrapper.h"

#include <algorithm>
#include <string_view>

#include "hpgl/input_reader.h"
#include "hpgl/numbers.h"
#include "hpgl/pen_attributes.h"
#include "hpgl/plot_pages.h"
#include "hpgl/plotter_state.h"
#include "hpgl/program_hooks.h"

PclJobState PclJob{};

namespace {

// PCL's page size codes and a page's dimensions in dots of 300 per inch:
// the physical page (portrait), and the margins of the logical page, which
// spans the page's width less a margin on either side.
struct PclPageSize {
  std::int16_t code;
  int width, length;
  int portraitMargin, landscapeMargin;
};
constexpr PclPageSize PclPageSizes[] = {
    {1, 2175, 3150, 75, 60},   // Executive
    {2, 2550, 3300, 75, 60},   // Letter
    {3, 2550, 4200, 75, 60},   // Legal
    {6, 3300, 5100, 75, 60},   // Ledger
    {25, 1748, 2480, 71, 59},  // A5
    {26, 2480, 3507, 71, 59},  // A4
    {27, 3507, 4960, 71, 59},  // A3
};
constexpr std::int16_t DefaultPclPageSize = 2;
constexpr unsigned char FormFeed = 12;
constexpr int DotsPerInch = 300;
constexpr double PlotterUnitsPerInch = 1016;
constexpr double DecipointsPerInch = 720;

const PclPageSize* FindPageSize(std::int16_t code) {
  for (const PclPageSize& size : PclPageSizes)
    if (size.code == code) return &size;
  return nullptr;
}

std::int16_t PlotterUnitsOfInches(double inches) {
  return static_cast<std::int16_t>(std::clamp(RoundHalfAway(inches * PlotterUnitsPerInch), 1.0, 32767.0));
}

// One command of a parameterised escape sequence: ESC &l1o0E holds the
// commands {'&', 'l', 1, 'O'} and {'&', 'l', 0, 'E'}.
struct PclCommand {
  unsigned char family;     // the byte after ESC, 33 to 47
  unsigned char group;      // 96 to 126, or 0
  double value;             // 0 when the field has no digits
  unsigned char parameter;  // upper case
};

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// A value field: an optional sign, digits and a point, as PCL writes them.
// Digits past what any command can use are read and dropped.
double ReadPclValue() {
  int c = PeekChar();
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    NextChar();
    c = PeekChar();
  }
  double value = 0, place = 1;
  bool point = false;
  while (IsDigit(c) || (c == '.' && !point)) {
    NextChar();
    if (c == '.') {
      point = true;
    } else if (!point) {
      if (value < 1e15) value = value * 10 + (c - '0');
    } else if (place > 1e-6) {
      place *= 0.1;
      value += (c - '0') * place;
    }
    c = PeekChar();
  }
  return negative ? -value : value;
}

// The commands followed by binary data of the value's length: raster rows
// and planes, font headers and characters, symbol sets, palettes and the
// other downloads (all of parameter W), and transparent print data.
bool AnnouncesData(const PclCommand& command) {
  if (command.parameter == 'W') return true;
  if (command.family == '*' && command.group == 'b' && command.parameter == 'V') return true;
  return command.family == '&' && command.group == 'p' && command.parameter == 'X';
}

void ResetPclJob() {
  EndPlotPage();
  PclJob.hpgl2 = false;
  PclJob.orientation = 0;
  PclJob.pageSize = DefaultPclPageSize;
  PclJob.frameWidth = PclJob.frameHeight = 0;
  PclJob.reset = true;
  PclJob.frameChanged = true;
}

// A new logical page (orientation, page size) has the default frame.
void ChangePage() {
  PclJob.frameWidth = PclJob.frameHeight = 0;
  PclJob.frameChanged = true;
}

void EnterHpgl2() {
  PclJob.hpgl2 = true;
  NoteHpgl2();
  if (PclJob.reset) {
    // After a reset the plot starts as IN leaves it, the pen up at the
    // origin and pen 1 selected, as a printer draws.
    InitializePlotter();
    PlotterState& s = Plotter;
    s.penX = s.labelOriginX = -s.windowCentreX;
    s.penY = s.labelOriginY = -s.windowCentreY;
    s.carriageX = s.carriageY = 0;
    s.penNumber = 1;
    NoteSelectedPen();
    SelectPenOnPage();
  } else if (PclJob.frameChanged) {
    InitializePlotter();  // P1, P2 and the window follow the new frame
  }
  PclJob.reset = false;
  PclJob.frameChanged = false;
}

void CarryOut(const PclCommand& command) {
  if (AnnouncesData(command)) {
    SkipBytes(command.value > 0 ? static_cast<long long>(command.value) : 0);
    return;
  }
  const unsigned char p = command.parameter;
  if (command.family == '%' && command.group == 0) {
    if (p == 'B') EnterHpgl2();
    if (p == 'A') PclJob.hpgl2 = false;
    if (p == 'X') ResetPclJob();  // the universal exit ends the job
  } else if (command.family == '&' && command.group == 'l') {
    const std::int16_t value = TruncateToInt16(command.value);
    if (p == 'O' && value >= 0 && value <= 3) {
      PclJob.orientation = value;
      ChangePage();
    } else if (p == 'A' && FindPageSize(value) != nullptr) {
      EndPlotPage();  // a new page size starts a new sheet
      PclJob.pageSize = value;
      ChangePage();
    } else if (p == 'H') {
      EndPlotPage();  // a paper source, or 0: the page is ejected
    }
  } else if (command.family == '*' && command.group == 'c') {
    const double decipoints = command.value > 0 ? command.value : 0;
    if (p == 'X') PclJob.frameWidth = decipoints;
    if (p == 'Y') PclJob.frameHeight = decipoints;
    if (p == 'X' || p == 'Y') PclJob.frameChanged = true;
  }
}

// The PJL lines after a universal exit, each an @PJL command up to its line
// feed; ENTER LANGUAGE = HPGL2 goes on in HP-GL/2.
void ReadPjlLines() {
  while (PeekChar() == '@') {
    char line[40];
    std::size_t length = 0;
    while (!Reader.exhausted) {
      const unsigned char c = NextChar();
      if (c == LF) break;
      if (c != SPACE && c != '\t' && c != CR && length < sizeof line)
        line[length++] = static_cast<char>(UpperCase(c));
    }
    if (std::string_view(line, length).starts_with("@PJLENTERLANGUAGE=HPGL")) EnterHpgl2();
  }
}

// The rest of an escape sequence whose ESC has been taken. A byte that fits
// no part of the syntax ends the sequence and is left to be read as data.
void ReadEscapeSequence() {
  const int first = PeekChar();
  if (first >= 48 && first <= 126) {
    NextChar();
    if (first == 'E') ResetPclJob();
    return;
  }
  if (first < 33 || first > 47) return;
  NextChar();
  PclCommand command{static_cast<unsigned char>(first), 0, 0, 0};
  if (const int group = PeekChar(); group >= 96 && group <= 126) {
    command.group = static_cast<unsigned char>(group);
    NextChar();
  }
  bool exited = false;
  for (;;) {
    command.value = ReadPclValue();
    const int parameter = PeekChar();
    const bool last = parameter >= 64 && parameter <= 94;
    if (!last && !(parameter >= 96 && parameter <= 126)) break;
    NextChar();
    command.parameter = static_cast<unsigned char>(last ? parameter : parameter - 32);
    CarryOut(command);
    exited = exited || (command.family == '%' && command.group == 0 && command.parameter == 'X');
    if (last) break;
  }
  if (exited) ReadPjlLines();
}

}  // namespace

bool StartsWithPcl() {
  const int next = PeekChar();
  return Reader.currentChar == ESC && next >= 0 && next != '.';
}

void StartPclJob() {
  PclJob = {};
  PclJob.active = true;
  ResetPclJob();
  HandlePclEscape();
}

void EndPclJob() { PclJob.active = false; }

void ReadPcl() {
  while (!Reader.exhausted && !PlotPages.ended) {
    const unsigned char c = NextChar();
    if (c == FormFeed) EndPlotPage();
    if (c != ESC) continue;  // text, skipped
    ReadEscapeSequence();
    if (PclJob.hpgl2) {
      SkipToLetter();
      return;
    }
  }
}

void HandlePclEscape() {
  ReadEscapeSequence();
  if (PclJob.hpgl2) SkipToLetter();
}

void PclPictureFrame(std::int16_t& width, std::int16_t& height) {
  const PclPageSize* size = FindPageSize(PclJob.pageSize);
  if (size == nullptr) size = FindPageSize(DefaultPclPageSize);
  const bool landscape = PclJob.orientation % 2 == 1;
  const int pageWidth = landscape ? size->length - 2 * size->landscapeMargin : size->width - 2 * size->portraitMargin;
  const int pageLength = landscape ? size->width : size->length;
  width = PclJob.frameWidth > 0 ? PlotterUnitsOfInches(PclJob.frameWidth / DecipointsPerInch)
                                : PlotterUnitsOfInches(double(pageWidth) / DotsPerInch);
  height = PclJob.frameHeight > 0 ? PlotterUnitsOfInches(PclJob.frameHeight / DecipointsPerInch)
                                  : PlotterUnitsOfInches(double(pageLength - DotsPerInch) / DotsPerInch);
}
