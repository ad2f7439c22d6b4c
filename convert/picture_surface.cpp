#include "convert/picture_surface.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo-svg.h>

#include "convert/png_encoder.h"
#include "platform/child_processes.h"
#include "platform/program_info.h"

namespace {

cairo_status_t WriteToOutput(void* closure, const unsigned char* data, unsigned int length) {
  return WritePictureBytes(*static_cast<PictureOutput*>(closure), data, length) ? CAIRO_STATUS_SUCCESS
                                                                              : CAIRO_STATUS_WRITE_ERROR;
}

const std::string SvgEnd = "</svg>";
constexpr std::size_t HeldBytes = 16;  // room for the closing tag and its line end

// Everything but the last few bytes goes out at once.
cairo_status_t WriteSvgToOutput(void* closure, const unsigned char* data, unsigned int length) {
  PictureSurface& picture = *static_cast<PictureSurface*>(closure);
  picture.held.append(reinterpret_cast<const char*>(data), length);
  if (picture.held.size() <= HeldBytes) return CAIRO_STATUS_SUCCESS;
  const std::size_t out = picture.held.size() - HeldBytes;
  const bool ok = WritePictureBytes(*picture.output, picture.held.data(), out);
  picture.held.erase(0, out);
  return ok ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

bool WriteHeldSvg(PictureSurface& picture) {
  std::string& held = picture.held;
  const std::size_t end = held.rfind(SvgEnd);
  if (end != std::string::npos && !picture.svgTail.empty()) held.insert(end, picture.svgTail);
  const bool ok = WritePictureBytes(*picture.output, held.data(), held.size());
  held.clear();
  return ok;
}

}  // namespace

bool CreatePictureSurface(PictureSurface& picture, PictureKind kind, const PageLayout& layout,
                          PictureOutput& output, const std::string& title) {
  picture = PictureSurface{};
  picture.kind = kind;
  picture.output = &output;
  const std::string creator = "hpgl-convert " + ProjectVersion();
  switch (kind) {
    case PictureKind::Pdf:
      picture.surface = cairo_pdf_surface_create_for_stream(WriteToOutput, &output, layout.widthPt, layout.heightPt);
      cairo_pdf_surface_set_metadata(picture.surface, CAIRO_PDF_METADATA_CREATOR, creator.c_str());
      if (!title.empty()) cairo_pdf_surface_set_metadata(picture.surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
      break;
    case PictureKind::Svg:
      picture.surface = cairo_svg_surface_create_for_stream(WriteSvgToOutput, &picture, layout.widthPt, layout.heightPt);
      break;
    case PictureKind::Eps:
      picture.surface = cairo_ps_surface_create_for_stream(WriteToOutput, &output, layout.widthPt, layout.heightPt);
      cairo_ps_surface_set_eps(picture.surface, true);
      if (!title.empty()) cairo_ps_surface_dsc_comment(picture.surface, ("%%Title: " + title).c_str());
      break;
    case PictureKind::Png:
      picture.stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, layout.pixelWidth);
      picture.pixelBytes = static_cast<std::size_t>(picture.stride) * static_cast<std::size_t>(layout.pixelHeight);
      picture.pixels = static_cast<unsigned char*>(MapSharedMemory(picture.pixelBytes));
      if (picture.pixels != nullptr) {
        picture.surface = cairo_image_surface_create_for_data(picture.pixels, CAIRO_FORMAT_ARGB32, layout.pixelWidth,
                                                              layout.pixelHeight, picture.stride);
      } else {
        picture.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, layout.pixelWidth, layout.pixelHeight);
      }
      break;
    case PictureKind::None:
      return false;
  }
  if (cairo_surface_status(picture.surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(picture.surface);
    picture.surface = nullptr;
    UnmapSharedMemory(picture.pixels, picture.pixelBytes);
    picture.pixels = nullptr;
    return false;
  }
  picture.context = CreatePenContext(picture.surface);
  return cairo_status(picture.context) == CAIRO_STATUS_SUCCESS;
}

cairo_t* CreatePenContext(cairo_surface_t* surface) {
  cairo_t* context = cairo_create(surface);
  cairo_set_line_cap(context, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(context, CAIRO_LINE_JOIN_ROUND);
  return context;
}

void BeginPicturePage(PictureSurface& picture, const PageLayout& layout, const ConvertOptions& options) {
  if (picture.kind == PictureKind::Pdf && picture.pages > 0)
    cairo_pdf_surface_set_size(picture.surface, layout.widthPt, layout.heightPt);
  ++picture.pages;
  PaintPictureBackground(picture, options);
}

void PaintPictureBackground(PictureSurface& picture, const ConvertOptions& options) {
  // Paper is white: PDF and EPS get a background only when asked; SVG and
  // PNG get white unless told otherwise, as they are mostly shown on screens.
  const bool paint = options.backgroundGiven ? !options.transparent
                                             : picture.kind == PictureKind::Svg || picture.kind == PictureKind::Png;
  picture.opaque = paint && picture.kind == PictureKind::Png;
  cairo_save(picture.context);
  if (paint) {
    const Rgb c = options.background;
    cairo_set_source_rgb(picture.context, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
  } else if (picture.kind == PictureKind::Png) {
    cairo_set_operator(picture.context, CAIRO_OPERATOR_CLEAR);
  }
  if (paint || picture.kind == PictureKind::Png) cairo_paint(picture.context);
  cairo_restore(picture.context);
}

void EndPicturePage(PictureSurface& picture) {
  if (picture.kind == PictureKind::Pdf) cairo_show_page(picture.context);
}

void AddSvgTail(PictureSurface& picture, const std::string& elements) { picture.svgTail += elements; }

bool FinishPictureSurface(PictureSurface& picture) {
  if (picture.surface == nullptr) return false;
  bool ok = cairo_status(picture.context) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(picture.context);
  picture.context = nullptr;
  if (ok && picture.kind == PictureKind::Png)
    ok = WriteImagePng(picture.surface, picture.opaque, WriteToOutput, picture.output);
  cairo_surface_finish(picture.surface);
  ok = ok && cairo_surface_status(picture.surface) == CAIRO_STATUS_SUCCESS;
  if (picture.kind == PictureKind::Svg) ok = WriteHeldSvg(picture) && ok;
  cairo_surface_destroy(picture.surface);
  picture.surface = nullptr;
  UnmapSharedMemory(picture.pixels, picture.pixelBytes);
  picture.pixels = nullptr;
  return ok && !picture.output->failed;
}
