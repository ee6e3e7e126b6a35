// The program-wide values, all in one place so that a test can put them back.
#pragma once

#include <array>
#include <string>

#include "screen/console_services.h"
#include "store/parameter_set.h"

namespace plx {

extern ParameterSetTable parameterSetTable;
extern Int16 setCount;     // used entries, 0..100
extern Int16 currentSet;   // the entry on the form, 1..100
extern Int16 configFound;  // 1 when plx.cfg was opened at start-up
extern Int16 mouseMode;    // 1 mouse operation, 0 keyboard

extern std::string savedDirectory;           // current at start-up; NormalEnd returns to it
extern std::array<std::string, 8> dayNames;  // [1] "Sun" ... [7] "Sat", refilled by DrawForm
extern RegisterBlock registerBlock;          // shared by DetectMouse and MouseCall
extern bool handlerBusy;
// The mouse loop's poll words, kept from one poll to the next (the driver ignores what goes in).
extern Int16 pollFunction;
extern Int16 pollButtons;
extern Int16 pollX;
extern Int16 pollY;               // the command handler is at work
extern std::string raisedDetail;  // what the raise in the handler's hands said

// Everything above as at program start.
void ResetProgramValues();

}  // namespace plx
