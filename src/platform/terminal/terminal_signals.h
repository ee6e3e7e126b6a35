// Signals while the terminal is ours. Requests (stop, suspend, resize) are only noted
// here and acted on by the display when it next waits for input; a crash, or a second
// request to stop while the first is still waiting, restores the terminal from inside
// the handler, with bytes prepared beforehand, and then ends the program.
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

// Readable while a signal waits to be taken.
int SignalWakeFd();

// The next signal that arrived (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGWINCH,
// SIGCONT), or 0 when none waits; with none there, no system call.
int TakeSignal();

// Puts the terminal back at once (async-signal-safe): the prepared bytes and the modes.
void EmergencyRestore();

}  // namespace plx::terminal
