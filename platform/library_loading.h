// Libraries loaded when first needed rather than linked: a program is
// compiled against a library's header, and the functions it calls are
// looked up by name in the library and kept in a table of pointers, so that
// a run that never needs the library starts without it and its
// dependencies.
#pragma once
#include <dlfcn.h>

#include <type_traits>

// One table member per function of a library's list.
#define PLOT_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
// The look-up of one member, for LoadLibraryTable's forEachFunction.
#define PLOT_LOOK_UP(name) lookUp(table.name, #name);

// The library `file` (its soname) with every function of `table` found in
// it, or false with the library let go again and the table empty. The
// library stays loaded for the rest of the process once found: exit
// handlers may still call into it. `forEachFunction` calls its argument
// with each member and the function's name (PLOT_LOOK_UP).
template <typename Table, typename ForEach>
bool LoadLibraryTable(const char* file, Table& table, ForEach forEachFunction) {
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
