// The weekday of the last run, typed as a three-letter day name and kept as its number:
// 1 Sunday to 7 Saturday, 0 none. The first letter shows in upper case, the others as
// typed; the look-up ignores case. There is no erasing: a wrong name is simply retyped.
#include <string>

#include "editors/accepted_values.h"
#include "editors/field_editors.h"
#include "editors/field_entry.h"
#include "interaction/check_boxes.h"
#include "screen/console_screen.h"
#include "screen/form_layout.h"

namespace plx {
namespace {

constexpr int kWidth = 3;

bool IsWeekday(const Int16& value) {
  return value != 0 && WeekdayAccepts(value);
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

// One call's entry: where, the value, and the name typed so far.
struct WeekdayEntry {
  const Int16& row;
  const Int16& column;
  Int16& value;
  std::string name;
};

// True when the name is one of the seven; otherwise the field is blanked and the entry
// starts again, and TAB will then hand back 0.
bool Accept(WeekdayEntry& entry) {
  const Int16 day = WeekdayOfName(entry.name);
  if (day != 0) {
    entry.value = day;
    return true;
  }
  entry.name.clear();
  BlankField(entry.row, entry.column, kWidth);
  StartWeekday(entry.row, entry.column, entry.value);
  return false;
}

// TAB; true when the editor is done.
bool Finish(WeekdayEntry& entry) {
  if (entry.name.empty()) {
    entry.value = 0;
    ClearFocus(entry.row, entry.column);  // blanks the first and third cells: the bar or mark goes
    return true;
  }
  if (CursorColumn() == entry.column && entry.value > 0) {
    if (IsWeekday(entry.value)) entry.name = DayName(entry.value);
    EraseFieldMark(entry.row, entry.column);
  }
  return entry.name.size() == kWidth && Accept(entry);
}

// A letter (key is the lower-cased one); true when it completed a day's name.
bool TypeLetter(WeekdayEntry& entry, const Int16& typed, const Int16& key) {
  std::string& name = entry.name;
  switch (name.size()) {
    case 0:
    case kWidth:  // a loaded name is thrown away: a new one starts
      WriteText(std::string(kWidth, ' '));
      MoveCursor(entry.column);
      WriteWithBar(KeyText(UpperCase(key)), entry.column + 1);
      name = KeyText(UpperCase(key));
      return false;
    case 1:
      WriteWithBar(KeyText(typed), entry.column + 2);
      name += KeyText(typed);
      return false;
    case 2:
      WriteText(KeyText(typed));
      name += KeyText(typed);
      return Accept(entry);
    default:
      return false;
  }
}

}  // namespace

// Both sides compared in lower case.
Int16 WeekdayOfName(const std::string& name) {
  const std::string lower = LowerCaseText(name);
  for (Int16 day = 1; day <= kHighestWeekday; ++day)
    if (lower == LowerCaseText(DayName(day))) return day;
  return 0;
}

void EditWeekday(const Int16& row, const Int16& column, Int16& value) {
  WeekdayEntry entry{row, column, value, IsWeekday(value) ? DayName(value) : ""};
  StartWeekday(row, column, value);
  for (;;) {
    const Int16 typed = ReadKey();
    const Int16 key = LowerCase(typed);
    if (key == kTabKey) {
      if (Finish(entry)) return;
    } else if (IsLetterKey(key)) {
      if (TypeLetter(entry, typed, key)) return;
    }
  }
}

}  // namespace plx
