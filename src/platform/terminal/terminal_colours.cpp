#include "platform/terminal/terminal_colours.h"

#include <array>

#include "platform/screen_model.h"

namespace plx::terminal {
namespace {
// The palette counts blue, green, cyan, red ...; ANSI counts red, green, yellow, blue ...
constexpr std::array<int, 16> kAnsiOf = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
}  // namespace

int AnsiColour(int colour) {
  return kAnsiOf[static_cast<std::size_t>(colour & 15)];
}

std::uint32_t RgbColour(int colour) {
  return kPalette[static_cast<std::size_t>(colour & 15)];
}

}  // namespace plx::terminal
