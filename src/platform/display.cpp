/*
 * Owns the one display in use: UseDisplay destroys the one it replaces, and CurrentDisplay raises
 * kDeviceIoError while there is none.
 */
#include "platform/display.h"

#include <utility>

#include "platform/failure.h"

namespace plx {

namespace {
std::unique_ptr<Display> display;
}  // namespace

Display& CurrentDisplay() {
  if (!display) Raise(kDeviceIoError, "no display in use");
  return *display;
}

void UseDisplay(std::unique_ptr<Display> next) {
  display = std::move(next);
}

bool HaveDisplay() {
  return display != nullptr;
}

}  // namespace plx
