#include "interaction/mouse.h"

#include "screen/console_system.h"

namespace plx {

RegisterBlock registerBlock;

// The block still holds what the program started with (all zeros), so AX 0 asks the
// driver to reset and report whether it is there.
Int16 DetectMouse() {
  SoftwareInterrupt(kMouseInterrupt, registerBlock);
  return registerBlock.ax;
}

void MouseCall(Int16& ax, Int16& bx, Int16& cx, Int16& dx) {
  registerBlock.ax = ax;
  registerBlock.bx = bx;
  registerBlock.cx = cx;
  registerBlock.dx = dx;
  SoftwareInterrupt(kMouseInterrupt, registerBlock);
  ax = registerBlock.ax;
  bx = registerBlock.bx;
  cx = registerBlock.cx;
  dx = registerBlock.dx;
}

void MouseFunction(const Int16& function, const Int16& bx, const Int16& cx, const Int16& dx) {
  Int16 a = function, b = bx, c = cx, d = dx;
  MouseCall(a, b, c, d);
}

}  // namespace plx
