// Graphics service: a 640 x 480, 16-colour software framebuffer with the calls
// of a classic adapter interface. When a display is present (DISPLAY or
// WAYLAND_DISPLAY set) the screen is shown in a resizable window through
// SDL2, scaled up by a whole factor; on a desktop that holds a 1280 x 960
// window the screen itself is 1280 x 960 instead (GraphicsMaxX/MaxY say
// which), so that small lettering stays readable. PLOT_SCREEN_MODE=640x480
// or 1280x960 chooses the mode, also without a window. Without a display the
// screen is shown in the terminal when standard output is one
// (terminal_screen.h), and otherwise lives only in memory. Drawing never
// depends on either: tests read the framebuffer itself.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The five built-in adapters, in the order they are registered.
enum GraphicsAdapter : int {
  AdapterDetect = 0,
  AdapterCga = 1,
  AdapterEgaVga = 2,
  AdapterHercules = 3,
  AdapterAtt = 4,
  AdapterPc3270 = 5,
};
const char* AdapterLabel(GraphicsAdapter adapter);  // "CGA", "EGA/VGA", "Herc", "AT&T", "PC 3270"

// The one graphics mode of the EGA/VGA adapter: 16 colours, 640 x 480 (or
// 1280 x 960 in a large window, see above).
constexpr int ModeVgaHigh = 2;

// Result codes; 0 is success.
constexpr int GraphicsOk = 0;
constexpr int GraphicsNotInstalled = -1;  // a call that needs GraphicsInit came first
constexpr int GraphicsNotDetected = -2;
constexpr int GraphicsInvalidDriver = -4;
constexpr int GraphicsNoDisplay = -6;  // a display was named but cannot be opened
constexpr int GraphicsInvalidMode = -10;

int GraphicsRegisterAdapter(GraphicsAdapter adapter);  // returns a result code
void GraphicsDetect(int& adapter, int& mode);
void GraphicsInit(int adapter, int mode, std::string_view driverPath);
int GraphicsResult();  // the last result code; reading it resets it to 0
std::string GraphicsErrorText(int code);

// Back to the text screen, the mode is remembered. A window stays open and
// shows the text screen as black until graphics mode comes back.
void GraphicsTextMode();
// Into graphics mode again: screen cleared, colour 15, background 0, cursor
// and text cursor at the top left.
void GraphicsSetMode(int mode);
int GraphicsMode();
void GraphicsClose();
bool GraphicsActive();            // in graphics mode now

int GraphicsMaxColour();
void GraphicsSetBackground(int colour);
int GraphicsBackground();
int GraphicsMaxX();
int GraphicsMaxY();
void GraphicsSetColour(int colour);
int GraphicsColour();

// Coordinates are pixels; drawing outside the screen is clipped, line ends
// are included.
void GraphicsMoveTo(int x, int y);
void GraphicsLineTo(int x, int y);  // from the cursor; the cursor moves to (x, y)
void GraphicsLine(int x1, int y1, int x2, int y2);  // cursor left at (x2, y2)
void GraphicsPutPixel(int x, int y, int colour);
// A line `width` pixels wide across its direction (1 or less: GraphicsLine),
// with a width x width square on both ends so that the lines of a polyline
// join without notches; the cursor is left at (x2, y2).
void GraphicsWideLine(int x1, int y1, int x2, int y2, int width);
// The width x width square centred on (x, y), in the colour given (a wide dot).
void GraphicsPutSquare(int x, int y, int width, int colour);
// Cuts a line between real pixel positions to the 16-bit device range
// [-32768, 32767] in both axes, keeping its slope; false when none of it
// lies in that range (or a value is not a number).
bool ClipToDeviceRange(double& x1, double& y1, double& x2, double& y2);
int GraphicsGetPixel(int x, int y);
// Console text on the screen: 8 x 8 character cells (16 x 16 in the large
// mode, every dot doubled), 80 columns by 60 rows,
// drawn at the text cursor in the text colour on colour 0; wraps at the right
// edge and scrolls the whole screen up at the bottom. CR, LF (as CR LF),
// backspace and tab move the text cursor; the bell draws nothing.
void GraphicsOutText(std::string_view text);
void GraphicsSetTextColour(int colour);  // the console's text colour, 0..15

// The framebuffer: one byte per pixel holding the colour number, row by row.
const std::uint8_t* GraphicsPixels();
int GraphicsWidth();
int GraphicsHeight();
std::uint32_t PaletteColour(int colour);  // 0xRRGGBB of the standard 16 colours
// The colour number 1..GraphicsMaxColour() whose palette colour lies
// nearest (in red, green and blue) to the one given, the background colour
// left out so that what is drawn stays visible; the lower number on a tie.
int GraphicsNearestColour(int red, int green, int blue);

// Window events: redraws, keys, the close button. Called while waiting; it
// also shows whatever was drawn since the last picture. Closing the window
// counts as the key Esc (27); the screen then lives on in memory only.
void GraphicsPumpEvents();
bool GraphicsWindowOpen();        // a window shows the screen now (or is hidden until a preview)
bool GraphicsWindowShown();       // the window is open and in sight
// Graphics are up but neither a window nor the terminal shows the screen.
bool GraphicsShownNowhere();

// How the window looks; set before GraphicsInit (the title also later).
struct GraphicsWindowStyle {
  std::string title;  // empty: the program's name
  // The composing programs' window: out of sight from GraphicsInit on and
  // in text mode, shown by GraphicsSetMode for a preview; its close button
  // hides it and counts as Enter.
  bool previewsOnly = false;
  // Shown in the terminal on the line below the picture, where the window
  // would have its title: what ends the view.
  std::string terminalCaption;
};
void GraphicsSetWindowStyle(const GraphicsWindowStyle& style);
// The terminal shows the screen now (no window), or is to show what was
// just drawn: waits should call GraphicsPumpEvents now and then, for the
// last picture and resizes.
bool GraphicsShownInTerminal();
bool GraphicsKeyWaiting();        // a key typed in the window waits
int GraphicsReadKey();            // the next window key, -1 when none waits (never waits)
bool GraphicsWindowClosed();      // the user closed the window since GraphicsInit

// A picture of the screen as it looks (pixel value 0 in the background
// colour), for tools and tests; written as an 8-bit indexed PNG.
bool GraphicsSavePng(const std::string& path);

// The programs' graphics start-up. A step that fails writes one console
// line, the step's label, ": " and GraphicsErrorText(code), and ends the
// run with exit code 1 (GraphicsFailure).
[[noreturn]] void GraphicsFailure(const char* label, int code);
// The five built-in adapters registered in their order, each labelled with
// AdapterLabel where it is refused.
void RegisterBuiltInAdapters();
// The window's style set, the adapter and its mode detected and graphics
// started in that mode, labelled "Graph initialization error" where it fails.
void StartGraphicsScreen(const GraphicsWindowStyle& style);
