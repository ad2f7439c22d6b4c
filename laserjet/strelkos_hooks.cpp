// Strelkos's interpreter hooks: its variant, band-drawing line sink and pen
// choice. Linked into the strelkos executable and the LaserJet tests only.
#include "frontend/pen_widths.h"
#include "frontend/preview.h"
#include "hpgl/hpgl.h"
#include "laserjet/laser_drawing.h"
#include "laserjet/laser_job.h"
#include "laserjet/strelkos.h"

InterpreterVariant Variant = LaserVariant;

void LineSink(double x, double y, int kind) {
  SinkPage page;
  if (SinkDuringDialog(x, y, kind) || !MapToPage(x, y, page)) return;
  const bool drawn = kind == SinkPoint || kind == SinkDraw;
  PageSegment s{};
  if (drawn) {
    ++MultiPass.vectorCount;
    s = RoundSegment(page, kind);
    WidenExtent(Laser.extent, s);
  }
  if (HpglOutput.on) WriteHpglSegment(kind, RoundToPageUnit(page.toX), RoundToPageUnit(page.toY));
  if (MultiPass.drawing && drawn) {
    const int t = WidenedThickness(LaserPenThickness(Plotter.penNumber), Plotter.selectedPenWidthMm);
    const LaserUnitTable& units = LaserUnits();
    const std::int32_t r0 = LaserRowOfUnit(units, s.x0), r1 = LaserRowOfUnit(units, s.x1);
    if (r1 + t > MultiPass.maximumRow) MultiPass.maximumRow = r1 + t;
    DrawLaserLine(LaserBand, r0, LaserColumnOfUnit(units, s.y0), r1, LaserColumnOfUnit(units, s.y1), t, false);
  }
}

void SelectPen() { LaserSelectPen(); }
