// The sixteen colours as a terminal shows them, and the SGR sequences that select them:
// the exact palette where the terminal takes direct colour, else the sixteen ANSI
// colours (or eight, brightened by bold), else none at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plx::terminal {

enum class ColourMode { kNone, kAnsi8, kAnsi16, kDirect };

// The ANSI colour number (0-15) that stands for a colour of the palette.
int AnsiColour(int colour);

// Red, green and blue of a colour of the palette, 0x00RRGGBB.
std::uint32_t RgbColour(int colour);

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
