// The terminal's own part of the signals (the rest is the console's, caught_signals.h, the
// same for every display): Ctrl-Z, a resize and a continue are noted with the others and
// acted on by the display when it next waits for input; a crash, or a second request to
// stop while the first is still waiting, restores the terminal from inside the handler,
// with bytes prepared beforehand, and then ends the program.
#pragma once

#include <termios.h>

#include <string>

namespace plx::terminal {

// Catches the signals; ncurses then leaves them to us. The terminal's own modes and the
// file descriptor to write the restoring bytes to are kept for the emergency path.
void InstallSignalHandlers(int terminalFd, const termios& ownModes);
void RemoveSignalHandlers();

// The bytes that put the terminal back from where it is now (graphics view or text
// screen); the display updates them whenever that changes.
void SetEmergencyRestore(const std::string& bytes);

// Puts the terminal back at once (async-signal-safe): the prepared bytes and the modes.
void EmergencyRestore();

}  // namespace plx::terminal
