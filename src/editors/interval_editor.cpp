// The interval in days: one to three digits, typed left-aligned from the first cell and
// written right-aligned once finished. The third digit finishes at once.
#include "editors/field_editors.h"
#include "editors/field_entry.h"
#include "screen/console_screen.h"

namespace plx {
namespace {

constexpr int kWidth = 3;

// Start: the bar on an empty field for 0; otherwise the old interval stays on screen,
// marked, and a finish at once takes it.
void StartInterval(const Int16& row, const Int16& column, const Int16& value) {
  MoveCursor(row, column);
  if (value == 0)
    ShowBar(row, column);
  else
    ShowFieldMark(row, column);
}

// The digits end in the field's last cell. A number too long for the field is not written:
// a fourth digit would cover the box's edge and stay behind when the form is redrawn.
void WriteRightAligned(const Int16& row, const Int16& column, const std::string& text) {
  if (text.empty() || text.size() > kWidth) return;
  MoveCursor(row, column + kWidth - static_cast<int>(text.size()));
  WriteText(text);
}

// An invalid interval: the field blanked, and the entry begins again.
void Reject(DigitEntry& entry) {
  entry.text.clear();
  BlankField(entry.row, entry.column, kWidth);
  StartInterval(entry.row, entry.column, entry.value);
}

// TAB or ENTER; true when the interval was accepted.
bool Finish(DigitEntry& entry) {
  const Int16 x = NumericValue(entry.text);
  if (x > 0) {
    BlankField(entry.row, entry.column, kWidth);
    entry.text = DecimalText(x);  // leading zeros fall away
    WriteRightAligned(entry.row, entry.column, entry.text);
    entry.value = x;
    return true;
  }
  Reject(entry);
  return false;
}

// A digit; true when it was the third and made an interval other than 0.
bool TypeDigit(DigitEntry& entry, const Int16& key) {
  std::string& text = entry.text;
  // A digit at the first cell always starts a new number.
  if (CursorColumn() == entry.column && !text.empty()) text.clear();
  switch (text.size()) {
    case 0:
    case kWidth:
      WriteText(std::string(kWidth, ' '));
      MoveCursor(entry.column);
      WriteWithBar(KeyText(key), entry.column + 1);
      text = KeyText(key);
      return false;
    case 1:
      WriteWithBar(KeyText(key), entry.column + 2);
      text += KeyText(key);
      return false;
    case 2:
      // Third digit: not written where typed; the number is stored at once.
      text += KeyText(key);
      entry.value = NumericValue(text);
      text = DecimalText(entry.value);
      BlankField(entry.row, entry.column, kWidth);
      if (entry.value == 0) {
        text.clear();
        StartInterval(entry.row, entry.column, entry.value);
        return false;
      }
      WriteRightAligned(entry.row, entry.column, text);
      return true;
    default:
      return false;
  }
}

}  // namespace

void EditInterval(const Int16& row, const Int16& column, Int16& value) {
  DigitEntry entry{row, column, value, value > 0 ? DecimalText(value) : std::string()};
  StartInterval(row, column, value);
  ReadDigitEntry(entry, IsFinishKey, Finish, TypeDigit);
}

}  // namespace plx
