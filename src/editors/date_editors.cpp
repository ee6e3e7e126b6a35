// The month and day of the last-run date: two digits each, typed in place. The two
// fields differ only in how they begin and in the highest value they take.
#include "editors/field_editors.h"
#include "editors/field_entry.h"
#include "screen/console_services.h"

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

void EditTwoDigits(const Int16& row, const Int16& column, Int16& value, const Int16& highest,
                   StartRule start) {
  std::string text;
  start(row, column, value, text);
  const auto reject = [&] {
    text.clear();
    BlankField(row, column, kWidth);
    start(row, column, value, text);
  };
  for (;;) {
    const Int16 key = ReadKey();
    if (IsFinishKey(key)) {
      if (text.empty()) continue;
      BlankField(row, column, kWidth);
      const Int16 x = NumericValue(text);
      if (x >= 1 && x <= 9 && text.front() != '0') text = "0" + text;
      if (x >= 1 && x <= highest) {
        value = x;
        EraseFieldMark(row, column);
        MoveCursor(row, column);
        WriteText(text);
        return;
      }
      reject();
    } else if (IsDigitKey(key)) {
      if (text.size() == 1) {
        // Second digit, over the bar: it decides at once.
        WriteText(KeyText(key));
        text += KeyText(key);
        const Int16 x = NumericValue(text);
        if (x >= 1 && x <= highest) {
          value = x;
          return;
        }
        reject();
      } else {
        // Empty, or the loaded value, which is thrown away: a new entry starts.
        WriteWithBar(KeyText(key), column + 1);
        text = KeyText(key);
      }
    } else if (IsEraseKey(key)) {
      EraseLastCharacter(row, column, text);
    }
  }
}

}  // namespace

void EditDay(const Int16& row, const Int16& column, Int16& value) {
  EditTwoDigits(row, column, value, 31, StartDay);
}

void EditMonth(const Int16& row, const Int16& column, Int16& value) {
  EditTwoDigits(row, column, value, 12, StartMonth);
}

}  // namespace plx
