// Check boxes, focus markers and the command hotkeys.
#pragma once

#include "platform/console/int16.h"

namespace plx {

void ToggleByMouse(const Int16& row, const Int16& column, Int16& value,
                   const Int16& otherScheduleOn);
void ToggleByKey(const Int16& row, const Int16& column, Int16& value, const Int16& otherScheduleOn);
void ShowFocus(const Int16& row, const Int16& column, const Int16& colour);
void ClearFocus(const Int16& row, const Int16& column);

}  // namespace plx
