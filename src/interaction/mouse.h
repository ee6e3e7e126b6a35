// The mouse driver interface: interrupt 33h through the shared register block.
#pragma once

#include "platform/console/console_codes.h"
#include "platform/console/int16.h"

namespace plx {

// The interrupt, the driver's function numbers and its button bits are the console's
// (platform/console/console_codes.h).

// Shared by DetectMouse and MouseCall; all zeros at program start.
extern RegisterBlock registerBlock;

Int16 DetectMouse();
void MouseCall(Int16& ax, Int16& bx, Int16& cx, Int16& dx);

// MouseCall for a function whose results nobody reads; the other registers 0 unless given.
void MouseFunction(const Int16& function, const Int16& bx = 0, const Int16& cx = 0,
                   const Int16& dx = 0);

}  // namespace plx
