// The console's own vocabulary below the screen: the keys as a one-key read returns them,
// the register block of a software interrupt, and the mouse driver's interrupt, function
// numbers and button bits. The console services hand them on to the system; the displays
// and the mouse driver speak them directly.
#pragma once

#include "platform/console/int16.h"

namespace plx {

// Keys as ReadKey returns them.
inline constexpr int kExtendedKey = 0;  // arrows, function keys, Home, End, ...: scan code lost
inline constexpr int kBackspaceKey = 8;
inline constexpr int kTabKey = 9;
inline constexpr int kLineFeed = 10;  // never part of a line: it ends one in plx.cfg
inline constexpr int kEnterKey = 13;
inline constexpr int kEscapeKey = 27;
inline constexpr int kSpaceKey = 32;

// A key in the input queue is the PC keyboard buffer's word: the scan code in the high byte,
// the character in the low byte, which is all ReadKey gives. Only F1 is told apart (the
// console shows the keyboard walk's keys on it); every other extended key is 0 alone.
inline constexpr int kF1Key = 0x3B00;
inline constexpr int CharacterOfKey(int queued) {
  return queued & 0xFF;
}

// The registers a software interrupt reads and writes; 33h reaches the mouse driver.
struct RegisterBlock {
  Int16 ax, bx, cx, dx, bp, si, di, flags;
};

// The mouse driver: its interrupt and the functions (AX) the editor uses.
inline constexpr int kMouseInterrupt = 0x33;
inline constexpr int kResetMouse = 0;   // AX -1 and BX the buttons when there is a mouse
inline constexpr int kShowPointer = 1;  // the visibility counter up, shown at 0
inline constexpr int kHidePointer = 2;  // and down
inline constexpr int kPollMouse = 3;    // BX the buttons, CX x, DX y
inline constexpr int kTextCursor = 10;  // the text cursor's masks

// The buttons as function 3 reports them in BX.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;
inline constexpr int kAllButtons = kLeftButton | kRightButton | kMiddleButton;
inline constexpr int kButtonCount = 3;  // what function 0 reports in BX

}  // namespace plx
