#include "hpgl/plot_pages.h"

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
