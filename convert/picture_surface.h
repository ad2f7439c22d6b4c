// The cairo surface of one output file: PDF (any number of pages), SVG,
// EPS or PNG (one page each), written through a PictureOutput as cairo
// produces it.
#pragma once
#include <cairo.h>

#include <cstddef>
#include <string>

#include "convert/convert_options.h"
#include "convert/page_layout.h"
#include "platform/picture_output.h"

struct PictureSurface {
  PictureKind kind = PictureKind::None;
  cairo_surface_t* surface = nullptr;
  cairo_t* context = nullptr;
  PictureOutput* output = nullptr;
  int pages = 0;
  bool opaque = false;  // a PNG on a painted background needs no alpha
  // A PNG's pixels, in memory shared with forked drawers where that could
  // be had (null: cairo's own).
  unsigned char* pixels = nullptr;
  std::size_t pixelBytes = 0;
  int stride = 0;
  // SVG: the last bytes cairo wrote are held back, so that elements can
  // still go in before the document's closing tag.
  std::string held;
  std::string svgTail;  // written just before "</svg>"
};

// The surface for the first page's layout; false when cairo refuses it.
bool CreatePictureSurface(PictureSurface& picture, PictureKind kind, const PageLayout& layout,
                          PictureOutput& output, const std::string& title);
// A context that draws as a plotter pen: round ends and joins.
cairo_t* CreatePenContext(cairo_surface_t* surface);
// Starts a page of this layout (a PDF page may differ in size from the
// last) with the background painted where the options ask for one.
void BeginPicturePage(PictureSurface& picture, const PageLayout& layout, const ConvertOptions& options);
void EndPicturePage(PictureSurface& picture);
// The background alone (a PNG without one is cleared).
void PaintPictureBackground(PictureSurface& picture, const ConvertOptions& options);
// Elements to add at the end of an SVG document (the label text).
void AddSvgTail(PictureSurface& picture, const std::string& elements);
// Writes what is left (the PNG's bytes, the PDF's trailer) and releases
// the surface; false when cairo or the output failed.
bool FinishPictureSurface(PictureSurface& picture);
