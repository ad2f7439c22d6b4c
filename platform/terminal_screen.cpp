// The terminal picture: libchafa turns the framebuffer into sixel, kitty,
// iTerm2 or symbol output; this file sizes it to the terminal, draws each
// picture from the top left of the screen over the last one, and keeps the
// terminal sane whatever way the program ends.
#include "platform/terminal_screen.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/console.h"
#include "platform/graphics_internal.h"
#include "platform/screen_libraries.h"
#include "platform/whole_write.h"

extern char** environ;

bool ParseTerminalChoice(std::string_view value, TerminalChoice& choice, TerminalPictureKind& kind) {
  struct Name {
    std::string_view name;
    TerminalPictureKind kind;
  };
  static constexpr Name Names[] = {
      {"symbols", TerminalPictureKind::Symbols}, {"sixel", TerminalPictureKind::Sixel},
      {"kitty", TerminalPictureKind::Kitty},     {"iterm", TerminalPictureKind::Iterm},
      {"none", TerminalPictureKind::None},
  };
  if (value.empty()) {
    choice = TerminalChoice::Detect;
    return true;
  }
  for (const Name& n : Names) {
    if (n.name == value) {
      choice = TerminalChoice::Forced;
      kind = n.kind;
      return true;
    }
  }
  return false;
}

void FitTerminalPicture(int width, int height, int columns, int rows, int cellWidth, int cellHeight,
                        int& pictureColumns, int& pictureRows) {
  if (cellWidth <= 0 || cellHeight <= 0) {  // the usual cell is twice as high as wide
    cellWidth = 1;
    cellHeight = 2;
  }
  if (columns < 1) columns = 1;
  const int freeRows = rows > 1 ? rows - 1 : 1;
  // Cells across for freeRows rows at the image's aspect, rounded.
  const long long across = (2LL * freeRows * cellHeight * width + static_cast<long long>(height) * cellWidth) /
                           (2LL * height * cellWidth);
  if (across <= columns) {
    pictureRows = freeRows;
    pictureColumns = across < 1 ? 1 : static_cast<int>(across);
    return;
  }
  pictureColumns = columns;
  const long long down = (2LL * columns * cellWidth * height + static_cast<long long>(width) * cellHeight) /
                         (2LL * width * cellHeight);
  pictureRows = down < 1 ? 1 : static_cast<int>(down > freeRows ? freeRows : down);
}

#ifdef PLOT_HAVE_CHAFA

namespace {

// The libchafa functions; only called once ChafaLibrary has found them.
const ChafaFunctions& Chafa() { return *ChafaLibrary(); }

// Printing needs the sequences of the kind chosen even where the terminal's
// entry lacks them (a kind forced by the user): take them from a terminal
// known to have them.
ChafaTermInfo* TermInfoFor(TerminalPictureKind kind) {
  const char* direct[] = {"TERM=xterm-256color", "COLORTERM=truecolor", nullptr};
  const char* sixel[] = {"TERM=mlterm", nullptr};
  const char* kitty[] = {"TERM=xterm-kitty", nullptr};
  const char* iterm[] = {"TERM_PROGRAM=iTerm.app", nullptr};
  const char** environment = direct;
  if (kind == TerminalPictureKind::Sixel) environment = sixel;
  if (kind == TerminalPictureKind::Kitty) environment = kitty;
  if (kind == TerminalPictureKind::Iterm) environment = iterm;
  return Chafa().chafa_term_db_detect(Chafa().chafa_term_db_get_default(), const_cast<gchar**>(environment));
}

ChafaPixelMode PixelModeOf(TerminalPictureKind kind) {
  switch (kind) {
    case TerminalPictureKind::Sixel: return CHAFA_PIXEL_MODE_SIXELS;
    case TerminalPictureKind::Kitty: return CHAFA_PIXEL_MODE_KITTY;
    case TerminalPictureKind::Iterm: return CHAFA_PIXEL_MODE_ITERM2;
    default: return CHAFA_PIXEL_MODE_SYMBOLS;
  }
}

ChafaCanvasMode CanvasModeOf(TerminalColours colours) {
  switch (colours) {
    case TerminalColours::Indexed256: return CHAFA_CANVAS_MODE_INDEXED_240;
    case TerminalColours::Indexed16: return CHAFA_CANVAS_MODE_INDEXED_16;
    default: return CHAFA_CANVAS_MODE_TRUECOLOR;
  }
}

// Each pixel made a block of factorX x factorY.
std::vector<std::uint8_t> Enlarge(const std::vector<std::uint8_t>& indices, int width, int height, int factorX,
                                  int factorY) {
  std::vector<std::uint8_t> large(indices.size() * static_cast<std::size_t>(factorX * factorY));
  const std::size_t largeWidth = static_cast<std::size_t>(width) * static_cast<std::size_t>(factorX);
  for (int y = 0; y < height * factorY; ++y)
    for (std::size_t x = 0; x < largeWidth; ++x)
      large[static_cast<std::size_t>(y) * largeWidth + x] =
          indices[static_cast<std::size_t>(y / factorY) * static_cast<std::size_t>(width) +
                  x / static_cast<std::size_t>(factorX)];
  return large;
}

}  // namespace

