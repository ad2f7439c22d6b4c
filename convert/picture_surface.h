// The picture of one output file: PDF (any number of pages), SVG, EPS or
// PNG (one page each), written through a PictureOutput as it is made.
// EPS and PNG are cairo surfaces; PDF and SVG the program's own vector
// documents.
#pragma once
#include <cairo.h>

#include <cstddef>
#include <string>

#include "convert/convert_options.h"
#include "convert/page_layout.h"
#include "convert/vector_document.h"
#include "platform/picture_output.h"

struct PictureSurface {
  PictureKind kind = PictureKind::None;
  cairo_surface_t* surface = nullptr;  // EPS and PNG
  cairo_t* context = nullptr;
  VectorDocument vector;  // PDF and SVG
  PictureOutput* output = nullptr;
  int pages = 0;
  bool opaque = false;  // a PNG on a painted background needs no alpha
  // A PNG's pixels, in memory shared with forked drawers where that could
  // be had (null: cairo's own).
  unsigned char* pixels = nullptr;
  std::size_t pixelBytes = 0;
  int stride = 0;
  // A PNG compressed band by band by the drawing children: the records
  // and then the bytes, in shared memory (null: compressed at the end).
  unsigned char* bandCode = nullptr;
  std::size_t bandCodeBytes = 0;
  int bandCount = 0;
};

// Whether the kind is written as a VectorDocument rather than by cairo.
bool IsOwnVectorKind(PictureKind kind);
// The surface for the first page's layout; false when cairo refuses it.
bool CreatePictureSurface(PictureSurface& picture, PictureKind kind, const PageLayout& layout,
                          PictureOutput& output, const std::string& title);
// A context that draws as a plotter pen: round ends and joins.
cairo_t* CreatePenContext(cairo_surface_t* surface);
// A PNG's antialiasing for its layout: where a pixel is finer than about
// 1/8 mm (200 dpi and more), cairo's fast antialiasing, whose coarser
// coverage cannot be told from the full one there and which strokes in
// two thirds of the time.
void ChooseAntialias(cairo_t* context, const PageLayout& layout);
// Starts a page of this layout (a PDF page may differ in size from the
// last) with the background painted where the options ask for one; a
// PNG's is painted with the drawing (PaintPictureBackground).
void BeginPicturePage(PictureSurface& picture, const PageLayout& layout, const ConvertOptions& options);
void EndPicturePage(PictureSurface& picture);
// The background alone (a PNG without one is cleared).
void PaintPictureBackground(PictureSurface& picture, const ConvertOptions& options);
// The same on any context of the picture's kind (a band of a PNG).
void PaintBackground(cairo_t* context, PictureKind kind, const ConvertOptions& options);
// Writes what is left (the PNG's bytes, the PDF's trailer) and releases
// the surface; false when cairo or the output failed.
bool FinishPictureSurface(PictureSurface& picture);
// Gives back the shared memory of the PNG bands' compressed rows, if any.
void UnmapBandCode(PictureSurface& picture);
