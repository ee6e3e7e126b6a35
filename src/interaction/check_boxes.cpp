#include "interaction/check_boxes.h"

#include <string>

#include "control/command_codes.h"
#include "control/control.h"
#include "interaction/mouse.h"
#include "platform/console/code_page.h"
#include "screen/console_screen.h"

namespace plx {
namespace {

// A box that is on always goes off; one that is off goes on only while the other
// schedule is off. Written in the colours in force.
void ApplyToggleRule(const Int16& row, const Int16& column, Int16& value,
                     const Int16& otherScheduleOn) {
  MoveCursor(row, column);
  if (value != 0) {
    WriteText(std::string(1, static_cast<char>(kBlank)));
    value = 0;
  } else if (otherScheduleOn == 0) {
    WriteText(std::string(1, static_cast<char>(kCheckMark)));
    value = 1;
  }
  MoveCursor(row, column);
}

}  // namespace

void ToggleByMouse(const Int16& row, const Int16& column, Int16& value,
                   const Int16& otherScheduleOn) {
  MouseFunction(kHidePointer);
  ApplyToggleRule(row, column, value, otherScheduleOn);
  MouseFunction(kShowPointer);
  // Also when nothing changed: a held button toggles once per wait. Pause takes single
  // precision.
  Pause(static_cast<float>(kHeldButtonPace));
}

void ToggleByKey(const Int16& row, const Int16& column, Int16& value,
                 const Int16& otherScheduleOn) {
  for (;;) {
    switch (LowerCaseLetter(ReadKey())) {
      case kTabKey:
        return;
      case kSpaceKey:
        ApplyToggleRule(row, column, value, otherScheduleOn);
        break;
      case 's':
        Raise(SaveCommand);
      case 'n':
        Raise(NextCommand);
      case 'b':
        Raise(BackCommand);
      case 'c':
        Raise(ClearCommand);
      default:
        break;  // ENTER, digits and the rest mean nothing on a check box
    }
  }
}

}  // namespace plx