bool TerminalPictureSupported() { return ChafaLibrary() != nullptr; }

bool ReplyHasSixel(std::string_view reply) {
  if (reply.size() < 4 || reply.substr(0, 3) != "\033[?" || reply.back() != 'c') return false;
  std::string_view parameters = reply.substr(3, reply.size() - 4);
  while (!parameters.empty()) {
    const std::size_t end = parameters.find(';');
    if (parameters.substr(0, end) == "4") return true;
    if (end == std::string_view::npos) break;
    parameters.remove_prefix(end + 1);
  }
  return false;
}

std::string RenderTerminalPicture(const std::uint8_t* indices, const std::uint32_t* palette, int width, int height,
                                  const TerminalPictureSettings& settings) {
  if (width <= 0 || height <= 0 || settings.columns <= 0 || settings.rows <= 0 ||
      settings.kind == TerminalPictureKind::None || !TerminalPictureSupported())
    return {};
  // Symbols: one flat block of chafa's 8 x 8 cell for each braille dot (2 x
  // 4 in a cell), so that block and braille symbols meet flat colours.
  // Images: exactly the pixels the terminal shows, so that libchafa does not
  // scale (and blend) the screen's flat colours.
  std::vector<std::uint8_t> shown;
  int shownWidth = 0, shownHeight = 0;
  if (settings.kind == TerminalPictureKind::Symbols) {
    shown = Enlarge(ReduceKeepingLines(indices, width, height, settings.columns * 2, settings.rows * 4),
                    settings.columns * 2, settings.rows * 4, 4, 2);
    shownWidth = settings.columns * 8;
    shownHeight = settings.rows * 8;
  } else {
    const int cellWidth = settings.cellWidth > 0 ? settings.cellWidth : 10;
    const int cellHeight = settings.cellHeight > 0 ? settings.cellHeight : 20;
    shownWidth = settings.columns * cellWidth;
    shownHeight = settings.rows * cellHeight;
    // Sixel bands are six pixels high; libchafa cuts the image to whole bands.
    if (settings.kind == TerminalPictureKind::Sixel && shownHeight >= 6) shownHeight -= shownHeight % 6;
    shown = ReduceKeepingLines(indices, width, height, shownWidth, shownHeight);
  }
  std::vector<std::uint8_t> rgba(shown.size() * 4);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const std::uint32_t colour = palette[shown[i]];
    rgba[4 * i] = static_cast<std::uint8_t>(colour >> 16);
    rgba[4 * i + 1] = static_cast<std::uint8_t>(colour >> 8);
    rgba[4 * i + 2] = static_cast<std::uint8_t>(colour);
    rgba[4 * i + 3] = 255;
  }
  const ChafaFunctions& chafa = Chafa();
  ChafaSymbolMap* symbols = chafa.chafa_symbol_map_new();
  chafa.chafa_symbol_map_add_by_tags(symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK |
                                                                           CHAFA_SYMBOL_TAG_BRAILLE |
                                                                           CHAFA_SYMBOL_TAG_SPACE));
  ChafaCanvasConfig* config = chafa.chafa_canvas_config_new();
  chafa.chafa_canvas_config_set_geometry(config, settings.columns, settings.rows);
  if (settings.cellWidth > 0 && settings.cellHeight > 0)
    chafa.chafa_canvas_config_set_cell_geometry(config, settings.cellWidth, settings.cellHeight);
  chafa.chafa_canvas_config_set_pixel_mode(config, PixelModeOf(settings.kind));
  // Images carry colours of their own, whatever the terminal's text colours.
  // Sixel takes the fixed 240-colour palette: the palette libchafa builds
  // from the picture blends a plot's few thin lines into the black around.
  ChafaCanvasMode canvasMode = CHAFA_CANVAS_MODE_TRUECOLOR;
  if (settings.kind == TerminalPictureKind::Symbols) canvasMode = CanvasModeOf(settings.colours);
  if (settings.kind == TerminalPictureKind::Sixel) canvasMode = CHAFA_CANVAS_MODE_INDEXED_240;
  chafa.chafa_canvas_config_set_canvas_mode(config, canvasMode);
  chafa.chafa_canvas_config_set_symbol_map(config, symbols);
  // The screen has 16 flat colours: no dithering or contrast stretching, so
  // a cell of one colour shows exactly that colour.
  chafa.chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  chafa.chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  // The median: where a symbol's shape misses a few pixels of a line, the
  // cell keeps the line's colour and the background's, not a blend.
  chafa.chafa_canvas_config_set_color_extractor(config, CHAFA_COLOR_EXTRACTOR_MEDIAN);
  ChafaCanvas* canvas = chafa.chafa_canvas_new(config);
  chafa.chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), shownWidth,
                                     shownHeight, shownWidth * 4);
  ChafaTermInfo* info = TermInfoFor(settings.kind);
  GString* printed = chafa.chafa_canvas_print(canvas, info);
  std::string output(printed->str, printed->len);
  (chafa.g_string_free)(printed, TRUE);  // glib may make the name a macro
  chafa.chafa_term_info_unref(info);
  chafa.chafa_canvas_unref(canvas);
  chafa.chafa_canvas_config_unref(config);
  chafa.chafa_symbol_map_unref(symbols);
  return output;
}

