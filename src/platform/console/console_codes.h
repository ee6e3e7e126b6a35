// The console's own vocabulary below the screen: the keys as a one-key read returns them,
// and the register block of a software interrupt. The console services hand them on to
// the system; the displays and the mouse driver speak them directly.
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

// The registers a software interrupt reads and writes; 33h reaches the mouse driver.
struct RegisterBlock {
  Int16 ax, bx, cx, dx, bp, si, di, flags;
};

}  // namespace plx
