#include <string>

#include "control/control.h"
#include "interaction/loops.h"
#include "interaction/mouse.h"
#include "screen/console_services.h"
#include "screen/form.h"
#include "screen/form_layout.h"
#include "store/program_values.h"

namespace plx {

namespace {

// Driver function 10: the software text cursor with its screen and cursor masks.
constexpr int kTextCursorFunction = 10;
constexpr int kScreenMask = 0x7000;
constexpr int kCursorMask = 0x0F04;

void MouseFunction(int function, int bx = 0, int cx = 0, int dx = 0) {
  Int16 ax = function, b = bx, c = cx, d = dx;
  MouseCall(ax, b, c, d);
}

}  // namespace

void SetUpScreen() {
  ClearScreen();
  EnterGraphicsMode();
  SetColours(kFormForeground, kFormBackground);
  DrawForm(kFormBackground, kBoxHeight);
  currentSet = 1;
  MoveCursor(kSetNumberPlace.row, kSetNumberPlace.column);
  WriteText(std::to_string(static_cast<int>(currentSet)));
  if (configFound == 1) ShowParameterSet();
  if (mouseMode == 1) {
    MouseFunction(0);
    MouseFunction(1);
    MouseFunction(kTextCursorFunction, 0, kScreenMask, kCursorMask);
    MouseLoop(LoopEntry::Start);
  }
  KeyboardWalk(LoopEntry::Start);
}

}  // namespace plx
