// The sixteen colours as a terminal shows them, and the SGR sequences that select them:
// the exact palette where the terminal takes direct colour, the nearest of xterm's 256
// where it has those, else the sixteen ANSI colours (or eight, brightened by bold), else
// none at all. With sixteen colours or fewer the terminal's own light grey and white are
// too close to tell apart (xterm's 7 is #e5e5e5), so nothing light is drawn on light:
// what the form draws in white or dark grey on its light grey shows in dark grey with
// bold and in black, which keeps the light edge the lighter of the two.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plx::terminal {

enum class ColourMode { kNone, kAnsi8, kAnsi16, kAnsi256, kDirect };

// The ANSI colour number (0-15) that stands for a colour of the palette.
int AnsiColour(int colour);

// Red, green and blue of a colour of the palette, 0x00RRGGBB.
std::uint32_t RgbColour(int colour);

// The entry of xterm's 256 colours (16-255: the 6x6x6 cube and the greys, which unlike
// 0-15 no theme changes) nearest to a colour of the palette, and its red, green, blue.
int Xterm256Colour(int colour);
constexpr std::uint32_t Xterm256Rgb(int index) {
  if (index >= 232) {
    const auto grey = static_cast<std::uint32_t>(8 + 10 * (index - 232));
    return grey << 16 | grey << 8 | grey;
  }
  constexpr std::uint32_t kLevels[6] = {0, 95, 135, 175, 215, 255};
  const int cube = index - 16;
  return kLevels[cube / 36] << 16 | kLevels[cube / 6 % 6] << 8 | kLevels[cube % 6];
}

// How a cell is drawn: palette colours, or kOwnColour for the terminal's own.
inline constexpr int kOwnColour = -1;
struct Style {
  int foreground = kOwnColour;
  int background = kOwnColour;
  bool underline = false;
  bool operator==(const Style&) const = default;
};

// The one SGR sequence that changes the terminal from `from` (nothing: not known) to
// `to`; empty when nothing changes.
std::string StyleChange(const std::optional<Style>& from, const Style& to, ColourMode mode);

}  // namespace plx::terminal
