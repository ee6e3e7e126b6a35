// How the window display has SDL open a window: on a desktop the environment names, never
// SDL's off-screen fallback, and with SDL's own signal handling off (the platform has its
// own).
#pragma once

#include <string>

namespace plx {

std::string Environment(const char* name);  // empty when not set

// Whether a video driver could be chosen; one named in SDL_VIDEODRIVER is taken as given.
bool PrepareSdl();

}  // namespace plx
