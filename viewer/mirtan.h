// Mirtan, the viewer: its flow, apart from main so that tools and tests can
// run it, and its line sink's mapping of the plot onto the screen.
#pragma once
#include <string>

// The plot file spec as the viewer opens it: ".PLT" is added to a name
// without any point.
std::string CompleteViewerSpec(const std::string& spec);
int RunViewer(int argc, char** argv);
// After a page that ended at its PG, on the key n: the next page of the
// input file spec, shown on a clear screen; false when the file has no
// further page or cannot be read again (a pipe, a device).
bool ShowNextViewerPage(const std::string& spec);

// The viewer's line sink: the plot's own plotter units stretched over the
// whole screen, plotter (0, 0) at the bottom-left pixel and (10300, 7650) at
// the top-right one; a PCL job's picture frame larger than that page is
// shown whole, shrunk with its aspect kept.

struct ScreenScale {
  double x;  // pixels per plotter unit
  double y;  // negative: screen rows grow downward
};

extern ScreenScale ViewerScale;
extern int ViewerMaxX, ViewerMaxY, ViewerMaxColour, ViewerBackground;

// Takes the screen facts after graphics start.
void SetUpViewerScreen();
// The pixel of a centred-frame point.
void ViewerScreenPoint(double x, double y, int& column, int& row);
// The screen colour of a pen: pens cycle through the colours from the
// highest down, skipping the background.
int ViewerColourOfPen(int pen, int maxColour, int background);

// The look of the selected pen on the screen, from its HP-GL/2 width and
// colour: refreshed whenever the plotter state's penStyleVersion moves.
struct ViewerPenStyle {
  unsigned version;  // the penStyleVersion it was made from
  int width;         // pixels across a line, 1 unless PW widens it
  int colour;        // the screen colour nearest the pen's PC colour; -1: none given
};
extern ViewerPenStyle ViewerPen;
// The pixel width of a pen width on this screen: the mean of the two
// scales, so that lines are as wide whichever way they run.
int ViewerPixelsOfWidth(double widthMm);
