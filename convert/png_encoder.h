// PNG files of cairo's image surfaces, written with libpng directly: cairo's
// own writer asks libpng for its slowest settings (every row filter tried,
// the default compression), which took longer than drawing the plot. Line
// drawings on a plain background compress as well with the Sub filter and
// zlib's fastest level.
#pragma once
#include <cairo.h>

#include <cstddef>

// The image as 8-bit RGB (opaque) or RGBA; false when libpng or a write
// failed.
bool WriteImagePng(cairo_surface_t* image, bool opaque, cairo_write_func_t write, void* closure);

// A PNG compressed band by band, each band by the process that drew it:
// each band's rows are filtered and deflated on their own (the Sub filter
// looks at nothing beyond its row), ended with a sync flush so that the
// pieces make one deflate stream, and the parent writes the file's chunks
// around them, the checksums combined. The records and bytes lie in memory
// shared with the children.
struct PngBandCode {
  std::size_t offset = 0;    // of the band's bytes in the shared block
  std::size_t capacity = 0;
  std::size_t length = 0;    // bytes written
  std::size_t rawLength = 0; // bytes of filtered rows
  unsigned long adler = 1;   // of the filtered rows
  bool done = false;
};

// Room for a band's compressed rows however badly they compress.
std::size_t PngBandCapacity(int width, int rows, bool opaque);
// Compresses `rows` rows of cairo's pixels from `pixels` into `out`
// (code.capacity bytes); the last band ends the stream. False when zlib
// fails or the room is too small.
bool CompressPngBand(const unsigned char* pixels, int stride, int width, int rows, bool opaque, bool last,
                     unsigned char* out, PngBandCode& code);
// The PNG file of the bands, in order; false when a write failed.
bool WritePngOfBands(int width, int height, bool opaque, const PngBandCode* codes, int count,
                     const unsigned char* block, cairo_write_func_t write, void* closure);
