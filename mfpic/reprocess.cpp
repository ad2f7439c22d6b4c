// The converter's pass over the page after every preview question. Each
// file starts from a reset plotter state here, unlike the output pass.
#include "frontend/job_dialog.h"
#include "frontend/preview.h"
#include "hpgl/hpgl.h"
#include "mfpic/zenkett.h"
#include "platform/console.h"
#include "platform/format.h"

void ReprocessJob() {
  if (PreviewRequested)
    EnterPreviewScreen();
  else
    ConsoleWrite("Reprocessing file(s)...");
  StartMfExtent(Metafont.extent);
  const PreviewFillSpacing pixelFills(PreviewRequested);
  for (int i = 1; i <= Job.count; ++i) {
    if (!PreviewRequested) ConsoleWrite(FormatInteger(i) + "...");
    SetPageTransform(i);
    SetInputJobFile(i);
    ResetPlotterState();
    InterpretFile();
  }
  if (PreviewRequested)
    ConsoleReadLine();  // the user looks, then presses Enter
  else
    ConsoleWriteLine("end.");
}
