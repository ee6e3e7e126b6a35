// Application control: start-up, the two endings, the timed pause, the program's
// directory, and the one command handler.
#pragma once

#include <string>

#include "control/command_codes.h"
#include "platform/int16.h"

namespace plx {

void Pause(const float& seconds);
std::string ProgramDirectory();
// The plx.cfg this run edits, with the program's directory before it; the name alone when
// that directory cannot be told.
std::string ConfigurationPath();
[[noreturn]] void SetUpScreen();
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

// What the raise in the handler's hands said; FatalEnd hands it on with the code.
extern std::string raisedDetail;

}  // namespace plx
