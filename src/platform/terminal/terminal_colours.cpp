#include "platform/terminal/terminal_colours.h"

#include <array>
#include <vector>

#include "platform/screen_model.h"

namespace plx::terminal {
namespace {

// The palette counts blue, green, cyan, red ...; ANSI counts red, green, yellow, blue ...
constexpr std::array<int, 16> kAnsiOf = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// What the terminal is told for one style: the parameters of each part.
struct Parts {
  std::string foreground;
  std::string background;
  bool bold = false;
  bool reverse = false;
  bool underline = false;
};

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
      // The form's light background as reverse video, so that its boxes still show.
      parts.reverse = style.background == 7 || style.background == 15;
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
        const int ansi = AnsiColour(style.foreground);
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

std::string StyleChange(const std::optional<Style>& from, const Style& to, ColourMode mode) {
  if (from && *from == to) {
    return {};
  }
  const Parts next = PartsOf(to, mode);
  std::vector<std::string> parameters;
  if (!from) {
    parameters.push_back("0");
    if (next.bold) parameters.push_back("1");
    if (next.underline) parameters.push_back("4");
    if (next.reverse) parameters.push_back("7");
    if (!next.foreground.empty() && next.foreground != "39") parameters.push_back(next.foreground);
    if (!next.background.empty() && next.background != "49") parameters.push_back(next.background);
  } else {
    const Parts last = PartsOf(*from, mode);
    if (next.bold != last.bold) parameters.push_back(next.bold ? "1" : "22");
    if (next.underline != last.underline) parameters.push_back(next.underline ? "4" : "24");
    if (next.reverse != last.reverse) parameters.push_back(next.reverse ? "7" : "27");
    if (next.foreground != last.foreground) parameters.push_back(next.foreground);
    if (next.background != last.background) parameters.push_back(next.background);
  }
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
