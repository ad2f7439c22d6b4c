// The converter's interpreter hooks: its variant, line sink and pen choice.
// Linked into the zenkett executable and the converter's tests only.
#include <cstdint>
#include <string_view>

#include "frontend/job_dialog.h"
#include "frontend/page_mapping.h"
#include "frontend/preview.h"
#include "hpgl/hpgl.h"
#include "mfpic/zenkett.h"

// No pass-through; V is an unknown first letter, so VS is skipped.
InterpreterVariant Variant = {
    .passThrough = false,
    .passThroughNeedsDialogOff = false,
    .knowsVelocity = false,
    .stopOnKey = false,
    .alwaysSendPenUpMove = false,
    .circleMoveOnlyInside = false,
    .fillSpacing = PrinterDotUnits,  // the pen's width, once a pen is picked
};

namespace {

// The line command of an output pass whose file takes text.
[[gnu::noinline]] void WriteLineText(const SinkPage& page) {
  const double a1 = MetafontX(page.fromX, page.fromY), b1 = MetafontY(page.fromX, page.fromY);
  const double a2 = MetafontX(page.toX, page.toY), b2 = MetafontY(page.toX, page.toY);
  // Straight into the file's block where it is written in blocks.
  if (char* room = TextRoom(Metafont.file, MfLineRoom)) {
    TextWrittenTo(Metafont.file, WriteLineCommandLine(room, a1, b1, a2, b2));
    return;
  }
  char line[MfLineRoom];
  const char* end = WriteLineCommandLine(line, a1, b1, a2, b2);
  WriteText(Metafont.file, std::string_view(line, static_cast<std::size_t>(end - line)));
}

}  // namespace

void LineSink(double x, double y, int kind) {
  SinkPage page;
  if (!MapToPage(x, y, page)) return;
  const bool drawn = kind == SinkPoint || kind == SinkDraw;
  // A dot is a line of zero length, which the round pen turns into a dot
  // (the preview takes a dot's from point for nothing).
  if (kind == SinkPoint) {
    page.fromX = page.toX;
    page.fromY = page.toY;
  }
  if (DialogActive) {
    if (drawn) {
      WidenMfExtentByPage(Metafont.extent, page.fromX, page.fromY);
      WidenMfExtentByPage(Metafont.extent, page.toX, page.toY);
    }
    PreviewSink(page, kind);
    return;
  }
  // The output pass: its page's extent is the one the pass before measured.
  if (!drawn) return;
  if (TakesRecords(Metafont.file)) {
    TextWrittenTo(Metafont.file, WriteLineRecord(TextRoom(Metafont.file, MfLineRecordSize), page));
    return;
  }
  WriteLineText(page);
}

void SelectPen() {
  if (DialogActive) {
    if (PreviewRequested) PreviewColour();
    return;
  }
  if (Plotter.penNumber <= 0) return;  // no pen: the sink ignores the drawing
  Plotter.penNumber = static_cast<std::int16_t>((Plotter.penNumber - 1) % MfPenCount + 1);
  WriteTextLine(Metafont.file, PenWidthLine(Metafont.penWidths[Plotter.penNumber - 1]));
  // Solid fills lay the pen's strokes side by side.
  Variant.fillSpacing = Metafont.penWidths[Plotter.penNumber - 1] * UnitsPerCm / MfPointsPerCm;
  WriteTextLine(Metafont.file, "pickup pencircle scaled penwd;");
}
