// Loading of SDL2 and libchafa on first use. The programs are compiled
// against the libraries' headers but not linked with them: each function is
// looked up by name in the library loaded here and kept in its table.
#include "platform/screen_libraries.h"

#if defined(PLOT_HAVE_SDL) || defined(PLOT_HAVE_CHAFA)

#include "platform/library_loading.h"

#ifdef PLOT_HAVE_SDL
const SdlFunctions* SdlLibrary() {
  static SdlFunctions table;
  static const bool loaded =
      LoadLibraryTable("libSDL2-2.0.so.0", table, [&](auto lookUp) { PLOT_SDL_FUNCTIONS(PLOT_LOOK_UP) });
  return loaded ? &table : nullptr;
}
#endif

#ifdef PLOT_HAVE_CHAFA
const ChafaFunctions* ChafaLibrary() {
  static ChafaFunctions table;
  static const bool loaded =
      LoadLibraryTable("libchafa.so.0", table, [&](auto lookUp) { PLOT_CHAFA_FUNCTIONS(PLOT_LOOK_UP) });
  return loaded ? &table : nullptr;
}
#endif

#endif
