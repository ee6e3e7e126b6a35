#include "platform/window/sdl_setup.h"

#include <SDL.h>

#include <cstdlib>

namespace plx {

namespace {

// The desktops a window may open on: those the environment names. SDL would otherwise
// fall back to an off-screen driver and "open" a window nobody sees.
std::string DesktopDrivers() {
  std::string drivers;
  if (!Environment("DISPLAY").empty()) drivers = "x11";
  if (!Environment("WAYLAND_DISPLAY").empty()) drivers += drivers.empty() ? "wayland" : ",wayland";
  return drivers;
}

}  // namespace

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Whether a video driver could be chosen; one named in SDL_VIDEODRIVER is taken as given.
// SDL's own Ctrl-C handling would turn signals into a closed window; the platform
// handles signals itself. A click that brings the window to the front is a click like
// any other, as in other X programs: the driver reports every press the window gets.
bool PrepareSdl() {
  if (Environment("SDL_VIDEODRIVER").empty()) {
    const std::string drivers = DesktopDrivers();
    if (drivers.empty()) return false;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  return true;
}

}  // namespace plx
