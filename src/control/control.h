// Application control: start-up, the two endings, the timed pause, the program's
// directory, and the one command handler.
#pragma once

#include <string>

#include "platform/int16.h"

namespace plx {

inline constexpr int SaveCommand = 255;
inline constexpr int NextCommand = 254;
inline constexpr int BackCommand = 253;
inline constexpr int ClearCommand = 252;

// The form's colours and box height.
inline constexpr int kFormForeground = 1;
inline constexpr int kFormBackground = 7;
inline constexpr int kBoxHeight = 16;

void Pause(const float& seconds);
std::string ProgramDirectory();
[[noreturn]] void SetUpScreen();
// On the start-up text screen, after its other messages: a line with a one-second pause
// when Save could not write plx.cfg, or no editor lock could be taken; nothing otherwise.
void WarnBeforeEditing();
[[noreturn]] void NormalEnd();
[[noreturn]] void FatalEnd(const Int16& code);
// Acts on a raised code: Save ends the program, Next, Back and Clear change the table and
// redraw the form, 53 (no plx.cfg) starts one empty set, any other code ends in FatalEnd.
// It returns only where the interaction goes on.
void CommandHandler(const Int16& code);

// Puts the command handler in force, then loads plx.cfg and sets up the screen under it.
// Every raise from there on reaches CommandHandler, which continues with SetUpScreen after
// 53 and at the loop's resume point after Next, Back and Clear. A raise during the
// handler's own work is not handed to it again: it leaves for the platform's report.
[[noreturn]] void StartUnderCommandHandler();

}  // namespace plx
