// Hpgl-convert's interpreter hooks: the line sink that turns the plot into
// paths, cairo's or a vector document's, one path per pen run (a run is flushed when the pen changes
// and, to keep memory flat, after a fixed number of segments), and the pen
// choice. A counting pass first measures the drawing for the layout.
#pragma once
#include <cairo.h>

#include <array>
#include <cstdint>

#include "convert/convert_options.h"
#include "convert/page_layout.h"
#include "convert/pen_styles.h"
#include "convert/vector_document.h"

// Where the drawing lies up and down the page, counted by the counting
// pass: segments per band of page y, for sharing the drawing out.
constexpr int WeightBands = 1024;
constexpr double WeightBandUnits = 64;  // 1024 bands of 64 units cover the 16-bit range

constexpr int DefaultRunSegments = 4096;
constexpr int PngRunSegments = 512;

struct PicturePass {
  bool counting = true;
  const ConvertOptions* options = nullptr;
  DrawingFacts facts;
  std::array<std::uint32_t, WeightBands> weights{};
  // The drawing pass: the context or vector document, and where the page
  // goes on it.
  cairo_t* context = nullptr;
  VectorDocument* vector = nullptr;
  PageLayout layout;
  double minimumLineWidth = 0;  // device units; a PNG line stays visible
  // The vector kinds take paths in whole units of 1/32 pt (the context's
  // scale, or the vector document's path unit): such numbers are written
  // much faster and shorter than fractions, and 1/32 pt is finer than a
  // plotter unit.
  double pathUnitsPerDevice = 1;
  // A run is stroked after this many segments: cairo keeps the whole path
  // until it is stroked, and takes longer a segment for longer paths (a
  // PNG draws fastest in pieces of about 512).
  int runSegments = DefaultRunSegments;
  bool cullRows = false;        // a PNG: segments wholly above or below the rows are left out
  double cullMargin = 0;        // device units beyond the rows that a pen still reaches
  // The path of the current run.
  PenStyle style{};
  int styledPen = 0;        // the pen whose style the context carries; 0 none
  std::uint32_t styleVersion = 0;  // Plotter.penStyleVersion when it was styled
  int pendingSegments = 0;  // drawn into the path and not yet stroked
  bool havePoint = false;
  double lastX = 0, lastY = 0;  // path units
};

extern PicturePass Pass;

// The style of a pen: the palette's, the plot's PW and PC where it set
// them, the --pen options over both, and --mono.
PenStyle PenStyleOf(int pen, const ConvertOptions& options);
// Strokes the run built so far.
void StrokePendingRun();
// The P1/P2 span of the file just interpreted, on the page (counting pass).
void NoteScalingPoints();
