// The program hooks of the front-end tests: a composing program's sink
// reduced to its screen branch, and its pen choice during a preview.
#include "tests/frontend/frontend_hooks.h"

#include "frontend/job_dialog.h"
#include "frontend/page_mapping.h"
#include "frontend/preview.h"
#include "hpgl/plotter_state.h"
#include "hpgl/program_hooks.h"

InterpreterVariant Variant = {
    .passThrough = false,
    .passThroughNeedsDialogOff = false,
    .knowsVelocity = false,
    .stopOnKey = false,
    .alwaysSendPenUpMove = false,
    .circleMoveOnlyInside = false,
    .fillSpacing = PrinterDotUnits,
};

int PreviewSinkCalls = 0;

void LineSink(double x, double y, int kind) {
  SinkPage page;
  if (!MapToPage(x, y, page)) return;
  if (DialogActive) {
    if (PreviewRequested) ++PreviewSinkCalls;
    PreviewSink(page, kind);
  }
}

void SelectPen() {
  if (DialogActive && PreviewRequested) PreviewColour();
}
