// The month and day of the last-run date: two digits each, typed in place. The two
// fields differ only in how they begin and in the highest value they take.
#include "editors/accepted_values.h"
#include "editors/field_editors.h"
#include "editors/field_entry.h"
#include "screen/console_screen.h"

namespace plx {
namespace {

constexpr int kWidth = 2;

// How a field begins: what it shows and what its edit text holds at the start.
using StartRule = void (*)(const Int16& row, const Int16& column, const Int16& value,
                           std::string& text);

// The day keeps the value on screen and in the edit text, so TAB alone takes it.
void StartDay(const Int16& row, const Int16& column, const Int16& value, std::string& text) {
  MoveCursor(row, column);
  text.clear();
  const std::string digits = DecimalText(value);
  // A day of three or more characters can only come from a hand-edited file; starting
  // empty lets the user type a proper one instead of being stuck with it.
  if (value == 0 || digits.size() > kWidth) {
    if (value != 0) BlankField(row, column, kWidth);  // the odd value goes from the field
    ShowBar(row, column);
    return;
  }
  text = digits.size() < kWidth ? "0" + digits : digits;
  ShowFieldMark(row, column);
}

// The month is always typed again: the old one is wiped and the bar shown.
void StartMonth(const Int16& row, const Int16& column, const Int16& value, std::string& text) {
  text.clear();
  if (value != 0) BlankField(row, column, kWidth);
  ShowBar(row, column);
}

// One call's entry: where, the value, its highest, how it begins, and the digits so far.
struct TwoDigitEntry {
  const Int16& row;
  const Int16& column;
  Int16& value;
  const Int16& highest;
  StartRule start;
  std::string text;
};

void Begin(TwoDigitEntry& entry) {
  entry.start(entry.row, entry.column, entry.value, entry.text);
}

// An invalid entry: the field blanked, and it begins again.
void Reject(TwoDigitEntry& entry) {
  entry.text.clear();
  BlankField(entry.row, entry.column, kWidth);
  Begin(entry);
}

// TAB or ENTER; true when the value was accepted. Nothing typed: nothing happens.
bool Finish(TwoDigitEntry& entry) {
  std::string& text = entry.text;
  if (text.empty()) return false;
  BlankField(entry.row, entry.column, kWidth);
  const Int16 x = NumericValue(text);
  if (x >= 1 && x <= 9 && text.front() != '0') text = "0" + text;
  if (x >= 1 && x <= entry.highest) {
    entry.value = x;
    EraseFieldMark(entry.row, entry.column);
    MoveCursor(entry.row, entry.column);
    WriteText(text);
    return true;
  }
  Reject(entry);
  return false;
}

// A digit; true when it made an accepted value.
bool TypeDigit(TwoDigitEntry& entry, const Int16& key) {
  if (entry.text.size() != 1) {
    // Empty, or the loaded value, which is thrown away: a new entry starts.
    WriteWithBar(KeyText(key), entry.column + 1);
    entry.text = KeyText(key);
    return false;
  }
  // Second digit, over the bar: it decides at once.
  WriteText(KeyText(key));
  entry.text += KeyText(key);
  const Int16 x = NumericValue(entry.text);
  if (x >= 1 && x <= entry.highest) {
    entry.value = x;
    return true;
  }
  Reject(entry);
  return false;
}

void EditTwoDigits(const Int16& row, const Int16& column, Int16& value, const Int16& highest,
                   StartRule start) {
  TwoDigitEntry entry{row, column, value, highest, start, {}};
  Begin(entry);
  ReadDigitEntry(entry, IsFinishKey, Finish, TypeDigit);
}

}  // namespace

void EditDay(const Int16& row, const Int16& column, Int16& value) {
  EditTwoDigits(row, column, value, kHighestDay, StartDay);
}

void EditMonth(const Int16& row, const Int16& column, Int16& value) {
  EditTwoDigits(row, column, value, kHighestMonth, StartMonth);
}

}  // namespace plx
