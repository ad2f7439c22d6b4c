// SDL2 window for the framebuffer: a window surface filled by a scaled blit
// of a 32-bit copy of the screen, which works on every X or Wayland server
// without a GPU. libSDL2 is loaded when a window is first wanted
// (screen_libraries.h); where it cannot be, there is no window system.
#include "platform/graphics_window.h"

#ifdef PLOT_HAVE_SDL

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/diagnostics.h"
#include "platform/graphics_internal.h"
#include "platform/screen_libraries.h"

namespace {

struct Window {
  SDL_Window* window = nullptr;
  SDL_Surface* staging = nullptr;  // the screen in 32 bits, before scaling
  int width = 0;
  int height = 0;
  bool videoStarted = false;
  bool visible = false;
};

Window& TheWindow() {
  static Window window;
  return window;
}

// The SDL2 functions; only called once WindowSupported has found them, which
// every way to a started video or an open window goes through.
const SdlFunctions& Sdl() { return *SdlLibrary(); }

// Set once the display's connection broke; read by the exit handlers.
volatile bool DisplayGone = false;

// Xlib calls this when the connection to the server breaks, and ends the
// process when it returns. Its own handler would call exit while the exit
// handlers still reach for the dead connection (and so loop for ever):
// ours says what happened, marks the connection dead and ends the program
// with the usual exit handlers, which then leave the display alone and put
// the terminal back as it was. It runs inside Xlib, under SDL: an end of run
// (EndRun) must not unwind through their frames, so it exits here.
struct XDisplay;
int DisplayWentAway(XDisplay*) {
  if (DisplayGone) ::_exit(DisplayLostExitCode);  // a second break while ending
  DisplayGone = true;
  WriteErrorLine("the display went away");
  std::exit(DisplayLostExitCode);
}

// SDL loads libX11 itself; its handler is set in that very library.
void WatchDisplayConnection() {
  const char* driver = Sdl().SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  using Handler = int (*)(XDisplay*);
  using SetHandler = Handler (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(::dlsym(xlib, "XSetIOErrorHandler")); set != nullptr)
    set(DisplayWentAway);
  ::dlclose(xlib);  // NOLOAD: only drops the reference just taken
}

int ScaleForDesktop(int width, int height) {
  SDL_DisplayMode desktop;
  if (Sdl().SDL_GetDesktopDisplayMode(0, &desktop) != 0) return 1;
  // Leave room for panels and window borders: the screen may take 90 %.
  const int byWidth = static_cast<int>(desktop.w * 0.9 / width);
  const int byHeight = static_cast<int>(desktop.h * 0.9 / height);
  const int scale = byWidth < byHeight ? byWidth : byHeight;
  return scale < 1 ? 1 : scale;
}

int KeyCode(const SDL_KeyboardEvent& key) {
  switch (key.keysym.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_BACKSPACE: return 8;
    case SDLK_ESCAPE: return 27;
    case SDLK_TAB: return 9;
    default: break;
  }
  if ((key.keysym.mod & KMOD_CTRL) && key.keysym.sym >= SDLK_a && key.keysym.sym <= SDLK_z) {
    return key.keysym.sym - SDLK_a + 1;
  }
  return -1;  // printable keys arrive as text input; modifiers are no keys
}

}  // namespace

bool WindowSupported() { return SdlLibrary() != nullptr; }

bool WindowSystemStart(std::string& error) {
  Window& w = TheWindow();
  if (w.videoStarted) return true;
  if (!WindowSupported()) {
    error = "libSDL2 cannot be loaded";
    return false;
  }
  // Ctrl-C must still end the program as usual.
  Sdl().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's own framebuffer, not a texture: SDL would otherwise load
  // OpenGL (on most machines without a GPU a software one with its own
  // threads) only to find out that it is slow, and keep it loaded.
  Sdl().SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Use the window system that was named, so that a display that cannot be
  // opened is reported instead of another video driver being tried.
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool haveX = x != nullptr && *x != '\0';
  const bool haveWayland = wayland != nullptr && *wayland != '\0';
  if (std::getenv("SDL_VIDEODRIVER") == nullptr && haveX != haveWayland) {
    Sdl().SDL_SetHint(SDL_HINT_VIDEODRIVER, haveX ? "x11" : "wayland");
  }
  if (Sdl().SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = Sdl().SDL_GetError();
    Sdl().SDL_Quit();  // also lets go of the session bus, which SDL may have joined
    return false;
  }
  w.videoStarted = true;
  WatchDisplayConnection();
  return true;
}

int WindowDesktopScale(int width, int height) { return TheWindow().videoStarted ? ScaleForDesktop(width, height) : 1; }

bool WindowCreate(int width, int height, const WindowLook& look, std::string& error) {
  Window& w = TheWindow();
  if (w.window != nullptr) return true;
  if (!WindowSystemStart(error)) return false;
  const int scale = ScaleForDesktop(width, height);
  const char* name = program_invocation_short_name;
  const std::string title = !look.title.empty() ? look.title : name != nullptr ? name : "screen";
  const Uint32 flags = SDL_WINDOW_RESIZABLE | (look.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  w.window = Sdl().SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    width * scale, height * scale, flags);
  if (w.window == nullptr) {
    error = Sdl().SDL_GetError();
    WindowDestroy();
    return false;
  }
  w.visible = !look.hidden;
  w.staging = Sdl().SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (w.staging == nullptr) {
    error = Sdl().SDL_GetError();
    WindowDestroy();
    return false;
  }
  w.width = width;
  w.height = height;
  WatchDisplayConnection();  // again, in case the window system set its own on the way
  return true;
}

