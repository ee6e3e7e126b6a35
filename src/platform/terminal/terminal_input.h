// Turning what the terminal sends into what the editor reads: keys into ReadKey
// characters, and xterm mouse reports into the driver's button state and position.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/display.h"

namespace plx::terminal {

// Key codes this display binds to the prefixes of reports, past ncurses' own codes.
inline constexpr int kSgrMouseKey = 0x7000;       // ESC [ <   an SGR mouse report follows
inline constexpr int kX10MouseKey = 0x7001;       // ESC [ M   three bytes of a legacy report follow
inline constexpr int kTerminalReplyKey = 0x7002;  // ESC [ ?   a terminal's reply, never a key

// The ReadKey character for one input from ncursesw's wget_wch (isKeyCode: it returned
// KEY_CODE_YES), or nothing when the key means nothing to the editor.
std::optional<int> KeyCharacter(bool isKeyCode, std::uint32_t value);

// One mouse report: the button code and the position as the terminal counts it (from 1,
// cells or pixels), and whether it is a release ('m' of SGR).
struct MouseReport {
  int code = 0;
  int x = 1;
  int y = 1;
  bool release = false;
};

// The parameters of an SGR report after its "ESC [ <" prefix, final letter included:
// "0;12;5M". Nothing when the text is not one.
std::optional<MouseReport> ParseSgrReport(const std::string& text);

// The three bytes of a legacy report after "ESC [ M".
MouseReport ParseX10Report(int code, int x, int y);

// How a reported position maps to the driver's 640x350 pixels.
struct PointerGeometry {
  bool pixelReports = false;  // the terminal reports pixels (SGR pixel mode)
  int cellWidth = 0;          // then: the terminal's pixels per cell
  int cellHeight = 0;
};

// The driver's state after one report: buttons pressed, released or held while moving,
// and the position clamped to the surface. A wheel turn changes nothing.
PointerState ApplyMouseReport(const PointerState& state, const MouseReport& report,
                              const PointerGeometry& geometry);

}  // namespace plx::terminal
