// A display shows the screen model to a person (terminal, window) or to a script
// (headless), and is the source of the input: it pushes what comes into the one input
// queue (input_queue.h), and the console services and the mouse driver take it out by
// their rules, the same for every display. One small interface; the console services and
// the mouse driver are the only callers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/console/for_modules.h"
#include "platform/console/input_queue.h"

namespace plx {

// What the console is waiting for when it asks a display for input. Only a display that
// plays a script needs to know: a poll takes its mouse steps one at a time, a key read
// runs up to the next key.
enum class Awaiting {
  kKey,      // a key read
  kPointer,  // a poll of the mouse driver
  kTime,     // a step of a timed wait
  kNothing,  // only what has already come (the pointer shown again)
};

// A wait with no deadline: until something comes.
inline constexpr int kUntilInput = -1;

class Display {
 public:
  virtual ~Display() = default;

  // --- the source ---
  // Whether a pointing device is there (asked by driver function 0).
  virtual bool PointerPresent() = 0;
  // Pushes into Input() what has come; when nothing has, waits up to timeoutMs
  // (kUntilInput: as long as it takes; 0: not at all) for input, a resize or a signal,
  // and pushes that. One wait at most: the caller reads the clock and asks again.
  virtual void Gather(Awaiting awaiting, int timeoutMs) = 0;

  // --- the presenter ---
  // Shows the screen model now (a display may also do it on its own before it waits).
  virtual void Present() = 0;
  // The driver's visibility counter changed (shown while it is 0): a display that draws
  // the pointer itself draws it or not.
  virtual void PointerVisibility(bool shown) { (void)shown; }
  // Whether the display cannot tell if its pointing device reports at all (no report has
  // come, and nothing said one would): the hint to keys the mouse loop ignores then says
  // how to restart without the mouse.
  virtual bool PointerUncertain() { return false; }

  // Seconds since midnight, 0 <= t < 86400, and today as "mm-dd-yyyy" (the console
  // services take --date instead when it is given).
  virtual double SecondsSinceMidnight() = 0;
  virtual std::string CurrentDate() = 0;

  // The program ends with this status: put the terminal back, write the files of a
  // headless run, close the window. Called once, on every way out.
  virtual void Close(int status) = 0;
};

// The display in use; the console services and the driver reach it through here. A new
// display starts with an empty input queue.
Display& CurrentDisplay();
void UseDisplay(std::unique_ptr<Display> display);
bool HaveDisplay();

// Whether both standard streams are terminals: where the terminal display can serve.
PLX_FOR_MODULES bool InTerminal();

// --- the waits, the same for every display ---
// One wait for input (Display::Gather); a display closed meanwhile ends the program
// (ProgramEnd with its status). AwaitInput shows the screen first.
void GatherInput(Awaiting awaiting, int timeoutMs);
void AwaitInput(Awaiting awaiting, int timeoutMs);
// The next key, waiting as long as it takes.
int ReadQueuedKey();

// --- the clock of the timed waits ---
// The time of day from the display in use, remembered: the timed wait that follows a
// reading sleeps for what is left from it, so that the clock is read once a wake-up.
double ReadClock();
// Readings so far: the driver tells by it whether its caller times its own wait.
std::uint64_t ClockReadings();
// One step of a timed wait: until the clock reads `until` or input comes, whichever is
// first, in one wait (AwaitInput) for the time left after the last reading. `until` may
// lie past 86400 (after midnight), and a deadline behind the reading waits not at all.
void AwaitClock(double until);
// The milliseconds from `now` to `until` on the time-of-day clock, rounded up so that the
// wait ends at the deadline and not just before it; the nearer way round midnight, 0 when
// the deadline has passed.
int MillisecondsUntil(double until, double now);

// How long a poll waits while a button is held and its caller does not time its own wait
// (the mouse loop over a place where the press does nothing): the loop comes round that
// often, to act again if the press ever means something.
inline constexpr int kHeldPollWaitMs = 10;

}  // namespace plx
