#include "convert/png_encoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <vector>

namespace {

struct PngSink {
  cairo_write_func_t write;
  void* closure;
  bool failed;
};

void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  if (sink->failed) return;
  if (sink->write(sink->closure, data, static_cast<unsigned int>(length)) != CAIRO_STATUS_SUCCESS) {
    sink->failed = true;
    png_error(png, "write failed");
  }
}

void FlushNothing(png_structp) {}

// libpng's own handlers print to standard error; the program reports the
// failed write itself.
[[noreturn]] void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) {}

// Cairo's pixels are premultiplied 0xAARRGGBB words; PNG wants straight
// colour bytes.
void ConvertRow(const std::uint32_t* pixels, int width, bool opaque, std::uint8_t* row) {
  for (int x = 0; x < width; ++x) {
    const std::uint32_t p = pixels[x];
    std::uint32_t r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
    if (opaque) {
      *row++ = static_cast<std::uint8_t>(r);
      *row++ = static_cast<std::uint8_t>(g);
      *row++ = static_cast<std::uint8_t>(b);
      continue;
    }
    const std::uint32_t a = p >> 24;
    if (a != 0 && a != 255) {
      r = (r * 255 + a / 2) / a;
      g = (g * 255 + a / 2) / a;
      b = (b * 255 + a / 2) / a;
    }
    *row++ = static_cast<std::uint8_t>(r);
    *row++ = static_cast<std::uint8_t>(g);
    *row++ = static_cast<std::uint8_t>(b);
    *row++ = static_cast<std::uint8_t>(a);
  }
}

}  // namespace

bool WriteImagePng(cairo_surface_t* image, bool opaque, cairo_write_func_t write, void* closure) {
  cairo_surface_flush(image);
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  if (data == nullptr || width <= 0 || height <= 0) return false;

  PngSink sink{write, closure, false};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // The row is kept outside the setjmp frame so that a failure frees it.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * (opaque ? 3 : 4));
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, WriteBytes, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    ConvertRow(reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride), width, opaque,
               row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return !sink.failed;
}
