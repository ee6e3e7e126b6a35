// The mouse driver that interrupt 33h reaches: functions 0 (reset and status), 1 (show),
// 2 (hide), 3 (buttons and position), 10 (text cursor, accepted with no effect). It keeps
// the usual visibility counter and takes the pointer from the display in use.
#pragma once

#include "platform/console/console_codes.h"

namespace plx {

void MouseDriverInterrupt(RegisterBlock& block);  // raises for a function it does not know
bool MousePointerShown();                         // the visibility counter is 0
void ResetMouseDriver();                          // as at program start: hidden, no reset yet

}  // namespace plx
