// Strelko's interpreter hooks: its variant, vector-storing line sink and pen
// choice. Linked into the strelko executable and the LaserJet tests only.
#include "frontend/pen_widths.h"
#include "frontend/preview.h"
#include "hpgl/hpgl.h"
#include "laserjet/laser_job.h"
#include "laserjet/strelko.h"

InterpreterVariant Variant = LaserVariant;

void LineSink(double x, double y, int kind) {
  SinkPage page;
  if (SinkDuringDialog(x, y, kind) || !MapToPage(x, y, page)) return;
  if (HpglOutput.on) WriteHpglSegment(kind, RoundToPageUnit(page.toX), RoundToPageUnit(page.toY));
  if (Laser.pclOutput && (kind == SinkPoint || kind == SinkDraw))
    StoreLaserVector(RoundSegment(page, kind), WidenedThickness(LaserPenThickness(Plotter.penNumber), Plotter.selectedPenWidthMm));
}

void SelectPen() { LaserSelectPen(); }
