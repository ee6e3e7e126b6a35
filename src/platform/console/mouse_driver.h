// The mouse driver that interrupt 33h reaches: functions 0 (reset and status), 1 (show),
// 2 (hide), 3 (buttons and position), 10 (text cursor, accepted with no effect). It keeps
// the usual visibility counter and applies the input rules, the same for every display,
// to what the display in use pushes into the input queue.
#pragma once

#include "platform/console/console_codes.h"
#include "platform/console/input_queue.h"

namespace plx {

void MouseDriverInterrupt(RegisterBlock& block);  // raises for a function it does not know
bool MousePointerShown();                         // the visibility counter is 0
void ResetMouseDriver();                          // as at program start: hidden, no reset yet

// One poll, as function 3 makes it: the oldest press or release no poll has reported yet
// (each reaches a poll of its own, so a quick click is never lost), else the pointer as
// it is. The keys that came before what it reports are dropped, never kept for a later
// ReadKey: nothing reads the keyboard while the mouse loop polls. With nothing new it
// waits for input as long as it takes; while a button is held, kHeldPollWaitMs at most,
// so that the loop comes round to act on the held button again, and not at all when the
// caller read the clock since its last poll (it sleeps in its own timed wait, whose
// deadline is the repeat's pace).
PointerState PollMouse();

}  // namespace plx
