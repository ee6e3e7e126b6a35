// The display in use, and the waits on it. Exactly one display at a time; the console
// services and the mouse driver reach it through CurrentDisplay.
#include "platform/console/display.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/console/failure.h"
#include "platform/console/hints.h"

namespace plx {

namespace {
std::unique_ptr<Display> displayInUse;
constexpr double kDay = 86400;
double lastReading = -1;  // none yet
std::uint64_t readings = 0;
}  // namespace

Display& CurrentDisplay() {
  // Only a fault of the program's frame gets here: every run starts a display first.
  if (!displayInUse) Raise(kDeviceIoError, "no display is in use");
  return *displayInUse;
}

void UseDisplay(std::unique_ptr<Display> display) {
  displayInUse = std::move(display);
  Input().Clear();
  ResetHints();
  lastReading = -1;
}

bool HaveDisplay() {
  return displayInUse != nullptr;
}

bool InTerminal() {
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

void GatherInput(Awaiting awaiting, int timeoutMs) {
  CurrentDisplay().Gather(awaiting, WaitWithNotices(timeoutMs));
  InputQueue& input = Input();
  if (const auto status = input.Closing()) throw ProgramEnd{*status};
  AskedToQuit(input.TakeInterrupts());
  NoticesAfterWait();
}

void AwaitInput(Awaiting awaiting, int timeoutMs) {
  // Whatever was drawn before the wait must be in front of the person who answers it.
  CurrentDisplay().Present();
  GatherInput(awaiting, timeoutMs);
}

int ReadQueuedKey() {
  CurrentDisplay().Present();
  InputQueue& input = Input();
  input.ReadingKeys(true);
  try {
    while (!input.HasKey()) AwaitInput(Awaiting::kKey, kUntilInput);
  } catch (...) {
    input.ReadingKeys(false);
    throw;
  }
  input.ReadingKeys(false);
  const int key = input.TakeKey();
  KeyTaken(key);
  return key;
}

double ReadClock() {
  lastReading = CurrentDisplay().SecondsSinceMidnight();
  ++readings;
  return lastReading;
}

std::uint64_t ClockReadings() {
  return readings;
}

void AwaitClock(double until) {
  // A caller that has not read the clock (none does) gets a reading of its own.
  if (lastReading < 0) ReadClock();
  AwaitInput(Awaiting::kTime, MillisecondsUntil(until, lastReading));
}

int MillisecondsUntil(double until, double now) {
  double left = std::fmod(until - now, kDay);
  if (left > kDay / 2) left -= kDay;
  if (left <= -kDay / 2) left += kDay;
  if (left <= 0) return 0;
  return static_cast<int>(std::ceil(left * 1000));
}

}  // namespace plx
