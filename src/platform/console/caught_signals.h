// The signals while a display is up, the same for every display. A handler only notes a
// signal, by a byte into a pipe the display's wait also watches; the display takes it
// when it next gathers input: Ctrl-C as the interrupt, SIGTERM, SIGHUP and SIGQUIT as a
// close with 128 + the signal, which the frame ends by the normal way out (a rescue file
// for the edits a Save would write). A second request to stop before the first is taken
// ends the program at once; one that whoever started us chose to ignore (nohup) stays
// ignored.
#pragma once

#include <initializer_list>

#include "platform/console/for_modules.h"

namespace plx {

// Catches SIGINT, SIGTERM, SIGHUP and SIGQUIT, and the display's own signals (`own`: only
// noted, for the display to act on). `restart`: calls a signal interrupts go on (SA_RESTART);
// without it a blocking call fails with EINTR. `atOnce`, when given, runs in the handler
// just before a second request ends the program (async-signal-safe: the terminal puts its
// modes back). Catching again first gives back what was caught before. The number of
// this catch, for its release.
PLX_FOR_MODULES int CatchSignals(std::initializer_list<int> own, bool restart,
                                 void (*atOnce)() = nullptr);
// Gives every signal back what it did before, when that catch is the one in force (a
// display that goes after the next one came leaves that one's alone).
PLX_FOR_MODULES void ReleaseSignals(int caught);

// Readable while a signal waits to be taken.
PLX_FOR_MODULES int SignalWakeFd();

// The next signal that came, or 0 when none waits; with none there, no system call.
PLX_FOR_MODULES int TakeSignal();

// What a request to stop means, into the input queue: SIGINT the interrupt (the console
// asks first when that would lose edits), the others a close with 128 + the signal.
// Whether `signal` was one of them.
PLX_FOR_MODULES bool PushStopRequest(int signal);

// Every signal that came, into the input queue, for a display with no signals of its own.
PLX_FOR_MODULES void TakeStopRequests();

// Whether a request to stop came that is not taken yet: for a call that may block outside
// the display's wait (an output file's FIFO waiting for its reader), which must not sleep
// on a request that came just before it.
PLX_FOR_MODULES bool StopRequested();

}  // namespace plx
