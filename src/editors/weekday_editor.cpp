// The weekday of the last run, typed as a three-letter day name and kept as its number:
// 1 Sunday to 7 Saturday, 0 none. The first letter shows in upper case, the others as
// typed; the look-up ignores case. There is no erasing: a wrong name is simply retyped.
#include <string>

#include "editors/field_editors.h"
#include "editors/field_entry.h"
#include "interaction/check_boxes.h"
#include "screen/console_services.h"
#include "screen/form_layout.h"

namespace plx {
namespace {

constexpr int kWidth = 3;

bool IsWeekday(const Int16& value) {
  return value >= 1 && value <= 7;
}

void StartWeekday(const Int16& row, const Int16& column, const Int16& value) {
  MoveCursor(row, column);
  if (value == 0)
    ShowBar(row, column);
  else
    ShowFieldMark(row, column);
}

std::string LowerCaseText(const std::string& text) {
  std::string lower;
  for (const char c : text) lower += KeyText(LowerCase(static_cast<unsigned char>(c)));
  return lower;
}

// The form's name of a weekday, 1 to 7.
std::string DayName(const Int16& day) {
  return kDayNameTexts[static_cast<std::size_t>(day)];
}

// The day's number for a name, or 0 when it is none of the seven; both sides compared in
// lower case.
Int16 LookUp(const std::string& name) {
  const std::string lower = LowerCaseText(name);
  for (Int16 day = 1; day <= 7; ++day)
    if (lower == LowerCaseText(DayName(day))) return day;
  return 0;
}

}  // namespace

void EditWeekday(const Int16& row, const Int16& column, Int16& value) {
  std::string name = IsWeekday(value) ? DayName(value) : "";
  StartWeekday(row, column, value);
  // True when the name was one of the seven; otherwise the field is blanked and the
  // entry starts again, and TAB will then hand back 0.
  const auto lookUp = [&] {
    const Int16 day = LookUp(name);
    if (day != 0) {
      value = day;
      return true;
    }
    name.clear();
    BlankField(row, column, kWidth);
    StartWeekday(row, column, value);
    return false;
  };
  for (;;) {
    const Int16 typed = ReadKey();
    const Int16 key = LowerCase(typed);
    if (key == kTabKey) {
      if (name.empty()) {
        value = 0;
        ClearFocus(row, column);  // blanks the first and third cells: the bar or mark goes
        return;
      }
      if (CursorColumn() == column && value > 0) {
        if (IsWeekday(value)) name = DayName(value);
        EraseFieldMark(row, column);
      }
      if (name.size() == kWidth && lookUp()) return;
    } else if (IsLetterKey(key)) {
      switch (name.size()) {
        case 0:
        case kWidth:  // a loaded name is thrown away: a new one starts
          WriteText(std::string(kWidth, ' '));
          MoveCursor(column);
          WriteWithBar(KeyText(UpperCase(key)), column + 1);
          name = KeyText(UpperCase(key));
          break;
        case 1:
          WriteWithBar(KeyText(typed), column + 2);
          name += KeyText(typed);
          break;
        case 2:
          WriteText(KeyText(typed));
          name += KeyText(typed);
          if (lookUp()) return;
          break;
        default:
          break;
      }
    }
  }
}

}  // namespace plx
