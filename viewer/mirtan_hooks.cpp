#include "viewer/mirtan.h"

#include <algorithm>
#include <cmath>

#include "hpgl/hpgl.h"
#include "platform/graphics.h"

// The viewer shows one file on the screen: no pass-through, VS unknown, a
// key stops the plot, every pen-up move is shown.
InterpreterVariant Variant = {
    .passThrough = false,
    .passThroughNeedsDialogOff = false,
    .knowsVelocity = false,
    .stopOnKey = true,
    .alwaysSendPenUpMove = true,
    .circleMoveOnlyInside = true,
    .fillSpacing = PrinterDotUnits,  // a pixel, once the screen is known
};

ScreenScale ViewerScale{1, -1};
int ViewerMaxX, ViewerMaxY, ViewerMaxColour, ViewerBackground;
ViewerPenStyle ViewerPen{0, 1, -1};

namespace {

// The frame the scale was made for: the plotter's page, or a PCL job's
// picture frame.
int ScaledFrameWidth = PageLengthX, ScaledFrameHeight = PageWidthY;

void SetViewerScale(double x, double y) {
  ViewerScale = {x, y};
  // Solid fills draw a chord on every row and column of pixels.
  Variant.fillSpacing = ScreenPixelUnits(ViewerScale.x, ViewerScale.y);
}

// The screen shows the plotter's page. A PCL job's picture frame that is
// larger (a portrait page, a large paper) is shown whole instead, shrunk
// onto the screen with its aspect kept, its origin at the bottom-left pixel.
void FitViewerScaleToFrame() {
  const PlotFrame frame = CurrentPlotFrame();
  if (frame.width == ScaledFrameWidth && frame.height == ScaledFrameHeight) return;
  ScaledFrameWidth = frame.width;
  ScaledFrameHeight = frame.height;
  if (frame.width <= PageLengthX && frame.height <= PageWidthY) {
    SetViewerScale(ViewerMaxX / double(PageLengthX), -ViewerMaxY / double(PageWidthY));
    return;
  }
  const double scale = std::min(ViewerMaxX / double(frame.width), ViewerMaxY / double(frame.height));
  SetViewerScale(scale, -scale);
}

}  // namespace

void SetUpViewerScreen() {
  ViewerMaxColour = GraphicsMaxColour();
  GraphicsSetBackground(0);
  ViewerBackground = GraphicsBackground();
  ViewerMaxX = GraphicsMaxX();
  ViewerMaxY = GraphicsMaxY();
  ScaledFrameWidth = PageLengthX;
  ScaledFrameHeight = PageWidthY;
  SetViewerScale(ViewerMaxX / double(PageLengthX), -ViewerMaxY / double(PageWidthY));
  ViewerPen = {Plotter.penStyleVersion - 1, 1, -1};  // made anew at the first sink call
}

int ViewerPixelsOfWidth(double widthMm) {
  if (!(widthMm > 0)) return 1;
  return DeviceWidthOfPen(widthMm, (std::fabs(ViewerScale.x) + std::fabs(ViewerScale.y)) * 0.5);
}

void ViewerScreenPoint(double x, double y, int& column, int& row) {
  column = ClampToInt16((x + Plotter.windowCentreX) * ViewerScale.x);
  row = ClampToInt16(ViewerMaxY + (y + Plotter.windowCentreY) * ViewerScale.y);
}

int ViewerColourOfPen(int pen, int maxColour, int background) {
  if (pen <= 0) return pen;
  int c = maxColour > 0 ? pen % maxColour : 0;
  if (c == background) c = maxColour;
  return maxColour + 1 - c;
}

// Pens with a negative number draw in the background colour, like pen 0.
static int VisibleColour(int pen) { return pen < 0 ? 0 : pen; }

// The screen colour nearest the selected pen's PC colour, -1 when PC gave
// it none.
static int PenColourOnScreen() {
  const PenColour& colour = SelectedPenColour();
  return colour.given ? GraphicsNearestColour(colour.red, colour.green, colour.blue) : -1;
}

// A PW, PC, NP or SP since the last call: the pen's width and colour anew.
// A PC colour is the drawing colour of lines and dots; without one the
// pen's own colour stands, which SelectPen left in penNumber (and which
// comes back when a PC colour is taken away).
[[gnu::noinline]] static void RefreshViewerPen() {
  FitViewerScaleToFrame();
  const int colour = PenColourOnScreen();
  if (colour >= 0)
    GraphicsSetColour(colour);
  else if (ViewerPen.colour >= 0)
    GraphicsSetColour(VisibleColour(Plotter.penNumber));
  ViewerPen = {Plotter.penStyleVersion, ViewerPixelsOfWidth(Plotter.selectedPenWidthMm), colour};
}

void LineSink(double x, double y, int kind) {
  if (ViewerPen.version != Plotter.penStyleVersion) [[unlikely]]
    RefreshViewerPen();
  int column, row;
  ViewerScreenPoint(x, y, column, row);
  switch (kind) {
    case SinkMove:
      GraphicsMoveTo(column, row);
      break;
    case SinkDraw: {
      int fromColumn, fromRow;
      ViewerScreenPoint(Plotter.penX, Plotter.penY, fromColumn, fromRow);
      if (ViewerPen.width > 1)
        GraphicsWideLine(fromColumn, fromRow, column, row, ViewerPen.width);
      else
        GraphicsLine(fromColumn, fromRow, column, row);
      break;
    }
    case SinkPoint: {
      const int colour = ViewerPen.colour >= 0 ? ViewerPen.colour : VisibleColour(Plotter.penNumber);
      if (ViewerPen.width > 1)
        GraphicsPutSquare(column, row, ViewerPen.width, colour);
      else
        GraphicsPutPixel(column, row, colour);
      break;
    }
  }
}

// penNumber becomes the pen's own screen colour; a PC colour of the pen
// takes its place at the next sink call (RefreshViewerPen).
void SelectPen() {
  Plotter.penNumber = static_cast<std::int16_t>(
      ViewerColourOfPen(Plotter.penNumber, ViewerMaxColour, ViewerBackground));
  GraphicsSetColour(VisibleColour(Plotter.penNumber));
}
