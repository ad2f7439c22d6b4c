#include "tests/frontend/frontend_fixture.h"

#include "frontend/job_dialog.h"
#include "frontend/preview.h"
#include "hpgl/hpgl.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "tests/frontend/frontend_hooks.h"

namespace {

// The globals whose start value is not simply zero, taken as the process
// has them before the first test.
struct StartValues {
  InterpreterVariant variant;
  Transform3 pageTransform;
  PreviewScaleFactors previewScale;
  int previewMaxX, previewMaxY;
};

const StartValues Start = {Variant, PageTransform, PreviewScale, PreviewMaxX, PreviewMaxY};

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
  PageTransform = Start.pageTransform;
  Reader = InputReader{};
  Plotter = PlotterState{};  // all zero at the start of a process
}
