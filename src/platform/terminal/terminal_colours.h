// The sixteen colours as a terminal shows them: the exact palette where the terminal
// takes direct colour, else the nearest of the sixteen ANSI colours.
#pragma once

#include <cstdint>

namespace plx::terminal {

// The ANSI colour number (0-15) that stands for a colour of the palette.
int AnsiColour(int colour);

// Red, green and blue of a colour of the palette, 0x00RRGGBB.
std::uint32_t RgbColour(int colour);

}  // namespace plx::terminal
