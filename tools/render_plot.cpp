// render_plot PLOT PNG: draws a plot file as the viewer shows it, on the
// in-memory screen, and saves the screen as a PNG picture. Used to look at
// plots and at the stroke font without a display.
#include <cstdio>
#include <cstdlib>

#include "../platform/graphics.h"
#include "hpgl.h"
#include "screen_sink.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: render_plot PLOT PNG\n");
    return 2;
  }
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  ByteFile plot;
  if (!OpenByteFile(plot, argv[1])) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  Variant.stopOnKey = false;
  int adapter = AdapterDetect, mode = 0;
  GraphicsDetect(adapter, mode);
  GraphicsInit(adapter, mode, "");
  if (int code = GraphicsResult(); code != GraphicsOk) {
    std::fprintf(stderr, "%s\n", GraphicsErrorText(code).c_str());
    return 1;
  }
  SetUpViewerScreen();
  SetInputFile(&plot);
  ResetPlotterState();
  InterpretFile();
  bool saved = GraphicsSavePng(argv[2]);
  GraphicsClose();
  return saved ? 0 : 1;
}
