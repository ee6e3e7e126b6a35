/*
 * Clears the text screen, enters graphics mode and draws the form with set 1 current, then hands
 * control for good to the mouse loop or the keyboard walk.
 */
#include <string>

#include "control/control.h"
#include "interaction/loops.h"
#include "interaction/mouse.h"
#include "screen/console_screen.h"
#include "screen/form.h"
#include "screen/form_layout.h"
#include "store/program_values.h"

namespace plx {

namespace {

// The software text cursor's screen and cursor masks.
constexpr int kScreenMask = 0x7000;
constexpr int kCursorMask = 0x0F04;

}  // namespace

void SetUpScreen() {
  ClearScreen();
  EnterGraphicsMode();
  SetColours(kFormForeground, kFormBackground);
  DrawForm(kFormBackground, kBoxHeight);
  currentSet = 1;
  MoveCursor(kSetNumberPlace.row, kSetNumberPlace.column);
  WriteText(DecimalText(currentSet));
  ShowSetPosition(currentSet, setCount);
  if (configFound == 1) ShowParameterSet();
  if (mouseMode == 1) {
    MouseFunction(kResetMouse);
    MouseFunction(kShowPointer);
    MouseFunction(kTextCursor, 0, kScreenMask, kCursorMask);
    MouseLoop(LoopEntry::Start);
  }
  // This call must not return: the function is declared [[noreturn]], so running off its end would
  // be undefined behaviour.
  KeyboardWalk(LoopEntry::Start);
}

}  // namespace plx
