/*
 * Sorts keys into classes and does the drawing that in-place fields share. The bar is an ordinary
 * character on the screen with the cursor put back onto it, so the next typed character overwrites
 * it. WriteWithBar starts wherever the cursor stands, so the cursor must be in place before the
 * call.
 */
#include "editors/field_entry.h"

#include "platform/console/code_page.h"
#include "screen/console_screen.h"
#include "screen/form.h"
#include "screen/form_layout.h"

namespace plx {

bool IsDigitKey(const Int16& key) {
  return key >= '0' && key <= '9';
}

bool IsLetterKey(const Int16& key) {
  return key >= 'a' && key <= 'z';
}

bool IsFinishKey(const Int16& key) {
  return key == kTabKey || key == kEnterKey;
}

bool IsEraseKey(const Int16& key) {
  return key == kBackspaceKey || key == kExtendedKey;
}

Int16 LowerCase(const Int16& key) {
  return LowerCaseLetter(key);
}

Int16 UpperCase(const Int16& key) {
  return UpperCaseLetter(key);
}

std::string KeyText(const Int16& key) {
  return std::string(1, static_cast<char>(key));
}

Int16 NumericValue(const std::string& text) {
  const bool negative = !text.empty() && text.front() == '-';
  Int16 number = 0;
  // Each step moves the number up one decimal place: "42" goes 0, 4, 42. Characters are not
  // checked, so the text must hold digits only.
  for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i)
    number = number * 10 + (text[i] - '0');
  return negative ? Int16(-number) : number;
}

void ShowBar(const Int16& row, const Int16& column) {
  MoveCursor(row, column);
  WriteText(KeyText(kCursorBar));
  MoveCursor(row, column);
}

void WriteWithBar(const std::string& typed, const Int16& barColumn) {
  WriteText(typed + KeyText(kCursorBar));
  MoveCursor(barColumn);
}

void BlankField(const Int16& row, const Int16& column, const Int16& width) {
  MoveCursor(row, column);
  WriteText(std::string(static_cast<std::size_t>(width), ' '));
}

void EraseLastCharacter(const Int16& row, const Int16& column, std::string& text) {
  if (CursorColumn() <= column || text.empty()) return;
  text.pop_back();
  // The blank wipes the bar under the cursor, and the new bar then covers the removed character:
  // with "12" typed from column 10, it moves from 12 to 11.
  WriteText(" ");
  ShowBar(row, column + static_cast<int>(text.size()));
}

void ShowFieldMark(const Int16& row, const Int16& column) {
  DrawFieldMark(row, column, kHighlight);
}

void EraseFieldMark(const Int16& row, const Int16& column) {
  DrawFieldMark(row, column, kEraseMark);
}

}  // namespace plx
