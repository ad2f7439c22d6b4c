// The framebuffer of the graphics screen: one byte a pixel holding its
// colour number (640 x 480, or 1280 x 960 in the large mode), the lines,
// squares and console text cells drawn into it, and what reads it back (its
// pixels, its palette, its picture). Every drawing call works on the memory
// alone; the presenter shows it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/graphics.h"
#include "platform/graphics_internal.h"
#include "platform/png_writer.h"
#include "platform/text_font.h"

namespace {

// The standard 16 colours of the EGA/VGA text and graphics palette.
constexpr std::array<std::uint32_t, 16> StandardPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

using Wide = __int128;

Wide CeilDivide(Wide numerator, Wide divisor) {  // divisor > 0
  Wide quotient = numerator / divisor;
  if (numerator % divisor != 0 && numerator > 0) ++quotient;
  return quotient;
}

// The pixels of a line walked along its major axis: step i (0..length) is at
// major m0 + ms * i and minor n0 + ns * q(i), q(i) = floor((2 i d + L) / 2L),
// with L the major and d the minor extent, so both ends are included. Only
// the steps whose pixels lie on the screen are walked; they are found by exact
// integer arithmetic, so a clipped line has the very pixels of the whole one.
template <typename Plot>
void WalkLine(std::int64_t m0, int ms, std::int64_t length, std::int64_t n0, int ns, std::int64_t d,
              std::int64_t majorMax, std::int64_t minorMax, Plot plot) {
  std::int64_t lo = 0;
  std::int64_t hi = length;
  if (ms > 0) {
    lo = std::max(lo, -m0);
    hi = std::min(hi, majorMax - m0);
  } else {
    lo = std::max(lo, m0 - majorMax);
    hi = std::min(hi, m0);
  }
  if (lo > hi) return;
  // The minor coordinate is on the screen while low <= q(i) <= high.
  const std::int64_t low = ns > 0 ? -n0 : n0 - minorMax;
  const std::int64_t high = ns > 0 ? minorMax - n0 : n0;
  if (high < 0) return;
  const Wide twoL = Wide(2) * length;
  if (d == 0) {
    if (low > 0) return;
  } else {
    const Wide twoD = Wide(2) * d;
    if (low > 0) lo = static_cast<std::int64_t>(std::max<Wide>(lo, CeilDivide(twoL * low - length, twoD)));
    hi = static_cast<std::int64_t>(std::min<Wide>(hi, CeilDivide(twoL * (Wide(high) + 1) - length, twoD) - 1));
  }
  if (lo > hi) return;
  const Wide start = Wide(2) * lo * d + length;
  std::int64_t q = static_cast<std::int64_t>(start / twoL);
  std::int64_t r = static_cast<std::int64_t>(start % twoL);
  const std::int64_t twoLength = 2 * length;
  const std::int64_t twoMinor = 2 * d;
  for (std::int64_t i = lo; i <= hi; ++i) {
    plot(m0 + ms * i, n0 + ns * q);
    r += twoMinor;
    if (r >= twoLength) {
      r -= twoLength;
      ++q;
    }
  }
}

// The same walk for a line whose ends both lie on the screen, as most lines
// of a plot do: every step does, so nothing is clipped, and the walk moves a
// pointer through the pixels (q(0) = 0 with the rest L, as above).
void WalkLineOnScreen(std::uint8_t* pixel, std::ptrdiff_t majorStep, int length, std::ptrdiff_t minorStep, int minor,
                      std::uint8_t ink) {
  const int twoLength = 2 * length, twoMinor = 2 * minor;
  int rest = length;
  for (int i = 0;; ++i) {
    *pixel = ink;
    if (i == length) return;  // the pointer never leaves the screen
    pixel += majorStep;
    rest += twoMinor;
    if (rest >= twoLength) {
      rest -= twoLength;
      pixel += minorStep;
    }
  }
}

}  // namespace

