/*
 * Carries the picture of one output file from creation to finish along two paths: PDF and SVG go
 * through the vector document, EPS and PNG through a cairo surface and its pen context.
 * CreatePictureSurface picks the path by kind, the page functions frame each page, and
 * FinishPictureSurface writes what remains and releases the surface. Both paths end in one
 * PictureOutput, whose failed flag has the last word on success. A PNG's bytes are written only at
 * the finish, so its pixels must stay mapped until then.
 */
#include "convert/picture_surface.h"

#include <cairo-ps.h>

#include "convert/cairo_library.h"
#include "convert/png_encoder.h"
#include "platform/child_processes.h"
#include "platform/program_info.h"

namespace {

// The closure is the PictureOutput handed to CreatePictureSurface, so that object must outlive the
// surface. A refused write becomes a cairo error status, which FinishPictureSurface finds later
// for an EPS and which stops the PNG writers at once.
cairo_status_t WriteToOutput(void* closure, const unsigned char* data, unsigned int length) {
  return WritePictureBytes(*static_cast<PictureOutput*>(closure), data, length) ? CAIRO_STATUS_SUCCESS
                                                                              : CAIRO_STATUS_WRITE_ERROR;
}

// Paper is white: PDF and EPS get a background only when asked; SVG and
// PNG get white unless told otherwise, as they are mostly shown on screens.
bool PaintsBackground(PictureKind kind, const ConvertOptions& options) {
  // The transparent flag counts only when backgroundGiven is set; otherwise the kind alone
  // decides.
  return options.backgroundGiven ? !options.transparent : kind == PictureKind::Svg || kind == PictureKind::Png;
}

}  // namespace

bool IsOwnVectorKind(PictureKind kind) { return kind == PictureKind::Pdf || kind == PictureKind::Svg; }

bool CreatePictureSurface(PictureSurface& picture, PictureKind kind, const PageLayout& layout,
                          PictureOutput& output, const std::string& title) {
  // The reset overwrites pointers without releasing them, so an earlier picture in the same object
  // must have been finished first.
  picture = PictureSurface{};
  picture.kind = kind;
  picture.output = &output;
  // The vector kinds return before cairo is asked for, so they work where its library cannot be
  // had.
  if (IsOwnVectorKind(kind)) {
    BeginVectorDocument(picture.vector, kind, output, "hpgl-convert " + ProjectVersion(), title);
    return true;
  }
  if (CairoLibrary() == nullptr) return false;
  switch (kind) {
    case PictureKind::Pdf:
    case PictureKind::Svg:
      break;
    case PictureKind::Eps:
      picture.surface = Cairo().cairo_ps_surface_create_for_stream(WriteToOutput, &output, layout.widthPt, layout.heightPt);
      // EPS mode and the title belong to the file's header, so both are set before anything is
      // drawn.
      Cairo().cairo_ps_surface_set_eps(picture.surface, true);
      if (!title.empty()) Cairo().cairo_ps_surface_dsc_comment(picture.surface, ("%%Title: " + title).c_str());
      break;
    case PictureKind::Png:
      picture.stride = Cairo().cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, layout.pixelWidth);
      // Both factors are widened before multiplying, as the product for a large picture can exceed
      // an int.
      picture.pixelBytes = static_cast<std::size_t>(picture.stride) * static_cast<std::size_t>(layout.pixelHeight);
      picture.pixels = static_cast<unsigned char*>(MapSharedMemory(picture.pixelBytes));
      // Having no shared memory is not a failure: cairo then allocates the pixels itself and
      // picture.pixels stays null.
      if (picture.pixels != nullptr) {
        picture.surface = Cairo().cairo_image_surface_create_for_data(picture.pixels, CAIRO_FORMAT_ARGB32, layout.pixelWidth,
                                                              layout.pixelHeight, picture.stride);
      } else {
        picture.surface = Cairo().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, layout.pixelWidth, layout.pixelHeight);
      }
      break;
    case PictureKind::None:
      return false;
  }
  // Cairo reports a refused surface through its status, not through a null pointer. The surface
  // goes before the pixels it was built on.
  if (Cairo().cairo_surface_status(picture.surface) != CAIRO_STATUS_SUCCESS) {
    Cairo().cairo_surface_destroy(picture.surface);
    picture.surface = nullptr;
    UnmapSharedMemory(picture.pixels, picture.pixelBytes);
    picture.pixels = nullptr;
    return false;
  }
  picture.context = CreatePenContext(picture.surface);
  return Cairo().cairo_status(picture.context) == CAIRO_STATUS_SUCCESS;
}

cairo_t* CreatePenContext(cairo_surface_t* surface) {
  cairo_t* context = Cairo().cairo_create(surface);
  // With round caps a segment of no length still leaves a dot as wide as the pen.
  Cairo().cairo_set_line_cap(context, CAIRO_LINE_CAP_ROUND);
  Cairo().cairo_set_line_join(context, CAIRO_LINE_JOIN_ROUND);
  return context;
}

