// In-place editors, one for each kind of field. Each takes the cell of the field's first
// character and the value by reference, and returns only with an accepted value in it.
#pragma once

#include <string>

#include "platform/console/int16.h"

namespace plx {

void EditDay(const Int16& row, const Int16& column, Int16& value);
void EditMonth(const Int16& row, const Int16& column, Int16& value);
void EditYear(const Int16& row, const Int16& column, Int16& value);
void EditInterval(const Int16& row, const Int16& column, Int16& value);
void EditWeekday(const Int16& row, const Int16& column, Int16& value);
void EditLine(const Int16& row, const Int16& startColumn, const Int16& eraseColour,
              std::string& text);

}  // namespace plx
