// Loading of SDL2 and libchafa on first use. The programs are compiled
// against the libraries' headers but not linked with them: each function is
// looked up by name in the library loaded here and kept in its table.
#include "platform/screen_libraries.h"

#if defined(PLOT_HAVE_SDL) || defined(PLOT_HAVE_CHAFA)

#include <dlfcn.h>

#include <type_traits>

namespace {

// The library `file` (its soname) with every function of `table` found in
// it, or false with the library let go again. The library stays loaded for
// the rest of the process once found: the window's exit handlers still call
// into it.
template <typename Table, typename ForEach>
bool LoadTable(const char* file, Table& table, ForEach forEachFunction) {
  void* library = ::dlopen(file, RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) return false;
  bool complete = true;
  forEachFunction([&](auto& pointer, const char* name) {
    void* found = ::dlsym(library, name);
    if (found == nullptr) complete = false;
    pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(found);
  });
  if (!complete) {
    table = Table{};
    ::dlclose(library);
  }
  return complete;
}

#define PLOT_LOOK_UP(name) lookUp(table.name, #name);

}  // namespace

#ifdef PLOT_HAVE_SDL
const SdlFunctions* SdlLibrary() {
  static SdlFunctions table;
  static const bool loaded =
      LoadTable("libSDL2-2.0.so.0", table, [&](auto lookUp) { PLOT_SDL_FUNCTIONS(PLOT_LOOK_UP) });
  return loaded ? &table : nullptr;
}
#endif

#ifdef PLOT_HAVE_CHAFA
const ChafaFunctions* ChafaLibrary() {
  static ChafaFunctions table;
  static const bool loaded =
      LoadTable("libchafa.so.0", table, [&](auto lookUp) { PLOT_CHAFA_FUNCTIONS(PLOT_LOOK_UP) });
  return loaded ? &table : nullptr;
}
#endif

#endif
