// The mouse driver behind interrupt 33h. It keeps only what a driver keeps of its own (the
// visibility counter); buttons and position come from the display in use, so the same
// driver serves the terminal, the window and the headless script.
#include "platform/console/mouse_driver.h"

#include <algorithm>
#include <string>

#include "platform/console/display.h"
#include "platform/console/screen_model.h"

namespace plx {

namespace {

// Shown while the counter is 0; a hide takes it below, a show brings it back up to 0 at most.
// A driver starts, and a reset leaves it, at -1: hidden.
int visibilityCounter = -1;

void Tell(bool wasShown) {
  const bool shown = visibilityCounter == 0;
  if (shown != wasShown) CurrentDisplay().PointerVisibility(shown);
}

}  // namespace

void MouseDriverInterrupt(RegisterBlock& block) {
  const bool wasShown = visibilityCounter == 0;
  switch (static_cast<int>(block.ax)) {
    case kResetMouse: {
      Display& display = CurrentDisplay();
      visibilityCounter = -1;
      display.PointerVisibility(false);
      if (display.PointerPresent()) {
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
      const PointerState pointer = CurrentDisplay().PollPointer();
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
}

}  // namespace plx
