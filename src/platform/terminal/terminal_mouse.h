// Where the terminal's pointer comes from, decided when the driver first asks, and gpm's
// events on the Linux console.
#pragma once

#include <sys/ioctl.h>

#include <functional>
#include <vector>

#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_input.h"

namespace plx::terminal {

struct MouseSource {
  bool present = false;       // the driver reports a mouse
  bool xtermReports = false;  // xterm's reports, switched on with the view (else gpm's)
  bool pixelReports = false;  // SGR reports in pixels (mode 1016)
  bool uncertain = false;     // no report has come yet and nothing said one would
};

// From what the terminal can do, not from its description alone: a terminal known to
// answer is asked whether it has the mouse modes, and one that says it has not goes to
// the keyboard walk as a missing driver does; the Linux console has a mouse only through
// gpm. Where nothing can be asked, terminfo's kmous decides, and the mouse stays uncertain
// until a report comes: the hint to keys the mouse loop ignores then says how to restart
// with /M, so nobody is stuck.
// On the Linux console `openCurses` opens the curses screen gpm's events come through.
MouseSource DecideMouse(const TerminalTraits& traits, int input, int output,
                        const std::function<bool()>& openCurses);

// The terminal's size in cells and, where it tells them, pixels (zeros when unknown).
winsize TerminalSize(int output);

// A gpm event (ncurses' KEY_MOUSE) as the xterm reports it stands for, given the buttons
// held now: a press or release for each button it names, else a move.
std::vector<MouseReport> GpmReports(int held);

}  // namespace plx::terminal
