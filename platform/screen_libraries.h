// The libraries that show the screen, SDL2 for the window and libchafa for
// the terminal picture, are loaded when a screen is first shown, not when the
// program starts: libSDL2 alone brings some fifty further libraries (sound,
// X11, Wayland, D-Bus ...), and their loading would take most of the start-up
// time of a program that never shows a screen. The window and the terminal
// picture call the libraries only through these tables.
//
// A table is loaded on its first request; a library or function that cannot
// be loaded gives nullptr, for good: that way of showing the screen is then
// not available, as in a build without the library.
#pragma once
#include "platform/library_loading.h"


#ifdef PLOT_HAVE_SDL
#include <SDL.h>

#define PLOT_SDL_FUNCTIONS(X)                            \
  X(SDL_CreateRGBSurfaceWithFormat)                      \
  X(SDL_CreateWindow)                                    \
  X(SDL_DestroyWindow)                                   \
  X(SDL_FillRect)                                        \
  X(SDL_FreeSurface)                                     \
  X(SDL_GetCurrentVideoDriver)                           \
  X(SDL_GetDesktopDisplayMode)                           \
  X(SDL_GetError)                                        \
  X(SDL_GetWindowSurface)                                \
  X(SDL_HideWindow)                                      \
  X(SDL_Init)                                            \
  X(SDL_LockSurface)                                     \
  X(SDL_MapRGB)                                          \
  X(SDL_PollEvent)                                       \
  X(SDL_Quit)                                            \
  X(SDL_RaiseWindow)                                     \
  X(SDL_SetHint)                                         \
  X(SDL_SetWindowTitle)                                  \
  X(SDL_ShowWindow)                                      \
  X(SDL_UnlockSurface)                                   \
  X(SDL_UpdateWindowSurface)                             \
  X(SDL_UpperBlitScaled) /* what the macro SDL_BlitScaled calls */

struct SdlFunctions {
  PLOT_SDL_FUNCTIONS(PLOT_FUNCTION_POINTER)
};

// libSDL2-2.0.so.0 with every function the window uses, or nullptr.
const SdlFunctions* SdlLibrary();
#endif

#ifdef PLOT_HAVE_CHAFA
#include <chafa.h>

// g_string_free comes from glib, which libchafa brings along.
#define PLOT_CHAFA_FUNCTIONS(X)                          \
  X(chafa_canvas_config_new)                             \
  X(chafa_canvas_config_set_canvas_mode)                 \
  X(chafa_canvas_config_set_cell_geometry)               \
  X(chafa_canvas_config_set_color_extractor)             \
  X(chafa_canvas_config_set_dither_mode)                 \
  X(chafa_canvas_config_set_geometry)                    \
  X(chafa_canvas_config_set_pixel_mode)                  \
  X(chafa_canvas_config_set_preprocessing_enabled)       \
  X(chafa_canvas_config_set_symbol_map)                  \
  X(chafa_canvas_config_unref)                           \
  X(chafa_canvas_draw_all_pixels)                        \
  X(chafa_canvas_new)                                    \
  X(chafa_canvas_print)                                  \
  X(chafa_canvas_unref)                                  \
  X(chafa_symbol_map_add_by_tags)                        \
  X(chafa_symbol_map_new)                                \
  X(chafa_symbol_map_unref)                              \
  X(chafa_term_db_detect)                                \
  X(chafa_term_db_get_default)                           \
  X(chafa_term_info_have_seq)                            \
  X(chafa_term_info_unref)                               \
  X(g_string_free)

struct ChafaFunctions {
  PLOT_CHAFA_FUNCTIONS(PLOT_FUNCTION_POINTER)
};

// libchafa.so.0 with every function the terminal picture uses, or nullptr.
const ChafaFunctions* ChafaLibrary();
#endif
