// The PNG of bands compressed each on its own: read back by cairo it is
// the picture, in colour with alpha or without, however the rows are
// shared out; a band given too little room says so.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "convert/png_encoder.h"
#include "tests/support/scratch_folder.h"

namespace {

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// A picture of every shade: rows and columns of changing colour and, but
// for an opaque one, changing alpha.
cairo_surface_t* TestPicture(int width, int height, bool opaque) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t a = opaque ? 255 : static_cast<std::uint32_t>((x * 7 + y) % 256);
      const std::uint32_t r = (x * 3) % 256 * a / 255, g = (y * 5) % 256 * a / 255, b = (x ^ y) % 256 * a / 255;
      row[x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  cairo_surface_mark_dirty(image);
  return image;
}

// The picture through the band encoder, bands at these first rows.
std::string BandedPng(cairo_surface_t* image, bool opaque, const std::vector<int>& edges) {
  const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  std::vector<PngBandCode> codes(edges.size() - 1);
  std::vector<unsigned char> block;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    codes[i].offset = block.size();
    codes[i].capacity = PngBandCapacity(width, edges[i + 1] - edges[i], opaque);
    block.resize(block.size() + codes[i].capacity);
  }
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    EXPECT_TRUE(CompressPngBand(data + static_cast<std::size_t>(edges[i]) * stride, stride, width,
                                edges[i + 1] - edges[i], opaque, i + 2 == edges.size(), block.data() + codes[i].offset,
                                codes[i]));
  }
  std::string png;
  EXPECT_TRUE(WritePngOfBands(width, height, opaque, codes.data(), static_cast<int>(codes.size()), block.data(),
                              AppendBytes, &png));
  return png;
}

// The picture cairo reads from the bytes, as 0xAARRGGBB words.
std::vector<std::uint32_t> ReadBack(const std::string& png, int& width, int& height) {
  ScratchFolder folder;
  folder.Write("banded.png", png);
  cairo_surface_t* image = cairo_image_surface_create_from_png(folder.PathOf("banded.png").c_str());
  std::vector<std::uint32_t> pixels;
  width = height = 0;
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    width = cairo_image_surface_get_width(image);
    height = cairo_image_surface_get_height(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(image));
      pixels.insert(pixels.end(), row, row + width);
    }
  }
  cairo_surface_destroy(image);
  return pixels;
}

TEST(PngBands, EveryWayOfSharingTheRowsIsThePicture) {
  const int width = 157, height = 90;
  for (const bool opaque : {true, false}) {
    cairo_surface_t* image = TestPicture(width, height, opaque);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (const std::vector<int>& edges : std::vector<std::vector<int>>{{0, 90}, {0, 1, 90}, {0, 30, 31, 89, 90}}) {
      SCOPED_TRACE(std::string(opaque ? "opaque, " : "alpha, ") + std::to_string(edges.size() - 1) + " bands");
      int readWidth = 0, readHeight = 0;
      const std::vector<std::uint32_t> read = ReadBack(BandedPng(image, opaque, edges), readWidth, readHeight);
      ASSERT_EQ(readWidth, width);
      ASSERT_EQ(readHeight, height);
      // Cairo premultiplies what it reads, as the picture was: straight
      // colour and back agree to a shade.
      int worst = 0;
      for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
          for (int shift = 0; shift < 32; shift += 8) {
            const int a = static_cast<int>(row[x] >> shift & 255);
            const int b = static_cast<int>(read[static_cast<std::size_t>(y * width + x)] >> shift & 255);
            worst = std::max(worst, std::abs(a - b));
          }
        }
      }
      EXPECT_LE(worst, 1);
    }
    cairo_surface_destroy(image);
  }
}

TEST(PngBands, TooLittleRoomFailsTheBand) {
  cairo_surface_t* image = TestPicture(64, 16, false);
  std::vector<unsigned char> room(40);
  PngBandCode code;
  code.capacity = room.size();
  EXPECT_FALSE(CompressPngBand(cairo_image_surface_get_data(image), cairo_image_surface_get_stride(image), 64, 16,
                               false, true, room.data(), code));
  EXPECT_FALSE(code.done);
  cairo_surface_destroy(image);
}

}  // namespace
