#include "convert/picture_sink.h"

#include <algorithm>
#include <cmath>

#include "convert/cairo_library.h"
#include "convert/label_text.h"
#include "frontend/page_mapping.h"
#include "hpgl/hpgl.h"

// A picture of the whole plot: no pass-through, VS is an instruction, no
// key stops it, pen-up moves only where they matter.
InterpreterVariant Variant = {
    .passThrough = false,
    .passThroughNeedsDialogOff = false,
    .knowsVelocity = true,
    .stopOnKey = false,
    .alwaysSendPenUpMove = false,
    .circleMoveOnlyInside = false,
    .fillSpacing = DefaultPenWidthMm * UnitsPerMm,  // set for each pen by FollowPenWidth
};

PicturePass Pass;

namespace {

// A vector picture's label text is written after this many runs of it.
constexpr std::size_t TextRunsHeld = 1024;

// Solid fills come as chords drawn with the pen: a little closer than its
// width so that their round ends close the gaps, and in a PNG no further
// apart than a pixel.
void FollowPenWidth() {
  double spacing = std::max(Pass.style.widthMm, 0.05) * UnitsPerMm * 0.8;
  if (!Pass.counting && Pass.layout.scale > 0 && Pass.options->kind == PictureKind::Png)
    spacing = std::min(spacing, 1 / Pass.layout.scale);
  Variant.fillSpacing = spacing;
}

void ApplyPenStyle(int pen) {
  StrokePendingRun();
  Pass.style = PenStyleOf(pen, *Pass.options);
  Pass.styledPen = pen;
  FollowPenWidth();
  if (Pass.counting) return;
  const Rgb c = Pass.style.colour;
  const double width = Pass.style.widthMm * UnitsPerMm * Pass.layout.scale;
  const double pathWidth = std::max(width, Pass.minimumLineWidth) * Pass.pathUnitsPerDevice;
  if (Pass.vector != nullptr) {
    BeginVectorRun(*Pass.vector, c, pathWidth);
  } else {
    Cairo().cairo_set_source_rgb(Pass.context, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
    Cairo().cairo_set_line_width(Pass.context, pathWidth);
  }
  Pass.cullMargin = std::max(width, Pass.minimumLineWidth) + 2;
}

void CountPoint(double x, double y) {
  WidenBox(Pass.facts.extent, x, y);
  Pass.facts.widestPenMm = std::max(Pass.facts.widestPenMm, Pass.style.widthMm);
}

// A whole path unit, well defined however far off the page: the nearest
// whole number, halves to even as nearbyint gives it (adding and taking
// away 1.5 * 2^52 leaves no fraction), without the call.
std::int64_t PathUnit(double v) {
  constexpr double Limit = 1e12;
  if (!(v > -Limit && v < Limit)) return static_cast<std::int64_t>(v > 0 ? Limit : -Limit);
  constexpr double Shift = 6755399441055744.0;
  return static_cast<std::int64_t>((v + Shift) - Shift);
}

void AddSegment(double fromX, double fromY, double toX, double toY) {
  cairo_t* cr = Pass.context;
  const double x0 = DeviceX(Pass.layout, fromX), y0 = DeviceY(Pass.layout, fromY);
  const double x1 = DeviceX(Pass.layout, toX), y1 = DeviceY(Pass.layout, toY);
  // A PNG band leaves out what lies wholly above or below it, before cairo
  // has to look at it.
  if (Pass.cullRows && ((y0 < -Pass.cullMargin && y1 < -Pass.cullMargin) ||
                        (y0 > Pass.layout.deviceHeight + Pass.cullMargin &&
                         y1 > Pass.layout.deviceHeight + Pass.cullMargin))) {
    Pass.havePoint = false;
    return;
  }
  if (Pass.vector != nullptr) {
    const double k = Pass.pathUnitsPerDevice;
    VectorMoveTo(*Pass.vector, PathUnit(x0 * k), PathUnit(y0 * k));
    VectorLineTo(*Pass.vector, PathUnit(x1 * k), PathUnit(y1 * k));
    if (++Pass.pendingSegments >= Pass.runSegments) StrokePendingRun();
    return;
  }
  double px0 = x0, py0 = y0, px1 = x1, py1 = y1;
  if (Pass.pathUnitsPerDevice != 1) {
    const double k = Pass.pathUnitsPerDevice;
    px0 = std::nearbyint(x0 * k), py0 = std::nearbyint(y0 * k);
    px1 = std::nearbyint(x1 * k), py1 = std::nearbyint(y1 * k);
  }
  if (!Pass.havePoint || px0 != Pass.lastX || py0 != Pass.lastY) Cairo().cairo_move_to(cr, px0, py0);
  Cairo().cairo_line_to(cr, px1, py1);
  Pass.havePoint = true;
  Pass.lastX = px1;
  Pass.lastY = py1;
  if (++Pass.pendingSegments >= Pass.runSegments) StrokePendingRun();
}

}  // namespace

PenStyle PenStyleOf(int pen, const ConvertOptions& options) {
  PenStyle style = DefaultPenStyle(pen);
  // The plot's own PW and PC, where it gives them; the command line above
  // them.
  if (const double width = PenWidthMm(pen); width > 0) style.widthMm = width;
  if (const PenColour& colour = Plotter.penColour[PenAttributeSlot(pen)]; colour.given)
    style.colour = {colour.red, colour.green, colour.blue};
  if (auto chosen = options.pens.find(pen); chosen != options.pens.end()) {
    if (chosen->second.widthMm) style.widthMm = *chosen->second.widthMm;
    if (chosen->second.colour) style.colour = *chosen->second.colour;
  }
  if (options.mono) style.colour = {0, 0, 0};
  return style;
}

void StrokePendingRun() {
  if (Pass.pendingSegments == 0 || Pass.counting) {
    Pass.pendingSegments = 0;
    return;
  }
  if (Pass.vector != nullptr) {
    EndVectorRun(*Pass.vector);
    // The labels' text goes out now and then, not all at the page's end.
    if (LabelText.runs.size() >= TextRunsHeld) {
      AddVectorText(*Pass.vector, LabelText.runs);
      LabelText.runs.clear();
    }
  } else {
    Cairo().cairo_stroke(Pass.context);
  }
  Pass.pendingSegments = 0;
  Pass.havePoint = false;
}

void NoteScalingPoints() {
  const double corners[4][2] = {{double(Plotter.p1X), double(Plotter.p1Y)},
                                {double(Plotter.p2X), double(Plotter.p1Y)},
                                {double(Plotter.p1X), double(Plotter.p2Y)},
                                {double(Plotter.p2X), double(Plotter.p2Y)}};
  for (const auto& corner : corners) {
    double x, y;
    ApplyTransform(corner[0], corner[1], PageTransform, x, y);
    WidenBox(Pass.facts.scaling, x, y);
  }
}

void LineSink(double x, double y, int kind) {
  if (kind == SinkMove) return;
  SinkPage page;
  if (!MapToPage(x, y, page)) return;
  if (Pass.styledPen != Plotter.penNumber || Pass.styleVersion != Plotter.penStyleVersion) {
    ApplyPenStyle(Plotter.penNumber);
    Pass.styleVersion = Plotter.penStyleVersion;
  }
  if (kind == SinkPoint) page.fromX = page.toX, page.fromY = page.toY;
  if (Pass.counting) {
    CountPoint(page.fromX, page.fromY);
    CountPoint(page.toX, page.toY);
    const double middle = (page.fromY + page.toY) / 2 / WeightBandUnits + WeightBands / 2;
    const int band = middle >= 0 && middle < WeightBands ? static_cast<int>(middle) : (middle < 0 ? 0 : WeightBands - 1);
    ++Pass.weights[static_cast<std::size_t>(band)];
    return;
  }
  AddSegment(page.fromX, page.fromY, page.toX, page.toY);
}

// The style follows the pen at its first drawn segment, so a run of pen
// changes without drawing costs nothing; the fill spacing follows at once,
// for a fill may come before anything is drawn.
void SelectPen() {
  if (Pass.options == nullptr || Plotter.penNumber <= 0) return;
  Pass.style = PenStyleOf(Plotter.penNumber, *Pass.options);
  FollowPenWidth();
}
