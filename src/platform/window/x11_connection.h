// The X connection under an SDL window, for waiting on it directly.
#pragma once

#include <SDL.h>

namespace plx {

// The file descriptor of the window's X connection, or -1 when it is not on X.
int X11ConnectionOf(SDL_Window* window);

}  // namespace plx
