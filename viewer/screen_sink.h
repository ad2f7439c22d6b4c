// The viewer's line sink: the plot's own plotter units stretched over the
// whole screen, plotter (0, 0) at the bottom-left pixel and (10300, 7650) at
// the top-right one.
#pragma once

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
