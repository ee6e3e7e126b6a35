// The 640x350 picture into the window's own framebuffer: scaled by whole pixels (rows
// repeated unevenly only for the 4:3 stretch) into its place, black around it.
#pragma once

#include <SDL.h>

#include "platform/console/png_image.h"
#include "platform/window/window_geometry.h"

namespace plx {

// Draws the picture at `place` in the window and shows it. A window being remade has no
// surface yet: nothing is drawn, and the window is drawn again when it is exposed.
void ShowPicture(const Picture& picture, const PictureRect& place, SDL_Window& window);

// The copy itself, into a surface of 32-bit pixels.
void CopyScaled(const Picture& picture, const PictureRect& place, SDL_Surface& surface);

}  // namespace plx
