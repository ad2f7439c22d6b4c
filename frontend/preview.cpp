#include "frontend/preview.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frontend/job_dialog.h"
#include "frontend/page_mapping.h"
#include "platform/console.h"
#include "platform/diagnostics.h"
#include "platform/graphics.h"

PreviewScaleFactors PreviewScale{1, -1};
PageMeasure DrawnExtent;
int PreviewMaxX = 0, PreviewMaxY = 0;

namespace {

// The selected pen's look in the preview, from its HP-GL/2 width and
// colour: made anew whenever the plotter state's penStyleVersion moves.
struct PreviewPenStyle {
  std::uint32_t version;
  int width;   // pixels across a line
  int colour;  // the screen colour nearest the pen's PC colour; -1: none given
};
PreviewPenStyle PreviewPen{0, 1, -1};

int PenColourOnScreen() {
  const PenColour& colour = SelectedPenColour();
  return colour.given ? GraphicsNearestColour(colour.red, colour.green, colour.blue) : -1;
}

// A PC colour is the drawing colour; without one the colour PreviewColour
// set stands (and comes back when a PC colour is taken away).
[[gnu::noinline]] void RefreshPreviewPen() {
  const int colour = PenColourOnScreen();
  if (colour >= 0)
    GraphicsSetColour(colour);
  else if (PreviewPen.colour >= 0)
    GraphicsSetColour(Plotter.penNumber);
  int width = 1;
  if (Plotter.selectedPenWidthMm > 0)
    width = DeviceWidthOfPen(Plotter.selectedPenWidthMm, (std::fabs(PreviewScale.x) + std::fabs(PreviewScale.y)) * 0.5);
  PreviewPen = {Plotter.penStyleVersion, width, colour};
}

// "Zenkett - preview: Enter ends it": the window is seen only during a
// preview, and Enter typed in it or in the terminal ends that preview.
std::string PreviewWindowTitle() {
  std::string name = ProgramName();
  if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name + " - preview: Enter ends it";
}

}  // namespace

void RegisterAdapters() { RegisterBuiltInAdapters(); }

void StartGraphics() {
  StartGraphicsScreen({PreviewWindowTitle(), true, "Preview: press Enter to continue"});
  GraphicsSetBackground(0);
  PreviewMaxX = GraphicsMaxX();
  PreviewMaxY = GraphicsMaxY();
  PreviewScale = {PreviewMaxX / double(PageLengthX), -PreviewMaxY / double(PageWidthY)};
}

void EnterPreviewScreen() {
  GraphicsSetMode(GraphicsMode());
  // The new screen draws in its default colour: the pen's look is made anew
  // at the first sink call.
  PreviewPen = {Plotter.penStyleVersion - 1, 1, -1};
  // Someone at the terminal learns once why nothing appears.
  static bool hintGiven = false;
  if (!hintGiven && GraphicsShownNowhere() && StandardErrorIsTerminal()) {
    WriteErrorLine("no display: the preview is drawn in memory only and not shown; press Enter to go on");
    hintGiven = true;
  }
}

PreviewFillSpacing::PreviewFillSpacing(bool drawn) : saved(Variant.fillSpacing) {
  if (drawn) Variant.fillSpacing = ScreenPixelUnits(PreviewScale.x, PreviewScale.y);
}

PreviewFillSpacing::~PreviewFillSpacing() { Variant.fillSpacing = saved; }

void PreviewPixel(double pageX, double pageY, int& column, int& row) {
  // Truncation toward zero; far-off points are held at the 16-bit limits
  // and clipped by the graphics service.
  column = ClampToInt16(pageX * PreviewScale.x);
  row = ClampToInt16(PreviewMaxY + pageY * PreviewScale.y);
}

namespace {

void MeasurePoint(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  PageMeasure& m = DrawnExtent;
  if (!m.any) {
    m.minX = m.maxX = x;
    m.minY = m.maxY = y;
    m.any = true;
    return;
  }
  m.minX = std::min(m.minX, x);
  m.maxX = std::max(m.maxX, x);
  m.minY = std::min(m.minY, y);
  m.maxY = std::max(m.maxY, y);
}

}  // namespace

void PreviewSink(const SinkPage& page, int kind) {
  if (DrawnExtent.on && (kind == SinkPoint || kind == SinkDraw)) {
    MeasurePoint(page.toX, page.toY);
    if (kind == SinkDraw) MeasurePoint(page.fromX, page.fromY);
  }
  if (!PreviewRequested) return;
  if (PreviewPen.version != Plotter.penStyleVersion) [[unlikely]]
    RefreshPreviewPen();
  int column, row;
  PreviewPixel(page.toX, page.toY, column, row);
  switch (kind) {
    case SinkMove:
      GraphicsMoveTo(column, row);
      break;
    case SinkDraw: {
      // From the pen position, not the graphics cursor: after a dot and at
      // the start of a page the two differ.
      int fromColumn, fromRow;
      PreviewPixel(page.fromX, page.fromY, fromColumn, fromRow);
      // Ends beyond the 16-bit device range are cut along the line first,
      // so that the visible part keeps its slope.
      double x1 = page.fromX * PreviewScale.x, y1 = PreviewMaxY + page.fromY * PreviewScale.y;
      double x2 = page.toX * PreviewScale.x, y2 = PreviewMaxY + page.toY * PreviewScale.y;
      // (An end at infinity has no direction: it stays held at the limits.)
      bool finite = std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2);
      if (finite && !(std::abs(x1) < 32767 && std::abs(y1) < 32767 && std::abs(x2) < 32767 && std::abs(y2) < 32767)) {
        if (!ClipToDeviceRange(x1, y1, x2, y2)) {
          GraphicsMoveTo(column, row);
          break;
        }
        fromColumn = ClampToInt16(x1);
        fromRow = ClampToInt16(y1);
        column = ClampToInt16(x2);
        row = ClampToInt16(y2);
      }
      if (PreviewPen.width > 1)
        GraphicsWideLine(fromColumn, fromRow, column, row, PreviewPen.width);
      else
        GraphicsLine(fromColumn, fromRow, column, row);
      break;
    }
    case SinkPoint: {
      const int colour = PreviewPen.colour >= 0 ? PreviewPen.colour : Plotter.penNumber;
      if (PreviewPen.width > 1)
        GraphicsPutSquare(column, row, PreviewPen.width, colour);
      else
        GraphicsPutPixel(column, row, colour);
      break;
    }
  }
}

bool SinkDuringDialog(double x, double y, int kind) {
  if (!DialogActive) return false;
  SinkPage page;
  if ((PreviewRequested || DrawnExtent.on) && MapToPage(x, y, page)) PreviewSink(page, kind);
  return true;
}

int PreviewPenColour(int pen, int maxColour, int background) {
  if (pen <= 0 || maxColour <= 0) return pen;
  int colour = pen % maxColour;
  if (colour == background) colour = maxColour;
  return maxColour + 1 - colour;
}

// A PC colour of the pen takes the place of its own colour at the next
// sink call (RefreshPreviewPen).
void PreviewColour() {
  Plotter.penNumber =
      static_cast<std::int16_t>(PreviewPenColour(Plotter.penNumber, GraphicsMaxColour(), GraphicsBackground()));
  GraphicsSetColour(Plotter.penNumber);
}
