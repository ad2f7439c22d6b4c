#include "tests/support/png_picture.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

std::uint32_t BigEndian32(const std::string& s, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

// The bytes of a zlib stream made only of stored blocks; false for any other.
bool InflateStored(const std::string& z, std::string& out) {
  if (z.size() < 2) return false;
  std::size_t at = 2;
  for (;;) {
    if (at + 5 > z.size()) return false;
    const auto header = static_cast<unsigned char>(z[at]);
    if ((header & 6) != 0) return false;  // compressed blocks are not ours
    const std::size_t length = static_cast<unsigned char>(z[at + 1]) | static_cast<unsigned char>(z[at + 2]) << 8;
    at += 5;
    if (at + length > z.size()) return false;
    out.append(z, at, length);
    at += length;
    if ((header & 1) != 0) return true;
  }
}

}  // namespace

long MarkGrid::Count() const { return static_cast<long>(std::count(marks.begin(), marks.end(), 1)); }

MarkGrid ReadPngMarks(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  MarkGrid grid;
  if (s.size() < 8 || s.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return grid;
  int width = 0, height = 0;
  std::string data, palette;
  for (std::size_t at = 8; at + 12 <= s.size();) {
    const std::uint32_t length = BigEndian32(s, at);
    const std::string type = s.substr(at + 4, 4);
    if (at + 12 + length > s.size()) return grid;
    const std::string body = s.substr(at + 8, length);
    if (type == "IHDR" && length >= 13) {
      width = static_cast<int>(BigEndian32(body, 0));
      height = static_cast<int>(BigEndian32(body, 4));
      if (body[8] != 8 || body[9] != 3) return grid;  // 8-bit indexed only
    } else if (type == "PLTE") {
      palette = body;
    } else if (type == "IDAT") {
      data += body;
    }
    at += 12 + length;
  }
  std::string rows;
  if (width <= 0 || height <= 0 || palette.size() < 3 || !InflateStored(data, rows)) return grid;
  const std::size_t stride = static_cast<std::size_t>(width) + 1;
  if (rows.size() < stride * static_cast<std::size_t>(height)) return grid;
  grid.width = width;
  grid.height = height;
  grid.marks.assign(static_cast<std::size_t>(width) * height, 0);
  const std::string background = palette.substr(0, 3);
  for (int y = 0; y < height; ++y) {
    if (rows[stride * static_cast<std::size_t>(y)] != 0) return MarkGrid{};  // filtered rows are not ours
    for (int x = 0; x < width; ++x) {
      const auto index = static_cast<unsigned char>(rows[stride * static_cast<std::size_t>(y) + 1 + static_cast<std::size_t>(x)]);
      const std::size_t colour = static_cast<std::size_t>(index) * 3;
      const bool drawn = colour + 3 <= palette.size() && palette.compare(colour, 3, background) != 0;
      grid.marks[static_cast<std::size_t>(y) * width + x] = drawn ? 1 : 0;
    }
  }
  return grid;
}

MarkGrid ShrinkMarks(const MarkGrid& grid, int factor) {
  MarkGrid shrunk;
  shrunk.width = (grid.width + factor - 1) / factor;
  shrunk.height = (grid.height + factor - 1) / factor;
  shrunk.marks.assign(static_cast<std::size_t>(shrunk.width) * shrunk.height, 0);
  for (int y = 0; y < grid.height; ++y)
    for (int x = 0; x < grid.width; ++x)
      if (grid.At(x, y)) shrunk.marks[static_cast<std::size_t>(y / factor) * shrunk.width + x / factor] = 1;
  return shrunk;
}

double ShareNear(const MarkGrid& a, const MarkGrid& b, int distance) {
  long marked = 0, near = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (!a.At(x, y)) continue;
      ++marked;
      bool found = false;
      for (int dy = -distance; dy <= distance && !found; ++dy)
        for (int dx = -distance; dx <= distance && !found; ++dx) {
          const int bx = x + dx, by = y + dy;
          found = bx >= 0 && by >= 0 && bx < b.width && by < b.height && b.At(bx, by);
        }
      if (found) ++near;
    }
  return marked == 0 ? 1.0 : static_cast<double>(near) / static_cast<double>(marked);
}
