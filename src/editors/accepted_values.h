// What the field editors and the check boxes hand back, in one place: the editors take
// their bounds from here, and changes made without the form (--apply, --set) are held to
// the same values.
#pragma once

#include <string>

#include "platform/console/int16.h"
#include "screen/console_screen.h"

namespace plx {

inline constexpr int kHighestMonth = 12;
inline constexpr int kHighestDay = 31;
inline constexpr int kFirstYear = 1994;
inline constexpr int kLastYear = 9999;
// Three digits: the interval editor's third digit finishes it.
inline constexpr int kHighestInterval = 999;
inline constexpr int kHighestWeekday = 7;  // 1 Sunday ... 7 Saturday, 0 none

// A check box stores 0 or 1 (off or on).
constexpr bool BoxAccepts(const int& value) {
  return value == 0 || value == 1;
}
constexpr bool MonthAccepts(const int& value) {
  return value >= 1 && value <= kHighestMonth;
}
constexpr bool DayAccepts(const int& value) {
  return value >= 1 && value <= kHighestDay;
}
constexpr bool YearAccepts(const int& value) {
  return value >= kFirstYear && value <= kLastYear;
}
constexpr bool IntervalAccepts(const int& value) {
  return value >= 1 && value <= kHighestInterval;
}
constexpr bool WeekdayAccepts(const int& value) {
  return value >= 0 && value <= kHighestWeekday;
}

// Whether the line editor takes a key (a code-page-437 byte) into the text: every one but
// those that edit (BACKSPACE), end the edit (TAB, ENTER), an extended key, which has no
// character, and the line feed, which would end the line inside the record in plx.cfg.
constexpr bool LineTakes(const int& key) {
  return key != kExtendedKey && key != kBackspaceKey && key != kTabKey && key != kEnterKey &&
         key != kLineFeed;
}

// The weekday a three-letter name stands for as the weekday editor looks it up (the form's
// day names, case ignored), or 0 when it is none of the seven.
Int16 WeekdayOfName(const std::string& name);

}  // namespace plx
