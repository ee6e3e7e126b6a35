// How both loops hand a field of the current set to its editor: the value copied out of
// the record, edited at the field's cell, and stored back when the editor returns.
#pragma once

#include "platform/console/int16.h"
#include "screen/form_layout.h"
#include "store/parameter_set.h"

namespace plx {

using NumberEditor = void (*)(const Int16& row, const Int16& column, Int16& value);

void EditNumber(NumberEditor editor, const FieldPlace& place, Int16& field);
void EditText(const FieldPlace& place, Text80& field);  // a message line or the path

}  // namespace plx
