// SDL2 window for the framebuffer: a window surface filled by a scaled blit
// of a 32-bit copy of the screen, which works on every X or Wayland server
// without a GPU.
#include "graphics_window.h"

#ifdef PLOT_HAVE_SDL

#include <SDL.h>
#include <cerrno>
#include <cstdlib>

namespace {

struct Window {
  SDL_Window* window = nullptr;
  SDL_Surface* staging = nullptr;  // the screen in 32 bits, before scaling
  int width = 0;
  int height = 0;
  bool videoStarted = false;
};

Window& TheWindow() {
  static Window window;
  return window;
}

int ScaleForDesktop(int width, int height) {
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return 1;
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

bool WindowSupported() { return true; }

bool WindowCreate(int width, int height, std::string& error) {
  Window& w = TheWindow();
  if (w.window != nullptr) return true;
  // Ctrl-C must still end the program as usual.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Use the window system that was named, so that a display that cannot be
  // opened is reported instead of another video driver being tried.
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool haveX = x != nullptr && *x != '\0';
  const bool haveWayland = wayland != nullptr && *wayland != '\0';
  if (std::getenv("SDL_VIDEODRIVER") == nullptr && haveX != haveWayland) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, haveX ? "x11" : "wayland");
  }
  if (!w.videoStarted) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      error = SDL_GetError();
      SDL_Quit();  // also lets go of the session bus, which SDL may have joined
      return false;
    }
    w.videoStarted = true;
  }
  const int scale = ScaleForDesktop(width, height);
  const char* title = program_invocation_short_name;
  w.window = SDL_CreateWindow(title != nullptr ? title : "screen", SDL_WINDOWPOS_CENTERED,
                              SDL_WINDOWPOS_CENTERED, width * scale, height * scale, SDL_WINDOW_SHOWN);
  if (w.window == nullptr) {
    error = SDL_GetError();
    WindowDestroy();
    return false;
  }
  w.staging = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (w.staging == nullptr) {
    error = SDL_GetError();
    WindowDestroy();
    return false;
  }
  w.width = width;
  w.height = height;
  return true;
}

void WindowDestroy() {
  Window& w = TheWindow();
  if (w.staging != nullptr) SDL_FreeSurface(w.staging);
  if (w.window != nullptr) SDL_DestroyWindow(w.window);
  w.staging = nullptr;
  w.window = nullptr;
  // SDL's video stays up until the process ends: the next job opens its
  // window on the same connection, and the window system's libraries stay
  // loaded with their buffers still in reach.
}

bool WindowExists() { return TheWindow().window != nullptr; }

void WindowShow(const std::uint8_t* indices, const std::uint32_t* palette, bool blank) {
  Window& w = TheWindow();
  if (w.window == nullptr) return;
  SDL_Surface* target = SDL_GetWindowSurface(w.window);
  if (target == nullptr) return;
  SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  if (!blank) {
    if (SDL_LockSurface(w.staging) != 0) return;
    for (int y = 0; y < w.height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(w.staging->pixels) +
                                                   static_cast<std::ptrdiff_t>(y) * w.staging->pitch);
      const std::uint8_t* source = indices + static_cast<std::ptrdiff_t>(y) * w.width;
      for (int x = 0; x < w.width; ++x) row[x] = 0xFF000000u | palette[source[x]];
    }
    SDL_UnlockSurface(w.staging);
    // The largest whole factor that fits the window as it is now, centred.
    int scale = target->w / w.width < target->h / w.height ? target->w / w.width : target->h / w.height;
    if (scale < 1) scale = 1;
    SDL_Rect place{(target->w - w.width * scale) / 2, (target->h - w.height * scale) / 2,
                   w.width * scale, w.height * scale};
    SDL_BlitScaled(w.staging, nullptr, target, &place);
  }
  SDL_UpdateWindowSurface(w.window);
}

WindowEvents WindowPoll(std::deque<int>& keys) {
  WindowEvents events;
  if (TheWindow().window == nullptr) return events;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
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
bool WindowCreate(int, int, std::string& error) {
  error = "built without a window system";
  return false;
}
void WindowDestroy() {}
bool WindowExists() { return false; }
void WindowShow(const std::uint8_t*, const std::uint32_t*, bool) {}
WindowEvents WindowPoll(std::deque<int>&) { return {}; }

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
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif
