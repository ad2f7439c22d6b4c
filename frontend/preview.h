// Graphics start-up of the composing programs and the screen preview of the
// composed page: the page area 0..10300 by 0..7650 plotter units is stretched
// over the whole screen.
#pragma once

struct PreviewScaleFactors {
  double x;  // MaxX / 10300
  double y;  // -MaxY / 7650
};
extern PreviewScaleFactors PreviewScale;
extern int PreviewMaxX, PreviewMaxY;

// Registers the built-in adapters, once at program start.
void RegisterAdapters();
// Enters graphics mode for a job's dialog (the window out of sight until a
// preview) and computes PreviewScale.
void StartGraphics();
// Back into the graphics mode chosen by StartGraphics, for a preview.
void EnterPreviewScreen();

// While a preview draws (drawn is true), solid fills put their chords a
// pixel of the screen apart; the program's own spacing is put back
// afterwards.
struct PreviewFillSpacing {
  double saved;
  explicit PreviewFillSpacing(bool drawn);
  ~PreviewFillSpacing();
};

// The extent of what a pass draws (dots and draws of pens above 0), taken
// by the screen branch while `on`, whether a preview is drawn or not.
struct PageMeasure {
  bool on = false;
  bool any = false;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
};
extern PageMeasure DrawnExtent;

// The screen pixel of a page point (plotter units after the PageTransform).
void PreviewPixel(double pageX, double pageY, int& column, int& row);
// The screen branch of a line sink, on the page points of the sink call
// (MapToPage); draws only while PreviewRequested is set.
struct SinkPage;
void PreviewSink(const SinkPage& page, int kind);
// The whole of a printing program's sink call while DialogActive is set:
// the preview draws, nothing else happens. False when the dialog is over.
bool SinkDuringDialog(double x, double y, int kind);

// The screen colour of pen p on a screen with highest colour maxColour.
int PreviewPenColour(int pen, int maxColour, int background);
// Part of SelectPen while a preview is drawn: penNumber becomes the pen's
// screen colour, which is then the drawing colour.
void PreviewColour();
