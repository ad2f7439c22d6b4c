#include "tests/convert/picture_reading.h"

#include <cairo.h>

#include <cstdlib>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

bool ReadPng(const std::string& path, Pixels& pixels) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  cairo_surface_flush(surface);
  pixels.width = cairo_image_surface_get_width(surface);
  pixels.height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const bool alpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
  pixels.argb.resize(static_cast<std::size_t>(pixels.width) * pixels.height);
  for (int y = 0; y < pixels.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < pixels.width; ++x)
      pixels.argb[static_cast<std::size_t>(y) * pixels.width + x] = alpha ? row[x] : (row[x] | 0xff000000u);
  }
  cairo_surface_destroy(surface);
  return true;
}

std::string FindTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double DifferingShare(const Pixels& a, const Pixels& b, int tolerance) {
  if (a.width != b.width || a.height != b.height || a.argb.empty()) return 1;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a.argb.size(); ++i) {
    for (int shift = 0; shift < 32; shift += 8) {
      const int p = static_cast<int>((a.argb[i] >> shift) & 255), q = static_cast<int>((b.argb[i] >> shift) & 255);
      if (std::abs(p - q) > tolerance) {
        ++differing;
        break;
      }
    }
  }
  return static_cast<double>(differing) / static_cast<double>(a.argb.size());
}

double DarkShare(const Pixels& pixels) {
  if (pixels.argb.empty()) return 0;
  std::size_t dark = 0;
  for (std::uint32_t p : pixels.argb)
    if (((p >> 16) & 255) < 128 && ((p >> 8) & 255) < 128 && (p & 255) < 128) ++dark;
  return static_cast<double>(dark) / static_cast<double>(pixels.argb.size());
}