void ChooseAntialias(cairo_t* context, const PageLayout& layout) {
  // At 0.2 pixels a unit, one pixel spans 5 units or 0.125 mm, and 25.4 / 0.125 gives about 203
  // dpi.
  constexpr double FinePixelsPerUnit = 0.2;  // pixels a plotter unit (0.025 mm) at about 200 dpi
  Cairo().cairo_set_antialias(context, layout.scale >= FinePixelsPerUnit ? CAIRO_ANTIALIAS_FAST : CAIRO_ANTIALIAS_DEFAULT);
}

void BeginPicturePage(PictureSurface& picture, const PageLayout& layout, const ConvertOptions& options) {
  ++picture.pages;
  const bool paint = PaintsBackground(picture.kind, options);
  if (IsOwnVectorKind(picture.kind)) {
    BeginVectorPage(picture.vector, layout.widthPt, layout.heightPt, paint ? &options.background : nullptr);
  } else if (picture.kind == PictureKind::Png) {
    // Only the flag is set here; it later decides whether the file gets three or four bytes a
    // pixel.
    picture.opaque = paint;
  } else {
    PaintPictureBackground(picture, options);
  }
}

void PaintPictureBackground(PictureSurface& picture, const ConvertOptions& options) {
  picture.opaque = PaintsBackground(picture.kind, options) && picture.kind == PictureKind::Png;
  PaintBackground(picture.context, picture.kind, options);
}

void PaintBackground(cairo_t* context, PictureKind kind, const ConvertOptions& options) {
  const bool paint = PaintsBackground(kind, options);
  // Save and restore keep the background's colour and the clear operator from reaching the pen
  // strokes drawn afterwards on this context.
  Cairo().cairo_save(context);
  if (paint) {
    const Rgb c = options.background;
    Cairo().cairo_set_source_rgb(context, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
  } else if (kind == PictureKind::Png) {
    // Clearing sets colour and alpha to zero, whereas painting with the default operator would
    // leave old pixels showing through.
    Cairo().cairo_set_operator(context, CAIRO_OPERATOR_CLEAR);
  }
  if (paint || kind == PictureKind::Png) Cairo().cairo_paint(context);
  Cairo().cairo_restore(context);
}

void EndPicturePage(PictureSurface& picture) {
  if (IsOwnVectorKind(picture.kind)) EndVectorPage(picture.vector);
}

void UnmapBandCode(PictureSurface& picture) {
  UnmapSharedMemory(picture.bandCode, picture.bandCodeBytes);
  // With bandCode back at null, FinishPictureSurface compresses the whole image itself instead of
  // using the bands.
  picture.bandCode = nullptr;
  picture.bandCodeBytes = 0;
  picture.bandCount = 0;
}

bool FinishPictureSurface(PictureSurface& picture) {
  if (IsOwnVectorKind(picture.kind)) {
    const bool ok = FinishVectorDocument(picture.vector);
    // With the kind at None and no surface, a second call ends at the null check below and returns
    // false.
    picture.kind = PictureKind::None;
    return ok && !picture.output->failed;
  }
  if (picture.surface == nullptr) return false;
  // Drawing errors stay in the context, so its status must be read before it is destroyed.
  bool ok = Cairo().cairo_status(picture.context) == CAIRO_STATUS_SUCCESS;
  Cairo().cairo_destroy(picture.context);
  picture.context = nullptr;
  if (ok && picture.kind == PictureKind::Png && picture.bandCode != nullptr) {
    // The shared block serves twice: its start is the array of records, and the records' offsets
    // count from that same start.
    ok = WritePngOfBands(Cairo().cairo_image_surface_get_width(picture.surface), Cairo().cairo_image_surface_get_height(picture.surface),
                         picture.opaque, reinterpret_cast<const PngBandCode*>(picture.bandCode), picture.bandCount,
                         picture.bandCode, WriteToOutput, picture.output);
  } else if (ok && picture.kind == PictureKind::Png) {
    ok = WriteImagePng(picture.surface, picture.opaque, WriteToOutput, picture.output);
  }
  UnmapBandCode(picture);
  // Finishing sends the rest of an EPS through WriteToOutput, so the surface status and the
  // output's failed flag mean something only after it.
  Cairo().cairo_surface_finish(picture.surface);
  ok = ok && Cairo().cairo_surface_status(picture.surface) == CAIRO_STATUS_SUCCESS;
  Cairo().cairo_surface_destroy(picture.surface);
  picture.surface = nullptr;
  UnmapSharedMemory(picture.pixels, picture.pixelBytes);
  picture.pixels = nullptr;
  return ok && !picture.output->failed;
}