namespace {

// A line that leaves the screen: the clipped walk.
[[gnu::noinline]] void DrawClippedLine(int x1, int y1, int x2, int y2, int colour) {
  Screen& s = TheScreen();
  std::uint8_t* const pixels = s.pixels.data();
  const std::int64_t width = s.width;
  const std::uint8_t ink = static_cast<std::uint8_t>(colour);
  const std::int64_t dx = std::int64_t(x2) - x1;
  const std::int64_t dy = std::int64_t(y2) - y1;
  const std::int64_t adx = dx < 0 ? -dx : dx;
  const std::int64_t ady = dy < 0 ? -dy : dy;
  const int sx = dx < 0 ? -1 : 1;
  const int sy = dy < 0 ? -1 : 1;
  if (adx == 0 && ady == 0) {
    if (x1 >= 0 && x1 < s.width && y1 >= 0 && y1 < s.height) SetPixel(x1, y1, colour);
    return;
  }
  if (adx >= ady) {
    WalkLine(x1, sx, adx, y1, sy, ady, s.width - 1, s.height - 1,
             [=](std::int64_t x, std::int64_t y) { pixels[y * width + x] = ink; });
  } else {
    WalkLine(y1, sy, ady, x1, sx, adx, s.height - 1, s.width - 1,
             [=](std::int64_t y, std::int64_t x) { pixels[y * width + x] = ink; });
  }
}

}  // namespace

void DrawLine(int x1, int y1, int x2, int y2, int colour) {
  Screen& s = TheScreen();
  const auto onScreen = [&s](int x, int y) {
    return static_cast<unsigned>(x) < static_cast<unsigned>(s.width) &&
           static_cast<unsigned>(y) < static_cast<unsigned>(s.height);
  };
  if (!onScreen(x1, y1) || !onScreen(x2, y2)) [[unlikely]] {
    DrawClippedLine(x1, y1, x2, y2, colour);
    return;
  }
  // Both ends on the screen (coordinates below 2^15): plain ints.
  const int dx = x2 - x1, dy = y2 - y1;
  const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const std::ptrdiff_t width = s.width;
  std::uint8_t* const first = s.pixels.data() + std::ptrdiff_t(y1) * width + x1;
  const std::ptrdiff_t columnStep = dx < 0 ? -1 : 1, rowStep = dy < 0 ? -width : width;
  const auto ink = static_cast<std::uint8_t>(colour);
  if (adx >= ady)
    WalkLineOnScreen(first, columnStep, adx, rowStep, ady, ink);
  else
    WalkLineOnScreen(first, rowStep, ady, columnStep, adx, ink);
}

void ClearFramebuffer() {
  Screen& s = TheScreen();
  std::fill(s.pixels.begin(), s.pixels.end(), std::uint8_t{0});
  s.cursorX = 0;
  s.cursorY = 0;
  s.textColumn = 0;
  s.textRow = 0;
}

void SizeFramebuffer(int scale) {
  Screen& s = TheScreen();
  s.textScale = scale;
  s.width = ScreenWidth * scale;
  s.height = ScreenHeight * scale;
  s.pixels.assign(std::size_t(s.width) * std::size_t(s.height), 0);
}

bool FramebufferBlank() {
  const Screen& s = TheScreen();
  return std::all_of(s.pixels.begin(), s.pixels.end(), [](std::uint8_t p) { return p == 0; });
}

// The pixels of the width x width square centred on (x, y) that lie on the
// screen.
void FillSquare(std::int64_t x, std::int64_t y, int width, int colour) {
  const Screen& s = TheScreen();
  const std::int64_t left = std::max<std::int64_t>(0, x - (width - 1) / 2);
  const std::int64_t top = std::max<std::int64_t>(0, y - (width - 1) / 2);
  const std::int64_t right = std::min<std::int64_t>(s.width - 1, x + width / 2);
  const std::int64_t bottom = std::min<std::int64_t>(s.height - 1, y + width / 2);
  if (left > right) return;
  for (std::int64_t row = top; row <= bottom; ++row)
    std::memset(&TheScreen().pixels[static_cast<std::size_t>(row * s.width + left)], colour,
                static_cast<std::size_t>(right - left + 1));
}

