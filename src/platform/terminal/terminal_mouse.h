// Where the terminal's pointer comes from, decided when the driver first asks; gpm's
// events on the Linux console; and the hint to restart with /M where nothing could tell
// whether the terminal reports the mouse.
#pragma once

#include <sys/ioctl.h>

#include <chrono>
#include <functional>
#include <vector>

#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_input.h"

namespace plx::terminal {

struct MouseSource {
  bool present = false;       // the driver reports a mouse
  bool xtermReports = false;  // xterm's reports, switched on with the view (else gpm's)
  bool pixelReports = false;  // SGR reports in pixels (mode 1016)
  bool uncertain = false;     // no report has come yet and nothing said it would
};

// From what the terminal can do, not from its description alone: a terminal known to
// answer is asked whether it has the mouse modes, and one that says it has not goes to
// the keyboard walk as a missing driver does; the Linux console has a mouse only through
// gpm. Where nothing can be asked, terminfo's kmous decides, and keys left unread in the
// mouse loop bring up how to restart with /M (NoMouseHint), so nobody is stuck.
// On the Linux console `openCurses` opens the curses screen gpm's events come through.
MouseSource DecideMouse(const TerminalTraits& traits, int input, int output,
                        const std::function<bool()>& openCurses);

// The terminal's size in cells and, where it tells them, pixels (zeros when unknown).
winsize TerminalSize(int output);

// A gpm event (ncurses' KEY_MOUSE) as the xterm reports it stands for, given the buttons
// held now: a press or release for each button it names, else a move.
std::vector<MouseReport> GpmReports(int held);

// Keys that go on being pressed while the mouse loop polls, in a terminal that could not
// say whether it reports the mouse: after kUnreadKeyHint the hint to restart with /M.
class NoMouseHint {
 public:
  // Possible at all: the terminal's mouse is uncertain.
  void Possible(bool possible) { possible_ = possible; }
  // A poll dropped keys: whether the hint is to be shown from now on.
  bool KeysIgnored(std::chrono::steady_clock::time_point now);
  // A key was read: the keys of a series were not all ignored.
  void KeyRead() { ignoring_ = false; }
  // A mouse report came: the terminal does report, and whoever pressed keys has a mouse.
  // Whether the hint was shown (and must go).
  bool ReportCame();
  bool Shown() const { return shown_; }

 private:
  bool possible_ = false;
  bool shown_ = false;
  bool ignoring_ = false;  // since the pointer last moved
  std::chrono::steady_clock::time_point firstIgnoredAt_;
};

}  // namespace plx::terminal
