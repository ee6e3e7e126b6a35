// Kept apart: the X headers that SDL_syswm.h brings define macros (Bool, Status, None...)
// that must not meet the rest of the code.
#include "platform/window/x11_connection.h"

#include <SDL_syswm.h>

namespace plx {

int X11ConnectionOf(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    return ConnectionNumber(info.info.x11.display);
  }
#else
  (void)window;
#endif
  return -1;
}

}  // namespace plx
