/*
 * Builds the escape sequence that takes the terminal from one cell style to the next. StyleChange
 * has PartsOf translate both styles into SGR parameters for the colour mode, then sends just the
 * parts that differ, or a reset and the full style when the earlier one is unknown. Nothing is
 * remembered between calls, so the caller must pass the style the terminal really has, and the
 * same mode as before. The palette tables are constants, and their lookups keep the low four bits
 * of a colour number.
 */
#include "platform/terminal/terminal_colours.h"

#include <array>
#include <vector>

#include "platform/console/screen_model.h"

namespace plx::terminal {
namespace {

// The palette counts blue, green, cyan, red ...; ANSI counts red, green, yellow, blue ...
constexpr std::array<int, 16> kAnsiOf = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// What the terminal is told for one style: the parameters of each part.
struct Parts {
  // Parameters without the escape lead or the final "m", such as "38;5;16". Both colours stay
  // empty in kNone, where no colour may be sent.
  std::string foreground;
  std::string background;
  // With eight colours this also carries the brightness of the foreground.
  bool bold = false;
  bool reverse = false;
  bool underline = false;
};

bool Light(int colour) {
  return colour == 7 || colour == 15;
}

// With few colours, what stands for a colour drawn on a light cell (see the header).
struct OnLight {
  int colour;
  bool bold;
};
// Keeps light and dark grey text apart on a light cell: on background 7, foreground 15 becomes 8
// in bold and 8 becomes 0. A foreground equal to the background is left alone, so text meant to be
// invisible stays so.
OnLight ForLightCell(int foreground, int background) {
  if (Light(background) && foreground != background) {
    if (Light(foreground)) return {8, true};
    if (foreground == 8) return {0, false};
  }
  return {foreground, false};
}

constexpr int SquaredDistance(std::uint32_t a, std::uint32_t b) {
  int sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    // Converted to int before subtracting, since an unsigned difference below zero would wrap. The
    // largest sum is 3 * 255 * 255 = 195075, well within an int.
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

// The nearest of xterm's 16-255 to each colour of the palette, searched once, when this
// is compiled: a frame asks for it at every change of colours.
constexpr std::array<int, 16> kXterm256Of = [] {
  std::array<int, 16> nearest{};
  for (std::size_t colour = 0; colour < nearest.size(); ++colour) {
    int best = 16;
    // Starts at 16 because users and themes often redefine the first sixteen colours. The strict
    // comparison below keeps the lower index when two are equally near.
    for (int index = 16; index < 256; ++index) {
      if (SquaredDistance(Xterm256Rgb(index), kPalette[colour]) <
          SquaredDistance(Xterm256Rgb(best), kPalette[colour])) {
        best = index;
      }
    }
    nearest[colour] = best;
  }
  return nearest;
}();

// The lead is "38" for a foreground or "48" for a background; with "38", a palette value of
// 0x0000AA gives "38;2;0;0;170".
std::string Rgb(const char* lead, int colour) {
  const std::uint32_t rgb = RgbColour(colour);
  return std::string(lead) + ";2;" + std::to_string((rgb >> 16) & 0xFF) + ";" +
         std::to_string((rgb >> 8) & 0xFF) + ";" + std::to_string(rgb & 0xFF);
}

Parts PartsOf(const Style& style, ColourMode mode) {
  Parts parts;
  parts.underline = style.underline;
  switch (mode) {
    case ColourMode::kNone:
      // The form's light background as reverse video, so that its boxes still show; what
      // it draws in white (hotkey letters, focus markers, light edges) in bold.
      parts.reverse = Light(style.background);
      parts.bold = parts.reverse && Light(style.foreground) && style.foreground != style.background;
      break;
    case ColourMode::kAnsi256:
      // kOwnColour has to be tested before any lookup, whose mask would turn it into a palette
      // colour. 39 and 49 select the terminal's default foreground and background.
      parts.foreground = style.foreground == kOwnColour
                             ? "39"
                             : "38;5;" + std::to_string(Xterm256Colour(style.foreground));
      parts.background = style.background == kOwnColour
                             ? "49"
                             : "48;5;" + std::to_string(Xterm256Colour(style.background));
      break;
    case ColourMode::kDirect:
      parts.foreground = style.foreground == kOwnColour ? "39" : Rgb("38", style.foreground);
      parts.background = style.background == kOwnColour ? "49" : Rgb("48", style.background);
      break;
    case ColourMode::kAnsi16:
    case ColourMode::kAnsi8: {
      const bool eight = mode == ColourMode::kAnsi8;
      if (style.foreground == kOwnColour) {
        parts.foreground = "39";
      } else {
        const OnLight shown = ForLightCell(style.foreground, style.background);
        parts.bold = shown.bold;
        // Numbers 8 to 15 are the bright colours. Foreground 9 on a dark cell maps to 12, which
        // gives "94" with sixteen colours, and "34" in bold with eight.
        const int ansi = AnsiColour(shown.colour);
        if (ansi < 8) {
          parts.foreground = std::to_string(30 + ansi);
        } else if (eight) {
          parts.foreground = std::to_string(30 + ansi - 8);
          parts.bold = true;
        } else {
          parts.foreground = std::to_string(90 + ansi - 8);
        }
      }
      if (style.background == kOwnColour) {
        parts.background = "49";
      } else {
        const int ansi = AnsiColour(style.background);
        // Bold does nothing for a background, so with eight colours the bright ones fall back to
        // their normal partners: 7 and 15 both give "47".
        parts.background = std::to_string(ansi < 8 ? 40 + ansi
                                          : eight  ? 40 + ansi - 8
                                                   : 100 + ansi - 8);
      }
      break;
    }
  }
  return parts;
}

}  // namespace

int AnsiColour(int colour) {
  return kAnsiOf[static_cast<std::size_t>(colour & 15)];
}

std::uint32_t RgbColour(int colour) {
  return kPalette[static_cast<std::size_t>(colour & 15)];
}

int Xterm256Colour(int colour) {
  return kXterm256Of[static_cast<std::size_t>(colour & 15)];
}

std::string StyleChange(const std::optional<Style>& from, const Style& to, ColourMode mode) {
  if (from && *from == to) {
    return {};
  }
  const Parts next = PartsOf(to, mode);
  std::vector<std::string> parameters;
  if (!from) {
    // The reset brings every attribute and both colours to their defaults, so only what departs
    // from them follows; 39 and 49 would be redundant here.
    parameters.push_back("0");
    if (next.bold) parameters.push_back("1");
    if (next.underline) parameters.push_back("4");
    if (next.reverse) parameters.push_back("7");
    if (!next.foreground.empty() && next.foreground != "39") parameters.push_back(next.foreground);
    if (!next.background.empty() && next.background != "49") parameters.push_back(next.background);
  } else {
    // Compares the translated parts and not the styles, because different styles can look alike in
    // a mode. With sixteen colours, going from 0 on 7 to 15 on 7 gives "1;90" as parameters.
    const Parts last = PartsOf(*from, mode);
    // 22, 24 and 27 switch off bold, underline and reverse one at a time, leaving the colours
    // untouched.
    if (next.bold != last.bold) parameters.push_back(next.bold ? "1" : "22");
    if (next.underline != last.underline) parameters.push_back(next.underline ? "4" : "24");
    if (next.reverse != last.reverse) parameters.push_back(next.reverse ? "7" : "27");
    if (next.foreground != last.foreground) parameters.push_back(next.foreground);
    if (next.background != last.background) parameters.push_back(next.background);
  }
  // Needed because an SGR sequence without parameters counts as a reset and would wipe the current
  // style. It happens with eight colours between 0 on 7 and 0 on 15, for example.
  if (parameters.empty()) {
    return {};
  }
  std::string out = "\x1b[";
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (i > 0) out += ';';
    out += parameters[i];
  }
  out += 'm';
  return out;
}

}  // namespace plx::terminal
