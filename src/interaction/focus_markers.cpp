/*
 * Brackets a cell with > and < or blanks both again, leaving the cell at column + 1 as it is.
 */
#include "interaction/check_boxes.h"
#include "screen/console_screen.h"
#include "screen/form_layout.h"

namespace plx {

void ShowFocus(const Int16& row, const Int16& column, const Int16& colour) {
  SetColours(kHighlight);
  MoveCursor(row, column);
  WriteText(">");
  MoveCursor(row, column + 2);
  WriteText("<");
  SetColours(colour);
}

// Writes in the colours in force.
void ClearFocus(const Int16& row, const Int16& column) {
  MoveCursor(row, column);
  WriteText(" ");
  MoveCursor(row, column + 2);
  WriteText(" ");
}

}  // namespace plx
