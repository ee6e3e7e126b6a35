// The mouse driver interface: interrupt 33h through the shared register block.
#pragma once

#include "platform/int16.h"

namespace plx {

inline constexpr int kMouseInterrupt = 0x33;

Int16 DetectMouse();
void MouseCall(Int16& ax, Int16& bx, Int16& cx, Int16& dx);

}  // namespace plx