namespace {

// A terminal's name does not tell all it can show (an xterm started as a
// VT340 still calls itself xterm): its primary device attributes do, where
// attribute 4 is sixel graphics. A terminal that does not answer in time
// gets symbols.
constexpr int DeviceAttributesWaitMilliseconds = 300;

bool TerminalAnswersSixel() {
  const std::string reply = ConsoleAskTerminal("\033[c", 'c', DeviceAttributesWaitMilliseconds);
  return ReplyHasSixel(reply);
}

struct TerminalPictureChoice {
  TerminalPictureKind kind = TerminalPictureKind::None;
  TerminalColours colours = TerminalColours::Direct;
};

// What the terminal takes, from its environment (TERM, COLORTERM,
// TERM_PROGRAM, ...), unless PLOT_TERMINAL_SCREEN names a kind.
TerminalPictureChoice ChooseTerminalPicture() {
  TerminalPictureChoice result;
  TerminalChoice choice = TerminalChoice::Detect;
  TerminalPictureKind forced = TerminalPictureKind::None;
  const char* value = std::getenv("PLOT_TERMINAL_SCREEN");
  if (!ParseTerminalChoice(value != nullptr ? value : "", choice, forced)) choice = TerminalChoice::Detect;
  const char* term = std::getenv("TERM");
  if (choice == TerminalChoice::Detect && term != nullptr && std::strcmp(term, "dumb") == 0) return result;
  // No picture is asked for, or none can be drawn: libchafa stays unloaded,
  // or was not found.
  if (choice == TerminalChoice::Forced && forced == TerminalPictureKind::None) return result;
  if (!TerminalPictureSupported()) return result;
  const ChafaFunctions& chafa = Chafa();
  ChafaTermInfo* info = chafa.chafa_term_db_detect(chafa.chafa_term_db_get_default(), environ);
  if (chafa.chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT))
    result.colours = TerminalColours::Direct;
  else if (chafa.chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256))
    result.colours = TerminalColours::Indexed256;
  else
    result.colours = TerminalColours::Indexed16;
  if (choice == TerminalChoice::Forced)
    result.kind = forced;
  else if (chafa.chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
    result.kind = TerminalPictureKind::Kitty;
  else if (chafa.chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE))
    result.kind = TerminalPictureKind::Iterm;
  else if (chafa.chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS) || TerminalAnswersSixel())
    result.kind = TerminalPictureKind::Sixel;
  else
    result.kind = TerminalPictureKind::Symbols;
  chafa.chafa_term_info_unref(info);
  return result;
}

