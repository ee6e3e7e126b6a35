// Asking the terminal what it can do: mode requests (DECRQM) followed by a request for
// the device attributes, which every terminal that answers the first answers too, so
// that the wait ends as soon as the answers are in. Asked only of terminals known to
// answer (TerminalTraits); anywhere else nothing is sent.
#pragma once

#include <termios.h>

#include <map>
#include <string>
#include <vector>

namespace plx::terminal {

// A private mode's state as a terminal reports it.
enum class ModeState {
  kUnanswered,        // no report came
  kNotRecognised,     // 0
  kSet,               // 1
  kReset,             // 2
  kPermanentlySet,    // 3
  kPermanentlyReset,  // 4
};

// Whether the mode can be switched on.
bool ModeAvailable(ModeState state);

// The reports ESC [ ? mode ; state $ y found in what the terminal sent.
std::map<int, ModeState> ParseModeReports(const std::string& answer);

// The bytes that ask for each of `modes` and then for the device attributes.
std::string ModeRequests(const std::vector<int>& modes);

// Whether the device attributes (ESC [ ? ... c) have come, the last of the answers.
bool AttributesAnswered(const std::string& answer);

// Asks the terminal on `input` / `output` and waits for the answers until the device
// attributes come, `waitMs` at most; the terminal's modes are put back to `ownModes`
// afterwards.
std::map<int, ModeState> AskModes(int input, int output, const termios& ownModes,
                                  const std::vector<int>& modes, int waitMs);

}  // namespace plx::terminal