void DrawWideLine(int x1, int y1, int x2, int y2, int width, int colour) {
  const std::int64_t dx = std::int64_t(x2) - x1, dy = std::int64_t(y2) - y1;
  const std::int64_t major = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  // Copies of the line side by side along its minor axis: as many as make
  // the given width across the line's direction.
  int copies = width;
  if (major > 0) {
    const double across = width * std::sqrt(double(dx) * double(dx) + double(dy) * double(dy)) / double(major);
    copies = std::max(1, static_cast<int>(std::lround(across)));
  }
  const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  for (int k = 0; k < copies; ++k) {
    const int offset = k - (copies - 1) / 2;
    if (xMajor)
      DrawLine(x1, y1 + offset, x2, y2 + offset, colour);
    else
      DrawLine(x1 + offset, y1, x2 + offset, y2, colour);
  }
  FillSquare(x1, y1, width, colour);
  FillSquare(x2, y2, width, colour);
}

namespace {

void ScrollTextUp() {
  Screen& s = TheScreen();
  const std::size_t rowBytes = std::size_t(s.width) * TextGlyphHeight * std::size_t(s.textScale);
  std::memmove(s.pixels.data(), s.pixels.data() + rowBytes, s.pixels.size() - rowBytes);
  std::memset(s.pixels.data() + s.pixels.size() - rowBytes, 0, rowBytes);
}

void NewTextLine() {
  Screen& s = TheScreen();
  s.textColumn = 0;
  if (++s.textRow >= TextRows) {
    ScrollTextUp();
    s.textRow = TextRows - 1;
  }
}

void DrawTextGlyph(unsigned char code) {
  Screen& s = TheScreen();
  const std::uint8_t* rows = TextGlyph(code);
  const int k = s.textScale;
  const int left = s.textColumn * TextGlyphWidth * k;
  const int top = s.textRow * TextGlyphHeight * k;
  for (int row = 0; row < TextGlyphHeight * k; ++row) {
    for (int column = 0; column < TextGlyphWidth * k; ++column) {
      const bool ink = (rows[row / k] & (0x80 >> (column / k))) != 0;
      SetPixel(left + column, top + row, ink ? s.textColour : 0);
    }
  }
}

}  // namespace

void DrawTextCells(std::string_view text) {
  Screen& s = TheScreen();
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    switch (code) {
      case '\n': NewTextLine(); break;
      case '\r': s.textColumn = 0; break;
      case '\b':
        if (s.textColumn > 0) --s.textColumn;
        break;
      case '\t':
        s.textColumn = (s.textColumn / 8 + 1) * 8;
        if (s.textColumn >= TextColumns) NewTextLine();
        break;
      case 7: break;  // the bell sounds on the console only
      default:
        DrawTextGlyph(code);
        if (++s.textColumn >= TextColumns) NewTextLine();
        break;
    }
  }
}

int GraphicsNearestColour(int red, int green, int blue) {
  const int background = TheScreen().background;
  int best = MaxColour;
  long bestDistance = -1;
  for (int colour = 1; colour <= MaxColour; ++colour) {
    if (colour == background) continue;
    const std::uint32_t rgb = PaletteColour(colour);
    const long r = long(rgb >> 16 & 0xFF) - red, g = long(rgb >> 8 & 0xFF) - green, b = long(rgb & 0xFF) - blue;
    const long distance = r * r + g * g + b * b;
    if (bestDistance < 0 || distance < bestDistance) {
      best = colour;
      bestDistance = distance;
    }
  }
  return best;
}

int GraphicsGetPixel(int x, int y) {
  const Screen& s = TheScreen();
  if (x < 0 || x >= s.width || y < 0 || y >= s.height) return 0;
  return s.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width) + static_cast<std::size_t>(x)];
}