struct TerminalScreen {
  bool chosen = false;
  TerminalPictureChoice choice;
  bool shown = false;     // between TerminalScreenStart and TerminalScreenStop
  bool drawn = false;     // a picture is on the terminal
  bool handlersInstalled = false;
};

TerminalScreen& TheTerminal() {
  static TerminalScreen terminal;
  return terminal;
}

volatile std::sig_atomic_t Resized = 0;
struct sigaction PreviousActions[65];

// Ends an image sequence cut off half way (String Terminator), resets the
// colours and shows the cursor.
constexpr char SaneTerminal[] = "\033\\\033[0m\033[?25h";

// A terminal that takes no more is not reported: this also runs as the program ends.
void WriteAll(const char* bytes, std::size_t size) { static_cast<void>(WriteWhole(1, bytes, size)); }

void OnResize(int) { Resized = 1; }

// A signal that ends the program leaves the terminal readable, then goes to
// whoever handled it before (the console puts its modes back there).
void SaneAndPassOn(int signalNumber) {
  if (TheTerminal().shown) WriteAll(SaneTerminal, sizeof SaneTerminal - 1);
  ::sigaction(signalNumber, &PreviousActions[signalNumber], nullptr);
  ::raise(signalNumber);
}

void StopAtExit() { TerminalScreenStop(); }

void InstallHandlers() {
  TerminalScreen& t = TheTerminal();
  if (t.handlersInstalled) return;
  t.handlersInstalled = true;
  std::atexit(StopAtExit);
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction current {};
    if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    PreviousActions[signalNumber] = current;
    ::signal(signalNumber, SaneAndPassOn);
  }
  struct sigaction resize {};
  resize.sa_handler = OnResize;
  sigemptyset(&resize.sa_mask);
  resize.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &resize, nullptr);
}

struct TerminalSize {
  int columns = 80, rows = 24, cellWidth = 0, cellHeight = 0;
};

TerminalSize MeasureTerminal() {
  TerminalSize size;
  winsize window{};
  if (::ioctl(1, TIOCGWINSZ, &window) == 0 && window.ws_col > 0 && window.ws_row > 0) {
    size.columns = window.ws_col;
    size.rows = window.ws_row;
    if (window.ws_xpixel > 0 && window.ws_ypixel > 0) {
      size.cellWidth = window.ws_xpixel / window.ws_col;
      size.cellHeight = window.ws_ypixel / window.ws_row;
    }
  }
  return size;
}

}  // namespace

