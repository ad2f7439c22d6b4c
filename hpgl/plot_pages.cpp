#include "hpgl/plot_pages.h"

#include <cstring>

#include "hpgl/input_reader.h"
#include "hpgl/interpreter.h"
#include "hpgl/plotter_state.h"

PlotPageState PlotPages{};
int ShownPage = 1;

void SelectPenOnPage() {
  if (PlotPages.hidden)
    PlotPages.penChanged = true;
  else
    SelectPen();
}

void StartPlotPages() {
  PlotPages = {};
  PlotPages.shown = ShownPage;
  PlotPages.current = 1;
  PlotPages.hidden = ShownPage != 1;
}

void EndPlotPage() {
  PlotPageState& pages = PlotPages;
  if (!pages.marked) return;
  pages.marked = false;
  if (pages.current == pages.shown) {
    pages.ended = true;
    return;
  }
  ++pages.current;
  pages.hidden = pages.current != pages.shown;
  if (pages.hidden) return;
  // The shown page begins with the pen the pages before it selected, where
  // they left it: a sink that draws from a point of its own (the HP-GL
  // output) learns it from this move.
  if (pages.penChanged) {
    pages.penChanged = false;
    SelectPen();
  }
  if (InsideWindow(Plotter.penX, Plotter.penY)) LineSink(Plotter.penX, Plotter.penY, SinkMove);
}

void FinishPlotPages() { PlotPages.hidden = false; }

int CountPlotPages() {
  const PlotterState saved = Plotter;
  const int savedShown = ShownPage;
  const bool savedStopOnKey = Variant.stopOnKey;
  ShownPage = 0;
  Variant.stopOnKey = false;  // a key waiting is the program's, not the count's
  ResetPlotterState();
  InterpretFile();
  const int pages = PlotPages.current - 1 + (PlotPages.marked ? 1 : 0);
  Variant.stopOnKey = savedStopOnKey;
  ShownPage = savedShown;
  Plotter = saved;
  return pages;
}

namespace {

bool IsAsciiLetter(unsigned char c) { return UpperCase(c) >= 'A' && UpperCase(c) <= 'Z'; }

// Whether a G at bytes[at] follows a P: the letter before it in the block,
// or before the block (before, 0 for none) when the block has none.
bool FollowsP(const unsigned char* bytes, std::size_t at, unsigned char before) {
  while (at > 0) {
    const unsigned char c = bytes[--at];
    if (IsAsciiLetter(c)) return UpperCase(c) == 'P';
  }
  return UpperCase(before) == 'P';
}

}  // namespace

bool InputMayEndAPage() {
  // A waiting key is the program's: it must not cut the look short.
  const bool savedStopOnKey = Variant.stopOnKey;
  Variant.stopOnKey = false;
  StartReading();
  bool mayEnd = false;
  unsigned char lastLetter = 0;  // of the blocks before
  bool escapeAtEnd = false;      // the block before ends in an ESC
  while (!Reader.exhausted && !mayEnd) {
    const unsigned char* bytes = Reader.buffer;
    const std::size_t count = static_cast<std::size_t>(Reader.count);
    // The searches for single bytes run over the block at memory speed;
    // few plots hold a G at all. ESC . is a device-control sequence; any
    // other escape may start a PCL job.
    if (escapeAtEnd) mayEnd = bytes[0] != '.';
    escapeAtEnd = false;
    for (const void* found = std::memchr(bytes, 27, count); found != nullptr && !mayEnd;) {
      const std::size_t at = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - bytes);
      if (at + 1 == count) {
        escapeAtEnd = true;
        break;
      }
      mayEnd = bytes[at + 1] != '.';
      found = std::memchr(bytes + at + 1, 27, count - at - 1);
    }
    for (const unsigned char g : {static_cast<unsigned char>('G'), static_cast<unsigned char>('g')}) {
      for (const void* found = std::memchr(bytes, g, count); found != nullptr && !mayEnd;) {
        const std::size_t at = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - bytes);
        mayEnd = FollowsP(bytes, at, lastLetter);
        found = at + 1 < count ? std::memchr(bytes + at + 1, g, count - at - 1) : nullptr;
      }
    }
    for (std::size_t at = count; at > 0; --at)
      if (IsAsciiLetter(bytes[at - 1])) {
        lastLetter = bytes[at - 1];
        break;
      }
    Reader.position = Reader.count;
    ReadNextBlock();
  }
  Variant.stopOnKey = savedStopOnKey;
  return mayEnd || escapeAtEnd;
}

bool SplitPageSuffix(const std::string& spec, std::string& name, int& page) {
  const std::size_t hash = spec.rfind('#');
  if (hash == std::string::npos || hash == 0) return false;
  const std::size_t digits = spec.size() - hash - 1;
  if (digits == 0 || digits > 6) return false;
  int value = 0;
  for (std::size_t i = hash + 1; i < spec.size(); ++i) {
    if (spec[i] < '0' || spec[i] > '9') return false;
    value = value * 10 + (spec[i] - '0');
  }
  if (value < 1) return false;
  name = spec.substr(0, hash);
  page = value;
  return true;
}
