// The graphics screen: a framebuffer of colour numbers (640 x 480, or
// 1280 x 960 in a window on a desktop that holds it) with the state of a
// classic adapter interface. The window, when there is one, only shows the
// framebuffer; every drawing call works on the memory alone.
#include "platform/graphics.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/graphics_window.h"
#include "platform/png_writer.h"
#include "platform/terminal_screen.h"
#include "platform/text_font.h"

namespace {

constexpr int ScreenWidth = 640;  // the usual mode
constexpr int ScreenHeight = 480;
constexpr int LargeScale = 2;  // the large mode: twice as many pixels each way
constexpr int MaxColour = 15;
// Console text keeps its 80 x 60 cells in both modes; in the large one every
// dot of a character is a 2 x 2 block.
constexpr int TextColumns = ScreenWidth / GlyphWidth;
constexpr int TextRows = ScreenHeight / GlyphHeight;
constexpr auto PresentInterval = std::chrono::milliseconds(30);
constexpr auto PollInterval = std::chrono::milliseconds(10);
// A terminal picture is many kilobytes, perhaps over a slow line: a few a second.
constexpr auto TerminalPresentInterval = std::chrono::milliseconds(250);

using Clock = std::chrono::steady_clock;

// The standard 16 colours of the EGA/VGA text and graphics palette.
constexpr std::array<std::uint32_t, 16> StandardPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

struct Screen {
  int width = ScreenWidth;
  int height = ScreenHeight;
  int textScale = 1;  // screen pixels per dot of a console character
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(std::size_t(ScreenWidth) * ScreenHeight);
  bool installed = false;     // GraphicsInit succeeded and GraphicsClose has not come
  bool graphicsMode = false;  // showing graphics, not the text screen
  int mode = ModeVgaHigh;     // remembered for the way back from text mode
  int result = GraphicsOk;
  std::string displayError;   // the message when the display named could not be opened
  int colour = MaxColour;
  int background = 0;
  int cursorX = 0;
  int cursorY = 0;
  int textColumn = 0;
  int textRow = 0;
  int textColour = 7;
  // The window's side.
  bool drawnSinceShown = false;
  Clock::time_point lastShown{};
  Clock::time_point lastPolled{};
  std::deque<int> keys;
  bool windowClosed = false;
  // No window: the terminal shows the screen once something is drawn on it.
  bool terminalWanted = false;
  GraphicsWindowStyle style;
};

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

bool DisplayNamed() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

// What the window shows: colour 0 appears in the background colour.
std::array<std::uint32_t, 16> ShownPalette() {
  std::array<std::uint32_t, 16> palette = StandardPalette;
  palette[0] = StandardPalette[static_cast<std::size_t>(TheScreen().background)];
  return palette;
}

// How long the last picture took to reach the window; a slow display (a
// virtual X server, a remote one) gets fewer pictures while a plot draws.
Clock::duration LastShowTime{};

void ShowNow() {
  Screen& s = TheScreen();
  if (!WindowExists() && !TerminalScreenShown()) return;
  const auto palette = ShownPalette();
  const auto start = Clock::now();
  if (WindowExists())
    WindowShow(s.pixels.data(), palette.data(), !s.graphicsMode);
  else
    TerminalScreenShow(s.pixels.data(), palette.data(), s.width, s.height, s.style.terminalCaption);
  s.drawnSinceShown = false;
  s.lastShown = Clock::now();
  LastShowTime = s.lastShown - start;
}

// While drawing goes on, pictures are shown now and then, never per pixel,
// and they take at most about a tenth of the time.
bool PictureDue() {
  const Screen& s = TheScreen();
  const Clock::duration least = WindowExists() ? Clock::duration(PresentInterval) : TerminalPresentInterval;
  return Clock::now() - s.lastShown >= std::max<Clock::duration>(least, 10 * LastShowTime);
}

// The terminal shows the screen from its first drawing on, not from the
// blank screen of the start: a program that only sets graphics up for a
// later preview leaves the terminal alone until then.
bool ScreenBlank() {
  const Screen& s = TheScreen();
  return std::all_of(s.pixels.begin(), s.pixels.end(), [](std::uint8_t p) { return p == 0; });
}

void StartTerminalWhenDrawn() {
  Screen& s = TheScreen();
  if (!s.terminalWanted || !s.graphicsMode || TerminalScreenShown()) return;
  if (ScreenBlank()) {
    s.drawnSinceShown = false;  // nothing to show: look again after the next drawing
    return;
  }
  if (!TerminalScreenStart()) s.terminalWanted = false;
}

void Drawn() {
  Screen& s = TheScreen();
  s.drawnSinceShown = true;
  if (WindowExists()) {
    if (PictureDue()) ShowNow();
  } else if (s.terminalWanted && PictureDue()) {
    StartTerminalWhenDrawn();
    if (TerminalScreenShown()) ShowNow();
    else s.lastShown = Clock::now();  // look at the blank screen again only when the next picture is due
  }
}

// Back to text: the terminal keeps the last picture, the text goes on below.
void StopTerminal() {
  Screen& s = TheScreen();
  if (!TerminalScreenShown()) return;
  if (s.drawnSinceShown) ShowNow();
  TerminalScreenStop();
}

// Looks at the window's events; showPending shows what was drawn since the
// last picture at once (the program waits), otherwise only when one is due.
void PollWindow(bool showPending) {
  Screen& s = TheScreen();
  if (!WindowExists()) {
    if (showPending) StartTerminalWhenDrawn();
    if (!TerminalScreenShown()) return;
    if (TerminalScreenResized() || (s.drawnSinceShown && (showPending || PictureDue()))) ShowNow();
    return;
  }
  s.lastPolled = Clock::now();
  const WindowEvents events = WindowPoll(s.keys);
  if (events.closed && s.style.previewsOnly) {
    // The preview window goes away until the next preview, as Enter would
    // have it.
    WindowSetVisible(false);
    s.keys.push_back(13);
    return;
  }
  if (events.closed) {
    WindowDestroy();
    s.windowClosed = true;
    s.keys.push_back(27);
    return;
  }
  if (events.exposed || (s.drawnSinceShown && (showPending || PictureDue()))) ShowNow();
}

inline void SetPixel(int x, int y, int colour) {
  Screen& s = TheScreen();
  s.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width) + static_cast<std::size_t>(x)] =
      static_cast<std::uint8_t>(colour);
}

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

