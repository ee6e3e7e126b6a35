// What the terminal is and can do: its terminfo strings without padding, its colour
// depth, and what is known of the emulator behind it (which queries it answers, how well
// it draws the thin block elements, whether it is the Linux console).
#pragma once

#include <functional>
#include <string>

#include "platform/terminal/cell_view.h"
#include "platform/terminal/terminal_colours.h"

namespace plx::terminal {

// A terminfo string capability with its padding removed; empty when the terminal has none.
std::string Capability(const char* name);
// A capability with one number filled in; empty when there is no capability.
std::string WithNumber(const std::string& capability, long number);
// `count` times a movement: the capability with a count where there is one, else `once`
// repeated.
std::string Repeated(const std::string& capability, const std::string& once, int count);
// Terminfo's padding ("$<5>") is for terminals that needed time; an emulator needs none,
// and written as it is it would show.
std::string WithoutPadding(const char* value);

// Characters need a UTF-8 locale to reach the terminal; the terminal is taken to be a
// UTF-8 one even where the environment names none.
void UseUtf8Characters();

// The environment as the terminal left it for us: a variable's value, or nothing.
using Environment = std::function<const char*(const char* name)>;
Environment ProcessEnvironment();

// The colour depth from terminfo's description (RGB flag, number of colours) and
// COLORTERM.
ColourMode ColoursOf(bool rgbFlag, int colours, const Environment& environment);
ColourMode TerminalColours();  // of the terminal ncurses describes

// What is known of the emulator from TERM and the variables it sets.
struct TerminalTraits {
  // It answers mode requests (DECRQM) and device attributes, so asking costs no wait and
  // leaves nothing behind; elsewhere nothing is asked.
  bool answersModeRequests = false;
  bool linuxConsole = false;  // the mouse, if any, comes from the gpm daemon
  // It keeps a stack of window titles (XTWINOPS 22 and 23), so that a title set while the
  // form shows can be taken back at the end: xterm, VTE terminals, kitty, foot, and tmux.
  // GNU screen has no such stack (its title sequence sets the window's hardstatus, which
  // nothing restores), nor have the Linux console, rxvt-unicode, st and mlterm.
  bool titleStack = false;
  EdgeStyle edges = EdgeStyle::kThinBlocks;
};
// `setsTitles`: terminfo says the terminal takes a title (its XT flag or a to-status-line
// string); tmux and the emulators named above are known to keep the stack.
TerminalTraits TraitsOf(const Environment& environment, bool setsTitles = true);

}  // namespace plx::terminal
