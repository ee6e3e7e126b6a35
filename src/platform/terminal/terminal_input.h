// Turning what the terminal sends into what the editor reads: keys into ReadKey
// characters, and xterm mouse reports into the driver's button state and position, for
// the input queue (platform/console/input_queue.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/input_queue.h"

namespace plx::terminal {

// The ReadKey character for a character the terminal sent (isKeyCode false), or for a key
// code of ncursesw's wget_wch (true; it reads the Linux console's keys only when gpm's
// events are taken), or nothing when the key means nothing to the editor.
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

// How long an ESC alone waits for what may follow it before it is the Esc key, and how
// long the rest of a sequence cut between two reads may take to come.
inline constexpr int kEscapeDelayMs = 25;
inline constexpr int kSequenceRestMs = 50;

// What the terminal sent, decoded, in the order it came: a key as ReadKey gives it, or a
// mouse report.
struct TerminalEvent {
  enum class Kind { kKey, kMouse };
  Kind kind = Kind::kKey;
  int key = 0;
  MouseReport report;
};

// The bytes the terminal sends, read in blocks of whatever has come, to keys and mouse
// reports. UTF-8 is decoded by the code page's one decoder; a character cut between two
// reads waits for its rest. An ESC that something follows at once (in the same read, or
// within kEscapeDelayMs) starts an Alt combination or a sequence: cursor, function and
// editing keys (ESC [ ... final, ESC O x, the Linux console's ESC [ [ x) are one extended
// key each, as on the PC, and so is any sequence nothing here knows; keypad Enter (ESC O M)
// is Enter. The reports: SGR mouse reports (ESC [ < ... M/m), legacy ones (ESC [ M and
// three bytes), a terminal's replies (ESC [ ? ...), dropped, and bracketed paste
// (ESC [ 200 ~ ... ESC [ 201 ~). Inside a paste only text counts, and a line break or TAB
// ends the edit it goes into: the rest of that paste is dropped, so that it goes into no
// other field.
class KeyDecoder {
 public:
  // What one read brought; the events it completes are appended to `events`.
  void Take(std::string_view bytes, std::vector<TerminalEvent>& events);
  // How long to wait for the rest of what came: 0 when it ended complete.
  int RestWaitMs() const;
  // Nothing more has come: an ESC still waiting is the Esc key, a key's sequence cut short
  // one extended key; a report or a character cut short is dropped.
  void EndOfInput(std::vector<TerminalEvent>& events);

 private:
  enum class State { kPlain, kEscape, kCsi, kSs3, kLinuxKey, kLegacyReport };
  void Character(char32_t c, std::vector<TerminalEvent>& events);
  void Escaped(char32_t c, std::vector<TerminalEvent>& events);
  void ControlSequence(char32_t c, std::vector<TerminalEvent>& events);
  void SequenceEnded(char final, std::vector<TerminalEvent>& events);
  bool IsReport() const;
  void Emit(int key, std::vector<TerminalEvent>& events);

  State state_ = State::kPlain;
  bool altEscape_ = false;  // an ESC came before the one that started this sequence
  std::string sequence_;    // after ESC [, or the legacy report's bytes
  std::string partial_;     // the first bytes of a character the last read cut short
  bool inPaste_ = false;
  bool pasteEnded_ = false;  // a line break or TAB of this paste has ended the edit
};

}  // namespace plx::terminal