void DrawLine(int x1, int y1, int x2, int y2, int colour) {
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

void ClearScreen() {
  Screen& s = TheScreen();
  std::fill(s.pixels.begin(), s.pixels.end(), std::uint8_t{0});
  s.cursorX = 0;
  s.cursorY = 0;
  s.textColumn = 0;
  s.textRow = 0;
}

// Puts the screen into its start-up state in graphics mode.
void EnterGraphicsMode(int mode) {
  Screen& s = TheScreen();
  s.mode = mode;
  s.graphicsMode = true;
  s.colour = MaxColour;
  s.background = 0;
  ClearScreen();
  s.drawnSinceShown = true;
  ShowNow();
}

void ScrollTextUp() {
  Screen& s = TheScreen();
  const std::size_t rowBytes = std::size_t(s.width) * GlyphHeight * std::size_t(s.textScale);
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

void DrawGlyph(unsigned char code) {
  Screen& s = TheScreen();
  const std::uint8_t* rows = TextGlyph(code);
  const int k = s.textScale;
  const int left = s.textColumn * GlyphWidth * k;
  const int top = s.textRow * GlyphHeight * k;
  for (int row = 0; row < GlyphHeight * k; ++row) {
    for (int column = 0; column < GlyphWidth * k; ++column) {
      const bool ink = (rows[row / k] & (0x80 >> (column / k))) != 0;
      SetPixel(left + column, top + row, ink ? s.textColour : 0);
    }
  }
}

// The screen's size for this start: the large mode in a window on a desktop
// that holds it unscaled, the usual one otherwise; PLOT_SCREEN_MODE
// ("640x480" or "1280x960") chooses either, with or without a window.
void ChooseScreenSize(bool inWindow) {
  Screen& s = TheScreen();
  const char* asked = std::getenv("PLOT_SCREEN_MODE");
  const std::string_view choice = asked != nullptr ? asked : "";
  bool large = inWindow && WindowDesktopScale(ScreenWidth, ScreenHeight) >= LargeScale;
  if (choice == "640x480") large = false;
  if (choice == "1280x960") large = true;
  s.textScale = large ? LargeScale : 1;
  s.width = ScreenWidth * s.textScale;
  s.height = ScreenHeight * s.textScale;
  s.pixels.assign(std::size_t(s.width) * std::size_t(s.height), 0);
}

// Opens the window for GraphicsInit; false with the message kept for
// GraphicsErrorText.
bool OpenWindow() {
  Screen& s = TheScreen();
  std::string error;
  bool opened = WindowSystemStart(error);
  if (opened) {
    ChooseScreenSize(true);
    opened = WindowCreate(s.width, s.height, WindowLook{s.style.title, s.style.previewsOnly}, error);
  }
  if (!opened) {
    ChooseScreenSize(false);
    s.displayError = "Cannot open the display";
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') name = std::getenv("WAYLAND_DISPLAY");
    if (name != nullptr && *name != '\0') s.displayError += std::string(" ") + name;
    if (!error.empty()) s.displayError += " (" + error + ")";
    return false;
  }
  static bool closeAtExit = false;
  if (!closeAtExit) {
    std::atexit(WindowDestroy);  // it leaves a display that went away alone
    closeAtExit = true;
  }
  return true;
}

}  // namespace

const char* AdapterLabel(GraphicsAdapter adapter) {
  switch (adapter) {
    case AdapterCga: return "CGA";
    case AdapterEgaVga: return "EGA/VGA";
    case AdapterHercules: return "Herc";
    case AdapterAtt: return "AT&T";
    case AdapterPc3270: return "PC 3270";
    default: return "unknown adapter";
  }
}

int GraphicsRegisterAdapter(GraphicsAdapter adapter) {
  // The drivers are built in: registering one only checks that it is known.
  const int code = adapter >= AdapterCga && adapter <= AdapterPc3270 ? GraphicsOk : GraphicsInvalidDriver;
  TheScreen().result = code;
  return code;
}

void GraphicsDetect(int& adapter, int& mode) {
  adapter = AdapterEgaVga;
  mode = ModeVgaHigh;
  TheScreen().result = GraphicsOk;
}

void GraphicsInit(int adapter, int mode, std::string_view /*driverPath: drivers are built in*/) {
  Screen& s = TheScreen();
  if (adapter == AdapterDetect) GraphicsDetect(adapter, mode);
  if (adapter < AdapterCga || adapter > AdapterPc3270) {
    s.result = GraphicsInvalidDriver;
    return;
  }
  if (adapter != AdapterEgaVga) {  // only the EGA/VGA screen exists here
    s.result = GraphicsNotDetected;
    return;
  }
  if (mode != ModeVgaHigh) {
    s.result = GraphicsInvalidMode;
    return;
  }
  s.keys.clear();
  s.windowClosed = false;
  if (DisplayNamed() && WindowSupported() && !WindowExists() && !WindowDisplayLost()) {
    if (!OpenWindow()) {
      s.result = GraphicsNoDisplay;
      return;
    }
  } else if (!WindowExists()) {
    ChooseScreenSize(false);
  }
  s.terminalWanted = !WindowExists() && TerminalScreenWanted();
  s.installed = true;
  s.result = GraphicsOk;
  EnterGraphicsMode(mode);
  PollWindow(true);
}

int GraphicsResult() {
  Screen& s = TheScreen();
  const int code = s.result;
  s.result = GraphicsOk;
  return code;
}

std::string GraphicsErrorText(int code) {
  switch (code) {
    case GraphicsOk: return "No error";
    case GraphicsNotInstalled: return "Graphics not initialized";
    case GraphicsNotDetected: return "Graphics hardware not detected";
    case GraphicsInvalidDriver: return "Invalid graphics driver";
    case GraphicsNoDisplay:
      return TheScreen().displayError.empty() ? "Cannot open the display" : TheScreen().displayError;
    case GraphicsInvalidMode: return "Invalid graphics mode for the adapter";
    default: return "Graphics error " + std::to_string(code);
  }
}

void GraphicsTextMode() {
  Screen& s = TheScreen();
  if (!s.installed) {
    s.result = GraphicsNotInstalled;
    return;
  }
  // The window stays where it is and shows the text screen as black; a
  // window for previews only goes out of sight while the dialog talks.
  StopTerminal();
  s.graphicsMode = false;
  if (s.style.previewsOnly) WindowSetVisible(false);
  ShowNow();
}

void GraphicsSetMode(int mode) {
  Screen& s = TheScreen();
  if (!s.installed) {
    s.result = GraphicsNotInstalled;
    return;
  }
  if (mode != ModeVgaHigh) {
    s.result = GraphicsInvalidMode;
    return;
  }
  if (s.style.previewsOnly) WindowSetVisible(true);
  EnterGraphicsMode(mode);
}

int GraphicsMode() { return TheScreen().mode; }

void GraphicsClose() {
  Screen& s = TheScreen();
  StopTerminal();
  s.terminalWanted = false;
  WindowDestroy();
  s.installed = false;
  s.graphicsMode = false;
  s.keys.clear();
}

bool GraphicsActive() {
  const Screen& s = TheScreen();
  return s.installed && s.graphicsMode;
}

int GraphicsMaxColour() { return MaxColour; }

void GraphicsSetBackground(int colour) {
  if (colour < 0 || colour > MaxColour) return;
  TheScreen().background = colour;
  Drawn();
}

int GraphicsBackground() { return TheScreen().background; }
int GraphicsMaxX() { return TheScreen().width - 1; }
int GraphicsMaxY() { return TheScreen().height - 1; }

void GraphicsSetColour(int colour) { TheScreen().colour = colour & MaxColour; }
int GraphicsColour() { return TheScreen().colour; }

void GraphicsMoveTo(int x, int y) {
  TheScreen().cursorX = x;
  TheScreen().cursorY = y;
}

void GraphicsLineTo(int x, int y) {
  Screen& s = TheScreen();
  GraphicsLine(s.cursorX, s.cursorY, x, y);
}

void GraphicsLine(int x1, int y1, int x2, int y2) {
  Screen& s = TheScreen();
  DrawLine(x1, y1, x2, y2, s.colour);
  s.cursorX = x2;
  s.cursorY = y2;
  Drawn();
}

void GraphicsPutPixel(int x, int y, int colour) {
  if (x < 0 || x >= TheScreen().width || y < 0 || y >= TheScreen().height) return;
  SetPixel(x, y, colour & MaxColour);
  Drawn();
}

namespace {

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

}  // namespace

void GraphicsWideLine(int x1, int y1, int x2, int y2, int width) {
  if (width <= 1) {
    GraphicsLine(x1, y1, x2, y2);
    return;
  }
  Screen& s = TheScreen();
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
      DrawLine(x1, y1 + offset, x2, y2 + offset, s.colour);
    else
      DrawLine(x1 + offset, y1, x2 + offset, y2, s.colour);
  }
  FillSquare(x1, y1, width, s.colour);
  FillSquare(x2, y2, width, s.colour);
  s.cursorX = x2;
  s.cursorY = y2;
  Drawn();
}

