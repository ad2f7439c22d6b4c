// The graphics screen shown in the terminal itself (through libchafa), for a
// machine without a window system: sixel, kitty or iTerm2 images where the
// terminal takes them, coloured block and braille symbols otherwise. The
// graphics service is its only user. Only ever drawn when standard output is
// a terminal; PLOT_TERMINAL_SCREEN (symbols, sixel, kitty, iterm, none)
// overrides what the terminal's environment suggests.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

enum class TerminalPictureKind { None, Symbols, Sixel, Kitty, Iterm };
enum class TerminalColours { Direct, Indexed256, Indexed16 };  // for symbols

struct TerminalPictureSettings {
  TerminalPictureKind kind = TerminalPictureKind::Symbols;
  TerminalColours colours = TerminalColours::Direct;
  int columns = 80;  // the picture's size in character cells
  int rows = 24;
  int cellWidth = 8;  // pixels of one cell, for the image kinds
  int cellHeight = 16;
};

bool TerminalPictureSupported();  // built with libchafa
// Whether a reply to the primary device attributes query (ESC [ c), such as
// ESC [ ? 63 ; 4 c, names sixel graphics (attribute 4).
bool ReplyHasSixel(std::string_view reply);

// The value of PLOT_TERMINAL_SCREEN: a kind, or Detect when unset or empty;
// false for a value that names none.
enum class TerminalChoice { Detect, Forced };
bool ParseTerminalChoice(std::string_view value, TerminalChoice& choice, TerminalPictureKind& kind);

// The largest cell area for a width x height image in a terminal of
// columns x rows cells of cellWidth x cellHeight pixels (0 when unknown),
// keeping its aspect and leaving the last row free for the cursor.
void FitTerminalPicture(int width, int height, int columns, int rows, int cellWidth, int cellHeight,
                        int& pictureColumns, int& pictureRows);

// The terminal output of one picture: `indices` (width x height colour
// numbers 0..15) through `palette` (0xRRGGBB for each), scaled to the
// settings' cells. Symbols come as rows separated by "\n". Empty without
// libchafa.
std::string RenderTerminalPicture(const std::uint8_t* indices, const std::uint32_t* palette, int width, int height,
                                  const TerminalPictureSettings& settings);

// The terminal side. TerminalScreenStart makes room for the picture (the
// text before it scrolls up) and returns false when there is no terminal to
// draw on (standard output is no terminal, or the choice is none).
bool TerminalScreenWanted();  // standard output is a terminal and a picture kind applies
bool TerminalScreenStart();
bool TerminalScreenShown();
// Draws the picture over the last one; a resized terminal is cleared and the
// picture fitted to its new size.
// A caption, when given, stands on the line below the picture.
void TerminalScreenShow(const std::uint8_t* indices, const std::uint32_t* palette, int width, int height,
                        std::string_view caption = {});
bool TerminalScreenResized();  // the terminal changed its size since the last picture
// Leaves the last picture on the terminal with the cursor on the line below.
void TerminalScreenStop();
