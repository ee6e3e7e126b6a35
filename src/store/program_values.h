// The program-wide values: the table and the four numbers every subsystem shares, and
// the directory to return to. Each subsystem keeps its other values itself.
#pragma once

#include <string>

#include "store/parameter_set.h"

namespace plx {

extern ParameterSetTable parameterSetTable;
extern Int16 setCount;     // used entries, 0..100
extern Int16 currentSet;   // the entry on the form, 1..100
extern Int16 configFound;  // 1 when plx.cfg was opened at start-up
extern Int16 mouseMode;    // 1 mouse operation, 0 keyboard

extern std::string savedDirectory;  // current at start-up; NormalEnd returns to it

// Everything above as at program start.
void ResetProgramValues();

}  // namespace plx
