// Turning what the terminal sends into what the editor reads: keys into ReadKey
// characters, and xterm mouse reports into the driver's button state and position, for
// the input queue (platform/console/input_queue.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/console/input_queue.h"

namespace plx::terminal {

// Key codes this display binds to the prefixes of reports, past ncurses' own codes.
inline constexpr int kSgrMouseKey = 0x7000;       // ESC [ <   an SGR mouse report follows
inline constexpr int kX10MouseKey = 0x7001;       // ESC [ M   three bytes of a legacy report follow
inline constexpr int kTerminalReplyKey = 0x7002;  // ESC [ ?   a terminal's reply, never a key
inline constexpr int kPasteStartKey = 0x7003;     // ESC [ 200 ~   bracketed paste begins
inline constexpr int kPasteEndKey = 0x7004;       // ESC [ 201 ~   and ends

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

// Inputs of wget_wch to ReadKey characters, one per key pressed. An ESC that something
// follows at once (ncurses returns ESC alone only after its escape delay) starts an Alt
// combination or a sequence ncurses does not know: the whole of it is one extended key,
// as on the PC. Inside a bracketed paste only text counts, and a line break or TAB ends
// the edit it goes into: the rest of that paste is dropped, so that it goes into no other
// field.
class KeyDecoder {
 public:
  // One input; the characters it completes are appended to `keys`.
  void Take(bool isKeyCode, std::uint32_t value, std::vector<int>& keys);
  // Nothing more has come: an ESC still waiting is the Esc key, a sequence cut short one
  // extended key.
  void EndOfInput(std::vector<int>& keys);
  // Inside a sequence after ESC [ or ESC O: the rest is surely on its way.
  bool MidSequence() const { return state_ == State::kCsi || state_ == State::kSs3; }

 private:
  enum class State { kPlain, kEscape, kCsi, kSs3 };
  void Emit(int key, std::vector<int>& keys);

  State state_ = State::kPlain;
  bool inPaste_ = false;
  bool pasteEnded_ = false;  // a line break or TAB of this paste has ended the edit
};

}  // namespace plx::terminal
