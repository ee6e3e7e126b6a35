// The year of the last-run date: four digits, 1994 to 9999, typed in place. Only TAB
// finishes; the fourth digit decides at once.
#include "editors/field_editors.h"
#include "editors/field_entry.h"
#include "screen/console_services.h"

namespace plx {
namespace {

constexpr int kWidth = 4;
constexpr int kFirstYear = 1994;
constexpr int kLastYear = 9999;

bool InRange(const Int16& year) {
  return year >= kFirstYear && year <= kLastYear;
}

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

}  // namespace

void EditYear(const Int16& row, const Int16& column, Int16& value) {
  std::string text;
  StartYear(row, column, value, text);
  const auto reject = [&] {
    text.clear();
    BlankField(row, column, kWidth);
    StartYear(row, column, value, text);
  };
  for (;;) {
    const Int16 key = ReadKey();
    if (key == kTabKey) {
      // Only the loaded year can be finished; typed digits end on the fourth.
      if (text.size() != kWidth) continue;
      const Int16 x = NumericValue(text);
      if (InRange(x)) {
        value = x;
        EraseFieldMark(row, column);
        return;
      }
      reject();
    } else if (IsDigitKey(key)) {
      switch (text.size()) {
        case 0:
        case kWidth:  // the loaded year is thrown away: a new entry starts
          WriteWithBar(KeyText(key), column + 1);
          text = KeyText(key);
          break;
        case 1:
        case 2:
          WriteWithBar(KeyText(key), column + static_cast<int>(text.size()) + 1);
          text += KeyText(key);
          break;
        case kWidth - 1: {
          WriteText(KeyText(key));
          text += KeyText(key);
          const Int16 x = NumericValue(text);
          if (InRange(x)) {
            value = x;
            return;
          }
          reject();
          break;
        }
        default:
          break;
      }
    } else if (IsEraseKey(key)) {
      EraseLastCharacter(row, column, text);
    }
  }
}

}  // namespace plx
