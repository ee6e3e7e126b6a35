// The year of the last-run date: four digits, 1994 to 9999, typed in place. Only TAB
// finishes; the fourth digit decides at once.
#include "editors/accepted_values.h"
#include "editors/field_editors.h"
#include "editors/field_entry.h"
#include "screen/console_screen.h"

namespace plx {
namespace {

constexpr int kWidth = 4;

void StartYear(const Int16& row, const Int16& column, const Int16& value, std::string& text) {
  MoveCursor(row, column);
  text.clear();
  const std::string digits = DecimalText(value);
  // A year that is not four characters can only come from a hand-edited file: digits
  // would be appended to a short one and a long one could never be left. Start empty.
  if (value == 0 || digits.size() != kWidth) {
    if (value != 0) BlankField(row, column, kWidth);  // the odd value goes from the field
    ShowBar(row, column);
    return;
  }
  text = digits;
  ShowFieldMark(row, column);
}

// An invalid year: the field blanked, and the entry begins again.
void Reject(DigitEntry& entry) {
  entry.text.clear();
  BlankField(entry.row, entry.column, kWidth);
  StartYear(entry.row, entry.column, entry.value, entry.text);
}

// TAB; true when the year was accepted. Only the loaded year can be finished; typed digits
// end on the fourth.
bool Finish(DigitEntry& entry) {
  if (entry.text.size() != kWidth) return false;
  const Int16 x = NumericValue(entry.text);
  if (YearAccepts(x)) {
    entry.value = x;
    EraseFieldMark(entry.row, entry.column);
    return true;
  }
  Reject(entry);
  return false;
}

// A digit; true when it was the fourth and made a year in range.
bool TypeDigit(DigitEntry& entry, const Int16& key) {
  std::string& text = entry.text;
  switch (text.size()) {
    case 0:
    case kWidth:  // the loaded year is thrown away: a new entry starts
      WriteWithBar(KeyText(key), entry.column + 1);
      text = KeyText(key);
      return false;
    case 1:
    case 2:
      WriteWithBar(KeyText(key), entry.column + static_cast<int>(text.size()) + 1);
      text += KeyText(key);
      return false;
    case kWidth - 1: {
      WriteText(KeyText(key));
      text += KeyText(key);
      const Int16 x = NumericValue(text);
      if (YearAccepts(x)) {
        entry.value = x;
        return true;
      }
      Reject(entry);
      return false;
    }
    default:
      return false;
  }
}

bool IsTabKey(const Int16& key) {
  return key == kTabKey;
}

}  // namespace

void EditYear(const Int16& row, const Int16& column, Int16& value) {
  DigitEntry entry{row, column, value, {}};
  StartYear(row, column, value, entry.text);
  // Only TAB finishes a year.
  ReadDigitEntry(entry, IsTabKey, Finish, TypeDigit);
}

}  // namespace plx