bool TerminalScreenWanted() {
  TerminalScreen& t = TheTerminal();
  if (!::isatty(1)) return false;
  if (!t.chosen) {
    t.choice = ChooseTerminalPicture();
    t.chosen = true;
  }
  return t.choice.kind != TerminalPictureKind::None;
}

bool TerminalScreenStart() {
  TerminalScreen& t = TheTerminal();
  if (t.shown) return true;
  if (!TerminalScreenWanted()) return false;
  InstallHandlers();
  t.shown = true;
  t.drawn = false;
  return true;
}

bool TerminalScreenShown() { return TheTerminal().shown; }

bool TerminalScreenResized() { return TheTerminal().shown && Resized != 0; }

void TerminalScreenShow(const std::uint8_t* indices, const std::uint32_t* palette, int width, int height,
                        std::string_view caption) {
  TerminalScreen& t = TheTerminal();
  if (!t.shown) return;
  const TerminalSize size = MeasureTerminal();
  TerminalPictureSettings settings;
  settings.kind = t.choice.kind;
  settings.colours = t.choice.colours;
  // Image kinds need the cell's pixels; guess a common font when the
  // terminal does not tell.
  const bool image = settings.kind != TerminalPictureKind::Symbols;
  settings.cellWidth = size.cellWidth > 0 ? size.cellWidth : (image ? 10 : 0);
  settings.cellHeight = size.cellHeight > 0 ? size.cellHeight : (image ? 20 : 0);
  // The caption takes a row of its own below the picture.
  const int rowsForPicture = caption.empty() || size.rows <= 2 ? size.rows : size.rows - 1;
  FitTerminalPicture(width, height, size.columns, rowsForPicture, settings.cellWidth, settings.cellHeight,
                     settings.columns, settings.rows);
  std::string frame = "\033[?25l";
  if (!t.drawn) {
    // Scroll everything on the screen up into the scrollback: as many line
    // ends as the screen has rows, from any row, leave it empty.
    frame.append(static_cast<std::size_t>(size.rows), '\n');
  }
  if (!t.drawn || Resized != 0) frame += "\033[H\033[2J";
  Resized = 0;
  frame += "\033[H";
  // kitty keeps every image sent until told: only the newest is wanted.
  if (settings.kind == TerminalPictureKind::Kitty) frame += "\033_Ga=d\033\\";
  frame += RenderTerminalPicture(indices, palette, width, height, settings);
  frame += "\033[0m\033[" + std::to_string(settings.rows + 1) + ";1H";
  if (!caption.empty() && rowsForPicture < size.rows) {
    frame.append(caption.substr(0, static_cast<std::size_t>(std::max(size.columns, 1))));
    frame += "\033[K\033[" + std::to_string(settings.rows + 2) + ";1H";
  }
  frame += "\033[?25h";
  std::fflush(stdout);  // text written before stays before the picture
  WriteAll(frame.data(), frame.size());
  t.drawn = true;
}

void TerminalScreenStop() {
  TerminalScreen& t = TheTerminal();
  if (!t.shown) return;
  t.shown = false;
  if (!t.drawn) return;
  // The cursor already stands below the picture, or below text written
  // since: the dialog goes on from there.
  std::fflush(stdout);
  constexpr char Reset[] = "\033[0m\033[?25h";
  WriteAll(Reset, sizeof Reset - 1);
}

#else  // without libchafa the screen is never shown in the terminal

bool TerminalPictureSupported() { return false; }
std::string RenderTerminalPicture(const std::uint8_t*, const std::uint32_t*, int, int,
                                  const TerminalPictureSettings&) {
  return {};
}
bool TerminalScreenWanted() { return false; }
bool TerminalScreenStart() { return false; }
bool TerminalScreenShown() { return false; }
void TerminalScreenShow(const std::uint8_t*, const std::uint32_t*, int, int, std::string_view) {}
bool TerminalScreenResized() { return false; }
void TerminalScreenStop() {}

#endif