void WindowDestroy() {
  Window& w = TheWindow();
  // The connection is dead: a call through it might never return. The
  // process is ending; the window stays as it is.
  if (DisplayGone) return;
  if (w.staging != nullptr) Sdl().SDL_FreeSurface(w.staging);
  if (w.window != nullptr) Sdl().SDL_DestroyWindow(w.window);
  w.staging = nullptr;
  w.window = nullptr;
  // SDL's video stays up until the process ends: the next job opens its
  // window on the same connection, and the window system's libraries stay
  // loaded with their buffers still in reach.
}

bool WindowExists() { return TheWindow().window != nullptr; }

void WindowSetTitle(const std::string& title) {
  if (TheWindow().window != nullptr) Sdl().SDL_SetWindowTitle(TheWindow().window, title.c_str());
}

void WindowSetVisible(bool visible) {
  Window& w = TheWindow();
  if (w.window == nullptr || w.visible == visible) return;
  if (visible) {
    Sdl().SDL_ShowWindow(w.window);
    Sdl().SDL_RaiseWindow(w.window);
  } else {
    Sdl().SDL_HideWindow(w.window);
  }
  w.visible = visible;
}

bool WindowVisible() { return TheWindow().window != nullptr && TheWindow().visible; }

bool WindowDisplayLost() { return DisplayGone; }

void WindowShow(const std::uint8_t* indices, const std::uint32_t* palette, bool blank) {
  Window& w = TheWindow();
  if (w.window == nullptr || !w.visible) return;  // a hidden window is drawn when it is shown
  SDL_Surface* target = Sdl().SDL_GetWindowSurface(w.window);
  if (target == nullptr) return;
  Sdl().SDL_FillRect(target, nullptr, Sdl().SDL_MapRGB(target->format, 0, 0, 0));
  if (!blank) {
    // As large as the window allows, keeping the screen's aspect, centred.
    SDL_Rect place{0, 0, target->w, target->h};
    if (static_cast<long long>(target->w) * w.height <= static_cast<long long>(target->h) * w.width)
      place.h = static_cast<int>(static_cast<long long>(target->w) * w.height / w.width);
    else
      place.w = static_cast<int>(static_cast<long long>(target->h) * w.width / w.height);
    if (place.w < 1) place.w = 1;
    if (place.h < 1) place.h = 1;
    place.x = (target->w - place.w) / 2;
    place.y = (target->h - place.h) / 2;
    // A window smaller than the screen gets the screen reduced so that its
    // thin lines stay; a larger one gets it enlarged by the blit.
    SDL_Rect source{0, 0, w.width, w.height};
    std::vector<std::uint8_t> reduced;
    if (place.w < w.width || place.h < w.height) {
      source.w = place.w < w.width ? place.w : w.width;
      source.h = place.h < w.height ? place.h : w.height;
      reduced = ReduceKeepingLines(indices, w.width, w.height, source.w, source.h);
      indices = reduced.data();
    }
    if (Sdl().SDL_LockSurface(w.staging) != 0) return;
    for (int y = 0; y < source.h; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(w.staging->pixels) +
                                                   static_cast<std::ptrdiff_t>(y) * w.staging->pitch);
      const std::uint8_t* from = indices + static_cast<std::ptrdiff_t>(y) * source.w;
      for (int x = 0; x < source.w; ++x) row[x] = 0xFF000000u | palette[from[x]];
    }
    Sdl().SDL_UnlockSurface(w.staging);
    Sdl().SDL_UpperBlitScaled(w.staging, &source, target, &place);
  }
  Sdl().SDL_UpdateWindowSurface(w.window);
}

WindowEvents WindowPoll(std::deque<int>& keys) {
  WindowEvents events;
  if (TheWindow().window == nullptr) return events;
  SDL_Event event;
  while (Sdl().SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT: events.closed = true; break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) events.closed = true;
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_SHOWN ||
            event.window.event == SDL_WINDOWEVENT_RESTORED) {
          events.exposed = true;
        }
        break;
      case SDL_KEYDOWN: {
        const int code = KeyCode(event.key);
        if (code >= 0) keys.push_back(code);
        break;
      }
      case SDL_TEXTINPUT:
        for (const char* c = event.text.text; *c != '\0'; ++c) {
          const auto byte = static_cast<unsigned char>(*c);
          if (byte >= 32 && byte < 127) keys.push_back(byte);
        }
        break;
      default: break;
    }
  }
  return events;
}

#else  // no window system: the screen lives in memory only

bool WindowSupported() { return false; }
bool WindowSystemStart(std::string& error) {
  error = "built without a window system";
  return false;
}
int WindowDesktopScale(int, int) { return 1; }
bool WindowCreate(int, int, const WindowLook&, std::string& error) {
  error = "built without a window system";
  return false;
}
void WindowDestroy() {}
bool WindowExists() { return false; }
void WindowSetTitle(const std::string&) {}
void WindowSetVisible(bool) {}
bool WindowVisible() { return false; }
void WindowShow(const std::uint8_t*, const std::uint32_t*, bool) {}
WindowEvents WindowPoll(std::deque<int>&) { return {}; }
bool WindowDisplayLost() { return false; }

#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLOT_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PLOT_ADDRESS_SANITIZER 1
#endif
#if defined(PLOT_HAVE_SDL) && defined(PLOT_ADDRESS_SANITIZER)
// SDL joins the session bus when its video starts and libdbus keeps a buffer
// for the life of the process; that is no leak of ours.
#include <sanitizer/lsan_interface.h>
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif
