// Trindlex's interpreter hooks: its variant, line sink and pen choice.
// Linked into the trindlex executable and the DeskJet tests only.
#include "deskjet/pen_table.h"
#include "deskjet/trindlex.h"
#include "frontend/job_dialog.h"
#include "frontend/preview.h"
#include "hpgl/hpgl.h"
#include "platform/console.h"
#include "print/vector_store.h"

// Pass-through only in the output pass; VS is an instruction.
InterpreterVariant Variant = {
    .passThrough = true,
    .passThroughNeedsDialogOff = true,
    .knowsVelocity = true,
    .stopOnKey = false,
    .alwaysSendPenUpMove = false,
    .circleMoveOnlyInside = false,
    .fillSpacing = PrinterFillSpacing,  // within a 300 dpi dot
};

void LineSink(double x, double y, int kind) {
  // During the dialog only the preview draws; Trindlex's counting pass
  // counts pens alone, since what it would count and measure is reset
  // before the output pass.
  SinkPage page;
  if (SinkDuringDialog(x, y, kind) || !MapToPage(x, y, page)) return;
  const bool drawn = kind == SinkPoint || kind == SinkDraw;
  PageSegment segment{};
  if (drawn) {
    ++Vectors.count;
    segment = RoundSegment(page, kind);
    WidenExtent(DeskJetJob.extent, segment);
  }
  if (HpglOutput.on) WriteHpglSegment(kind, RoundToPageUnit(page.toX), RoundToPageUnit(page.toY));
  if (DeskJetJob.pclOutput && drawn) StoreVector(segment, Plotter.penNumber);
}

void SelectPen() {
  if (DialogActive) {
    Plotter.penNumber = static_cast<std::int16_t>(MarkPenUsed(Plotter.penNumber));
    if (PreviewRequested) PreviewColour();
    return;
  }
  // The file's own pen number, before any mapping.
  if (HpglOutput.on) WriteHpglPen(Plotter.penNumber);
  Variant.fillSpacing = PrinterFillSpacingForPen(LookupPen(Plotter.penNumber).thickness);
}
