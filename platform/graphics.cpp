// The adapter interface of the graphics screen: the calls of a classic
// graphics library (adapters registered and detected, graphics and text
// mode, result codes and their texts, colours, cursor, lines and pixels) over
// the framebuffer (framebuffer.cpp), which the presenter shows
// (graphics_presenter.cpp); and the programs' graphics start-up.
#include "platform/graphics.h"

#include <algorithm>
#include <string>

#include "platform/console.h"
#include "platform/end_of_run.h"
#include "platform/graphics_internal.h"

// Each call changes the one shared Screen or has the framebuffer draw into it, and drawing calls
// end in Drawn(), which leaves it to the presenter whether a picture is due. Failures are not
// thrown: they stay in Screen::result until GraphicsResult fetches them. GraphicsInit has to
// succeed before GraphicsTextMode and GraphicsSetMode can switch back and forth, and GraphicsClose
// ends that.
Screen* ScreenMade = nullptr;

// ScreenMade starts as a constant null before any start-up code runs, so TheScreen() can test it
// that early and call here once for the address.
Screen& MakeTheScreen() {
  static Screen screen;
  return screen;
}

namespace {

// Puts the screen into its start-up state in graphics mode.
void EnterGraphicsMode(int mode) {
  Screen& s = TheScreen();
  s.mode = mode;
  s.graphicsMode = true;
  s.colour = MaxColour;
  s.background = 0;
  ClearFramebuffer();
  // ShowNow clears this flag only if a window or the terminal takes the picture; otherwise it
  // stays set for the next poll.
  s.drawnSinceShown = true;
  ShowNow();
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

// The code is both returned and left in result, so a later GraphicsResult sees it too.
// AdapterDetect (0) is refused.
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
  // Detection overwrites the local copies of both arguments, so a mode passed along with
  // AdapterDetect is ignored.
  if (adapter == AdapterDetect) GraphicsDetect(adapter, mode);
  // Unknown numbers and known but absent adapters get different codes: 9 gives -4, AdapterHercules
  // (3) gives -2.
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
  // This sizes the framebuffer, so it must come before EnterGraphicsMode clears and shows it.
  if (!StartPresenting()) {
    s.result = GraphicsNoDisplay;
    return;
  }
  s.installed = true;
  s.result = GraphicsOk;
  EnterGraphicsMode(mode);
  // Without a window, this poll finds the framebuffer blank and drops the pending flag, so the
  // terminal stays untouched until something is drawn.
  PollWindow(true);
}

int GraphicsResult() {
  Screen& s = TheScreen();
  const int code = s.result;
  // Successful drawing calls and GraphicsSetMode leave result alone, so an unread failure survives
  // them until it is read here.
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
  // ShowNow hands the window the negated flag to blank it, so this must precede that call; it also
  // keeps the terminal from starting again.
  s.graphicsMode = false;
  ShowPreviewWindow(false);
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
  ShowPreviewWindow(true);
  EnterGraphicsMode(mode);
}

int GraphicsMode() { return TheScreen().mode; }

void GraphicsClose() {
  Screen& s = TheScreen();
  StopPresenting();
  s.installed = false;
  s.graphicsMode = false;
}

bool GraphicsActive() {
  const Screen& s = TheScreen();
  return s.installed && s.graphicsMode;
}

int GraphicsMaxColour() { return MaxColour; }

void GraphicsSetBackground(int colour) {
  // Out-of-range values are ignored here, whereas GraphicsSetColour keeps the low four bits: 17
  // becomes 1.
  if (colour < 0 || colour > MaxColour) return;
  TheScreen().background = colour;
  // No pixel changes, but colour 0 is now shown through another palette entry, so a new picture is
  // needed.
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
  // The cursor takes the end as given, even off the screen, so a following GraphicsLineTo keeps
  // its true slope.
  s.cursorX = x2;
  s.cursorY = y2;
  Drawn();
}

void GraphicsPutPixel(int x, int y, int colour) {
  // SetPixel does not check its index: at width 640, (640, 0) would land on (0, 1), and a point
  // below the last row outside the buffer.
  if (x < 0 || x >= TheScreen().width || y < 0 || y >= TheScreen().height) return;
  SetPixel(x, y, colour & MaxColour);
  Drawn();
}

void GraphicsWideLine(int x1, int y1, int x2, int y2, int width) {
  // DrawWideLine expects a width of at least 2.
  if (width <= 1) {
    GraphicsLine(x1, y1, x2, y2);
    return;
  }
  Screen& s = TheScreen();
  DrawWideLine(x1, y1, x2, y2, width, s.colour);
  s.cursorX = x2;
  s.cursorY = y2;
  Drawn();
}

void GraphicsPutSquare(int x, int y, int width, int colour) {
  FillSquare(x, y, std::max(width, 1), colour & MaxColour);
  Drawn();
}

void GraphicsSetTextColour(int colour) { TheScreen().textColour = colour & MaxColour; }

void GraphicsOutText(std::string_view text) {
  DrawTextCells(text);
  Drawn();
}

void GraphicsFailure(const char* label, int code) {
  ConsoleWriteLine(std::string(label) + ": " + GraphicsErrorText(code));
  EndRun(1);
}

void RegisterBuiltInAdapters() {
  for (GraphicsAdapter adapter : {AdapterCga, AdapterEgaVga, AdapterHercules, AdapterAtt, AdapterPc3270})
    if (const int code = GraphicsRegisterAdapter(adapter); code < 0) GraphicsFailure(AdapterLabel(adapter), code);
}

void StartGraphicsScreen(const GraphicsWindowStyle& style) {
  GraphicsSetWindowStyle(style);
  int adapter = AdapterDetect, mode = 0;
  GraphicsDetect(adapter, mode);
  GraphicsInit(adapter, mode, "");
  // Reading the result resets it, so the code is kept in a local for the message.
  if (const int code = GraphicsResult(); code != GraphicsOk) GraphicsFailure("Graph initialization error", code);
}
