// The display in use. Exactly one at a time; the console services and the mouse driver
// reach it through CurrentDisplay.
#include "platform/console/display.h"

#include <utility>

#include "platform/console/failure.h"

namespace plx {

namespace {
std::unique_ptr<Display> displayInUse;
std::string (*editedFileOfProgram)() = nullptr;
}  // namespace

Display& CurrentDisplay() {
  // Only a fault of the program's frame gets here: every run starts a display first.
  if (!displayInUse) Raise(kDeviceIoError, "no display is in use");
  return *displayInUse;
}

void UseDisplay(std::unique_ptr<Display> display) {
  displayInUse = std::move(display);
}

bool HaveDisplay() {
  return displayInUse != nullptr;
}

void NameEditedFile(std::string (*editedFile)()) {
  editedFileOfProgram = editedFile;
}

std::string EditedFile() {
  return editedFileOfProgram != nullptr ? editedFileOfProgram() : std::string();
}

}  // namespace plx