void GraphicsPutSquare(int x, int y, int width, int colour) {
  FillSquare(x, y, std::max(width, 1), colour & MaxColour);
  Drawn();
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

void GraphicsSetTextColour(int colour) { TheScreen().textColour = colour & MaxColour; }

void GraphicsOutText(std::string_view text) {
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
        DrawGlyph(code);
        if (++s.textColumn >= TextColumns) NewTextLine();
        break;
    }
  }
  Drawn();
}

const std::uint8_t* GraphicsPixels() { return TheScreen().pixels.data(); }
int GraphicsWidth() { return TheScreen().width; }
int GraphicsHeight() { return TheScreen().height; }

std::uint32_t PaletteColour(int colour) { return StandardPalette[static_cast<std::size_t>(colour & MaxColour)]; }

void GraphicsPumpEvents() { PollWindow(true); }

bool GraphicsWindowOpen() { return WindowExists(); }

bool GraphicsWindowShown() { return WindowVisible(); }

bool GraphicsShownNowhere() {
  const Screen& s = TheScreen();
  return s.installed && !WindowExists() && !s.terminalWanted && !TerminalScreenShown();
}

void GraphicsSetWindowStyle(const GraphicsWindowStyle& style) {
  TheScreen().style = style;
  if (!style.title.empty()) WindowSetTitle(style.title);
}

bool GraphicsShownInTerminal() {
  const Screen& s = TheScreen();
  return TerminalScreenShown() || (s.terminalWanted && s.graphicsMode && s.drawnSinceShown && !WindowExists());
}

bool GraphicsKeyWaiting() {
  Screen& s = TheScreen();
  // Key tests come once per plot instruction: look at the window now and then.
  if (s.keys.empty() && WindowExists() && Clock::now() - s.lastPolled >= PollInterval) PollWindow(false);
  return !s.keys.empty();
}

int GraphicsReadKey() {
  Screen& s = TheScreen();
  if (s.keys.empty()) PollWindow(true);
  if (s.keys.empty()) return -1;
  const int key = s.keys.front();
  s.keys.pop_front();
  return key;
}

bool GraphicsWindowClosed() { return TheScreen().windowClosed; }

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
