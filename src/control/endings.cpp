#include <string>

#include "control/control.h"
#include "interaction/mouse.h"
#include "screen/console_screen.h"
#include "screen/console_system.h"
#include "store/program_values.h"

namespace plx {

namespace {

// Both endings leave the form for the text screen in its own colours, cleared.
void BackToTextScreen() {
  LeaveGraphicsMode();
  SetColours(7, 0);
  ClearScreen();
}

}  // namespace

void NormalEnd() {
  Pause(1);
  BackToTextScreen();
  ChangeDirectory(savedDirectory);
  EndProgram(kExitSaved);
}

void FatalEnd(const Int16& code) {
  BackToTextScreen();
  WriteText("Unrecoverable error : ");
  // The number as it is printed: a blank in the sign place (or the minus), the digits, a blank.
  const int value = code;
  WriteText((value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " ", true);
  Pause(3);
  if (mouseMode == 1) {
    MouseFunction(kHidePointer);
  }
  ClearScreen();
  // The screen message carries only the number. Handing the failure on to the frame ends the
  // program with status 1: it restores the screen first and only then prints the report on
  // standard error, with what the raise said about the cause.
  Raise(value, raisedDetail);
}

}  // namespace plx
