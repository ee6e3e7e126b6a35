// The display in use, and the waits on it. Exactly one display at a time; the console
// services and the mouse driver reach it through CurrentDisplay.
#include "platform/console/display.h"

#include <unistd.h>

#include <utility>

#include "platform/console/failure.h"
#include "platform/console/hints.h"

namespace plx {

namespace {
std::unique_ptr<Display> displayInUse;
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

}  // namespace plx
