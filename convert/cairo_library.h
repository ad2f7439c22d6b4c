// Cairo, which draws the EPS and PNG pictures, is loaded when such a picture
// is first made, not when the program starts: libcairo brings some twenty
// further libraries (pixman, fontconfig, freetype, X11 ...), whose loading
// took about half the start-up time of a PDF or SVG of a small plot, which
// need none of them. The cairo drawing calls the library only through this
// table.
#pragma once
#include <cairo-ps.h>
#include <cairo.h>

#include "platform/library_loading.h"

#define PLOT_CAIRO_FUNCTIONS(X) \
  X(cairo_create) \
  X(cairo_destroy) \
  X(cairo_format_stride_for_width) \
  X(cairo_image_surface_create) \
  X(cairo_image_surface_create_for_data) \
  X(cairo_image_surface_get_data) \
  X(cairo_image_surface_get_height) \
  X(cairo_image_surface_get_stride) \
  X(cairo_image_surface_get_width) \
  X(cairo_line_to) \
  X(cairo_move_to) \
  X(cairo_paint) \
  X(cairo_ps_surface_create_for_stream) \
  X(cairo_ps_surface_dsc_comment) \
  X(cairo_ps_surface_set_eps) \
  X(cairo_restore) \
  X(cairo_save) \
  X(cairo_scale) \
  X(cairo_set_antialias) \
  X(cairo_set_line_cap) \
  X(cairo_set_line_join) \
  X(cairo_set_line_width) \
  X(cairo_set_operator) \
  X(cairo_set_source_rgb) \
  X(cairo_status) \
  X(cairo_stroke) \
  X(cairo_surface_destroy) \
  X(cairo_surface_finish) \
  X(cairo_surface_flush) \
  X(cairo_surface_mark_dirty) \
  X(cairo_surface_status)

struct CairoFunctions {
  PLOT_CAIRO_FUNCTIONS(PLOT_FUNCTION_POINTER)
};

// libcairo.so.2 with every function the drawing uses, or nullptr (it stays
// so: no EPS or PNG can then be made).
const CairoFunctions* CairoLibrary();
// The loaded table: only where CairoLibrary() gave one (a picture surface
// of cairo exists).
const CairoFunctions& Cairo();
