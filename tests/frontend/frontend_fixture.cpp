#include "frontend_fixture.h"

#include "../../platform/console.h"
#include "../../platform/graphics.h"
#include "frontend_hooks.h"
#include "hpgl.h"
#include "job_dialog.h"
#include "preview.h"

namespace {

// The values that no program start sets itself, as the process has them
// before the first test.
struct StartValues {
  InterpreterVariant variant;
  PreviewScaleFactors previewScale;
  int previewMaxX, previewMaxY;
};

const StartValues Start = {Variant, PreviewScale, PreviewMaxX, PreviewMaxY};

}  // namespace

void ResetFrontEndGlobals() {
  GraphicsClose();
  ConsoleRouteToGraphics(false);
  CloseJobFiles();
  Job = JobTable{};
  PreviewRequested = false;
  DialogActive = false;
  PreviewSinkCalls = 0;
  if (IsOpen(HpglOutput.file)) CloseTextFile(HpglOutput.file);
  HpglOutput = HpglOutputChoice{};
  Variant = Start.variant;
  PreviewScale = Start.previewScale;
  PreviewMaxX = Start.previewMaxX;
  PreviewMaxY = Start.previewMaxY;
  PageTransform = Transform3{};
  Reader = InputReader{};
  Plotter = PlotterState{};  // all zero at the start of a process
}
