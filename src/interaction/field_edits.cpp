/*
 * Runs each editor on a local copy, so an exception thrown out of the editor leaves the record's
 * field as it was.
 */
#include "interaction/field_edits.h"

#include <string>

#include "editors/field_editors.h"

namespace plx {

void EditNumber(NumberEditor editor, const FieldPlace& place, Int16& field) {
  Int16 value = field;
  editor(place.row, place.column, value);
  field = value;
}

void EditText(const FieldPlace& place, Text80& field) {
  std::string text = TextOf(field);
  EditLine(place.row, place.column, kFormBackground, text);
  StoreText(field, text);
}

}  // namespace plx
