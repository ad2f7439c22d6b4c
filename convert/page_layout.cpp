#include "convert/page_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

void WidenBox(UnitBox& box, double x, double y) {
  if (IsEmpty(box)) {
    box = {x, y, x, y};
    return;
  }
  box.minX = std::min(box.minX, x);
  box.minY = std::min(box.minY, y);
  box.maxX = std::max(box.maxX, x);
  box.maxY = std::max(box.maxY, y);
}

void WidenBox(UnitBox& box, const UnitBox& other) {
  if (IsEmpty(other)) return;
  WidenBox(box, other.minX, other.minY);
  WidenBox(box, other.maxX, other.maxY);
}

namespace {

// The drawing with room for the pens' round ends.
UnitBox InkBox(const DrawingFacts& facts) {
  UnitBox box = facts.extent;
  if (IsEmpty(box)) return box;
  const double pad = facts.widestPenMm / 2 * UnitsPerMm;
  box.minX -= pad;
  box.minY -= pad;
  box.maxX += pad;
  box.maxY += pad;
  return box;
}

// The default plotter page when a file draws nothing and sets no P1/P2.
UnitBox DefaultScalingBox() { return {250, 279, 10250, 7479}; }

}  // namespace

std::string LayOutPage(const ConvertOptions& options, PictureKind kind, const DrawingFacts& facts,
                       PageLayout& layout) {
  layout = PageLayout{};
  const double dpi = options.dpi;
  const bool png = kind == PictureKind::Png;
  // True size unless a fit or a paper without --true-size asks for
  // scaling: the default of PDF and EPS, and of PNG at a chosen dpi.
  bool trueSize = options.trueSize;
  if (!options.trueSize && !options.fitGiven && !options.paperGiven)
    trueSize = kind == PictureKind::Pdf || kind == PictureKind::Eps || (png && options.dpiGiven);
  const double margin = options.marginGiven ? LengthInPoints(options.margin, dpi) : 0;

  UnitBox region = InkBox(facts);
  if (trueSize) {
    // The page of the plotter: its P1/P2 span, and whatever was drawn beyond it.
    WidenBox(region, IsEmpty(facts.scaling) ? DefaultScalingBox() : facts.scaling);
  } else if (IsEmpty(region)) {
    region = IsEmpty(facts.scaling) ? DefaultScalingBox() : facts.scaling;
  }
  double regionWidth = region.maxX - region.minX, regionHeight = region.maxY - region.minY;

  // The box the page must have, in points, when it is given.
  double boxWidth = 0, boxHeight = 0;
  if (options.paperGiven) {
    boxWidth = options.paperWidthMm * 72 / 25.4;
    boxHeight = options.paperHeightMm * 72 / 25.4;
    if (options.landscape) std::swap(boxWidth, boxHeight);
  } else if (options.fitGiven) {
    boxWidth = LengthInPoints(options.fitWidth, dpi);
    boxHeight = LengthInPoints(options.fitHeight, dpi);
  } else if (!trueSize) {
    boxWidth = 1600 * 72 / dpi;
    boxHeight = 1200 * 72 / dpi;
  }

  double scalePt;  // points per plotter unit
  if (trueSize) {
    scalePt = PointsPerUnit;
    if (boxWidth == 0) {
      boxWidth = regionWidth * scalePt + 2 * margin;
      boxHeight = regionHeight * scalePt + 2 * margin;
    }
  } else {
    const double availableWidth = boxWidth - 2 * margin, availableHeight = boxHeight - 2 * margin;
    if (availableWidth <= 0 || availableHeight <= 0) return "the margin leaves no room for the plot";
    // A drawing of no width or height (one line, one dot) fits by its other side.
    const double across = regionWidth > 0 ? availableWidth / regionWidth : std::numeric_limits<double>::infinity();
    const double down = regionHeight > 0 ? availableHeight / regionHeight : std::numeric_limits<double>::infinity();
    scalePt = std::min(across, down);
    if (!std::isfinite(scalePt)) scalePt = PointsPerUnit;
  }
  if (!(boxWidth > 0) || !(boxHeight > 0)) {
    boxWidth = std::max(boxWidth, 1.0);
    boxHeight = std::max(boxHeight, 1.0);
  }
  if (kind == PictureKind::Eps) {
    // An EPS bounding box is in whole points: the page is made one, so
    // that the box is the page.
    boxWidth = std::ceil(boxWidth - 1e-6);
    boxHeight = std::ceil(boxHeight - 1e-6);
  }
  layout.widthPt = boxWidth;
  layout.heightPt = boxHeight;
  if (png) {
    const double pixelWidth = std::round(boxWidth * dpi / 72), pixelHeight = std::round(boxHeight * dpi / 72);
    if (!(pixelWidth <= MaxPixelSide && pixelHeight <= MaxPixelSide))
      return "the picture would be larger than 32767 pixels on a side";
    layout.pixelWidth = std::max(1, static_cast<int>(pixelWidth));
    layout.pixelHeight = std::max(1, static_cast<int>(pixelHeight));
    layout.deviceUnitsPerPt = dpi / 72;
    layout.deviceWidth = layout.pixelWidth;
    layout.deviceHeight = layout.pixelHeight;
  } else {
    if (!(boxWidth <= 14400 && boxHeight <= 14400) && kind == PictureKind::Pdf)
      return "the page would be larger than 5 m on a side";
    layout.deviceWidth = boxWidth;
    layout.deviceHeight = boxHeight;
  }
  layout.scale = scalePt * layout.deviceUnitsPerPt;
  // The region centred on the page.
  const double centreX = (region.minX + region.maxX) / 2, centreY = (region.minY + region.maxY) / 2;
  layout.offsetX = layout.deviceWidth / 2 - layout.scale * centreX;
  layout.offsetY = layout.deviceHeight / 2 + layout.scale * centreY;
  return {};
}