const std::uint8_t* GraphicsPixels() { return TheScreen().pixels.data(); }
int GraphicsWidth() { return TheScreen().width; }
int GraphicsHeight() { return TheScreen().height; }

std::uint32_t PaletteColour(int colour) { return StandardPalette[static_cast<std::size_t>(colour & MaxColour)]; }

std::array<std::uint32_t, 16> ShownPalette() {
  std::array<std::uint32_t, 16> palette = StandardPalette;
  palette[0] = StandardPalette[static_cast<std::size_t>(TheScreen().background)];
  return palette;
}

bool GraphicsSavePng(const std::string& path) {
  const auto palette = ShownPalette();
  const std::vector<std::uint32_t> colours(palette.begin(), palette.end());
  return WriteFileBytes(path, EncodeIndexedPng(GraphicsPixels(), GraphicsWidth(), GraphicsHeight(), colours));
}

bool ClipToDeviceRange(double& x1, double& y1, double& x2, double& y2) {
  // Liang-Barsky against the square of 16-bit device coordinates.
  constexpr double Low = -32768, High = 32767;
  const double dx = x2 - x1, dy = y2 - y1;
  double enter = 0, leave = 1;
  auto edge = [&](double p, double q) {  // p t <= q must hold
    if (p == 0) return q >= 0;
    double t = q / p;
    if (p < 0) {
      if (t > leave) return false;
      if (t > enter) enter = t;
    } else {
      if (t < enter) return false;
      if (t < leave) leave = t;
    }
    return true;
  };
  if (!(edge(-dx, x1 - Low) && edge(dx, High - x1) && edge(-dy, y1 - Low) && edge(dy, High - y1))) return false;
  if (!(enter <= leave)) return false;  // NaN somewhere
  const double startX = x1, startY = y1;
  if (enter > 0) {
    x1 = startX + enter * dx;
    y1 = startY + enter * dy;
  }
  if (leave < 1) {
    x2 = startX + leave * dx;
    y2 = startY + leave * dy;
  }
  return x1 >= Low - 1 && x1 <= High + 1 && y1 >= Low - 1 && y1 <= High + 1 && x2 >= Low - 1 &&
         x2 <= High + 1 && y2 >= Low - 1 && y2 <= High + 1;
}

std::vector<std::uint8_t> ReduceKeepingLines(const std::uint8_t* indices, int width, int height, int toWidth,
                                             int toHeight) {
  std::vector<std::uint8_t> reduced(static_cast<std::size_t>(toWidth) * static_cast<std::size_t>(toHeight));
  for (int ty = 0; ty < toHeight; ++ty) {
    const int y0 = static_cast<int>(static_cast<long long>(ty) * height / toHeight);
    int y1 = static_cast<int>(static_cast<long long>(ty + 1) * height / toHeight);
    if (y1 <= y0) y1 = y0 + 1;
    for (int tx = 0; tx < toWidth; ++tx) {
      const int x0 = static_cast<int>(static_cast<long long>(tx) * width / toWidth);
      int x1 = static_cast<int>(static_cast<long long>(tx + 1) * width / toWidth);
      if (x1 <= x0) x1 = x0 + 1;
      int best = 0;
      if (x1 - x0 == 1 && y1 - y0 == 1) {
        best = indices[static_cast<std::ptrdiff_t>(y0) * width + x0] & 15;
      } else {
        int counts[16] = {};
        for (int y = y0; y < y1; ++y) {
          const std::uint8_t* row = indices + static_cast<std::ptrdiff_t>(y) * width;
          for (int x = x0; x < x1; ++x) {
            const int index = row[x] & 15;
            if (index != 0 && ++counts[index] > counts[best]) best = index;
          }
        }
      }
      reduced[static_cast<std::size_t>(ty) * static_cast<std::size_t>(toWidth) + static_cast<std::size_t>(tx)] =
          static_cast<std::uint8_t>(best);
    }
  }
  return reduced;
}
