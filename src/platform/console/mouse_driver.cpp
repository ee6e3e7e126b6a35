// The mouse driver behind interrupt 33h. It keeps what a driver keeps of its own (the
// visibility counter) and the rules of its input: one poll per press and per release,
// keys typed before a poll dropped, presses made while the pointer is hidden forgotten,
// and --no-mouse-driver. Buttons and position come from the input queue that the display
// in use fills, so the same driver, with the same rules, serves every display.
#include "platform/console/mouse_driver.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/console/display.h"
#include "platform/console/failure.h"
#include "platform/console/hints.h"
#include "platform/console/options.h"
#include "platform/console/screen_model.h"

namespace plx {

namespace {

// Shown while the counter is 0; a hide takes it below, a show brings it back up to 0 at most.
// A driver starts, and a reset leaves it, at -1: hidden.
int visibilityCounter = -1;

// The clock's readings when the last poll returned (ClockReadings).
std::uint64_t readingsAtLastPoll = 0;

void Tell(bool wasShown) {
  const bool shown = visibilityCounter == 0;
  if (shown == wasShown) return;
  CurrentDisplay().PointerVisibility(shown);
  if (shown) {
    // Shown again, after an editor or a toggle: presses and releases that came while it
    // was hidden, those already here included, are not replayed; the next poll reports
    // the buttons and the position as they are.
    GatherInput(Awaiting::kNothing, 0);
    Input().ForgetPointerChanges();
  }
}

}  // namespace

PointerState PollMouse() {
  Display& display = CurrentDisplay();
  InputQueue& input = Input();
  display.Present();
  // A caller that read the clock since its last poll times a wait of its own (a toggle's
  // pause, a command's repeat) and sleeps in it: the poll must not add a wait to that.
  const bool callerTimes = ClockReadings() != readingsAtLastPoll;
  if (!input.HasPointerChange()) {
    // Nothing can change until input comes, unless a button is held: its repeats need
    // the loop to come round.
    const int held = callerTimes ? 0 : kHeldPollWaitMs;
    GatherInput(Awaiting::kPointer, input.Latest().buttons != 0 ? held : kUntilInput);
  }
  readingsAtLastPoll = ClockReadings();
  bool dropped = false;
  const PointerState pointer = input.TakePointer(dropped);
  // The mouse loop ignores keys: they bring up what it takes instead, until a press.
  if (dropped && !input.HasKey()) KeysIgnored(display.PointerUncertain());
  MouseLoopPolls(pointer.buttons != 0);
  return pointer;
}

void MouseDriverInterrupt(RegisterBlock& block) {
  const bool wasShown = visibilityCounter == 0;
  switch (static_cast<int>(block.ax)) {
    case kResetMouse: {
      Display& display = CurrentDisplay();
      visibilityCounter = -1;
      display.PointerVisibility(false);
      // --no-mouse-driver: no driver answers, and the display is not even asked.
      if (!Options().noMouseDriver && display.PointerPresent()) {
        block.ax = -1;
        block.bx = kButtonCount;
      } else {
        block.ax = 0;
        block.bx = 0;
      }
      return;
    }
    case kShowPointer:
      if (visibilityCounter < 0) ++visibilityCounter;
      Tell(wasShown);
      return;
    case kHidePointer:
      --visibilityCounter;
      Tell(wasShown);
      return;
    case kPollMouse: {
      const PointerState pointer = PollMouse();
      block.bx = pointer.buttons & kAllButtons;
      block.cx = std::clamp(pointer.x, 0, kSurfaceWidth - 1);
      block.dx = std::clamp(pointer.y, 0, kSurfaceHeight - 1);
      return;
    }
    case kTextCursor:  // nothing here draws one
      return;
    default:
      Raise(kIllegalFunctionCall, "mouse driver function " +
                                      std::to_string(static_cast<int>(block.ax)) +
                                      " is not provided");
  }
}

bool MousePointerShown() {
  return visibilityCounter == 0;
}

void ResetMouseDriver() {
  visibilityCounter = -1;
  readingsAtLastPoll = ClockReadings();
}

}  // namespace plx
