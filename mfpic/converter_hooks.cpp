// The converter's interpreter hooks: its variant, line sink and pen choice.
#include <cstdint>

#include "../platform/files.h"
#include "converter.h"
#include "job_dialog.h"
#include "plotter_state.h"
#include "preview.h"
#include "program_hooks.h"
#include "transform.h"

// No pass-through; V is an unknown first letter, so VS is skipped.
InterpreterVariant Variant = {
    .passThrough = false,
    .passThroughNeedsDialogOff = false,
    .knowsVelocity = false,
    .stopOnKey = false,
    .alwaysSendPenUpMove = false,
    .circleMoveOnlyInside = false,
};

MetafontOutput Metafont;

void LineSink(double x, double y, int kind) {
  if (Plotter.penNumber <= 0) return;
  double x2, y2, x1, y1;
  ApplyTransform(x + Plotter.windowCentreX, y + Plotter.windowCentreY, PageTransform, x2, y2);
  ApplyTransform(Plotter.penX + Plotter.windowCentreX, Plotter.penY + Plotter.windowCentreY, PageTransform, x1, y1);
  const double a2 = MetafontX(x2, y2), b2 = MetafontY(x2, y2);
  // A dot is a line of zero length, which the round pen turns into a dot.
  double a1 = a2, b1 = b2;
  if (kind == SinkDraw) {
    a1 = MetafontX(x1, y1);
    b1 = MetafontY(x1, y1);
  }
  const bool drawn = kind == SinkPoint || kind == SinkDraw;
  if (drawn) {
    WidenExtent(Metafont.extent, a1, b1);
    WidenExtent(Metafont.extent, a2, b2);
  }
  if (DialogActive) {
    if (PreviewRequested) PreviewSink(x, y, kind);
    return;
  }
  if (drawn) WriteTextLine(Metafont.file, LineCommand(a1, b1, a2, b2));
}

void SelectPen() {
  if (DialogActive) {
    if (PreviewRequested) PreviewColour();
    return;
  }
  if (Plotter.penNumber <= 0) return;  // no pen: the sink ignores the drawing
  Plotter.penNumber = static_cast<std::int16_t>((Plotter.penNumber - 1) % MfPenCount + 1);
  WriteTextLine(Metafont.file, PenWidthLine(Metafont.penWidths[Plotter.penNumber - 1]));
  WriteTextLine(Metafont.file, "pickup pencircle scaled penwd;");
}
