/*
 * Loads libcairo into one static table on first use and keeps the outcome, success or failure.
 */
#include "convert/cairo_library.h"

const CairoFunctions* CairoLibrary() {
  static CairoFunctions table;
  static const bool loaded =
      LoadLibraryTable("libcairo.so.2", table, [&](auto lookUp) { PLOT_CAIRO_FUNCTIONS(PLOT_LOOK_UP) });
  return loaded ? &table : nullptr;
}

const CairoFunctions& Cairo() { return *CairoLibrary(); }
