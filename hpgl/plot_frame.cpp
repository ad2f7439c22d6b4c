#include "hpgl/plot_frame.h"

#include "hpgl/page_geometry.h"
#include "hpgl/pcl_wrapper.h"

PlotFrame CurrentPlotFrame() {
  if (!PclJob.active) return {PageLengthX, PageWidthY, DefaultP1X, DefaultP1Y, DefaultP2X, DefaultP2Y};
  // P1 and P2 on the picture frame's lower-left and upper-right corners.
  std::int16_t width, height;
  PclPictureFrame(width, height);
  return {width, height, 0, 0, width, height};
}
