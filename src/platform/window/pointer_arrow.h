// The mouse pointer as the driver of the time drew it over the graphics screen: a white
// arrow with a black rim, its tip (the hot spot) on the pointer's pixel.
#pragma once

#include "platform/console/png_image.h"

namespace plx {

inline constexpr int kArrowWidth = 11;
inline constexpr int kArrowHeight = 17;

// Draws the arrow into a 640x350 picture with its tip at (x, y); parts off the picture
// are left out.
void DrawPointerArrow(Picture& picture, int x, int y);

// The arrow's own pixels, row by row: 'B' rim, 'W' fill, '.' see-through.
const char* const* PointerArrowRows();

}  // namespace plx
