/*
 * Turns a parameter set's schedule fields into a due state and date, and that into text. NextDueOf
 * picks the schedule and hands over to ByWeekday or ByInterval; the resulting NextDue goes on to
 * Wording, which serves both text forms, or to DueOn, which tests single days. The same today has
 * to be passed to each step, since only Today reads the current date.
 */
#include "store/due_dates.h"

#include <algorithm>

#include "screen/console_system.h"
#include "screen/form_layout.h"

namespace plx {

namespace {

NextDue On(const DayNumber& date, const DayNumber& today) {
  return {date == today ? Due::kToday : date > today ? Due::kFuture : Due::kOverdue, date, {}};
}

NextDue ByWeekday(const ParameterSet& set, const DayNumber& today) {
  const int todayWeekday = WeekdayOf(today);
  // Seven days on is today's weekday again: the next time when today's run is done.
  for (int ahead = 0; ahead <= 7; ++ahead) {
    // Weekdays run from 1 to 7, so the sum is taken from 0 and shifted back: from Saturday (7),
    // one day ahead gives (6 + 1) % 7 + 1 = 1, Sunday.
    const int weekday = (todayWeekday - 1 + ahead) % 7 + 1;
    if (set.dayOn[weekday] != 1) continue;
    if (ahead == 0 && set.lastDayRun == todayWeekday) continue;
    return On(today + ahead, today);
  }
  return {Due::kNever, 0, "no weekday chosen"};
}

NextDue ByInterval(const ParameterSet& set, const DayNumber& today) {
  // Tested before the last run date, so an interval of 0 is never due even when the set has never
  // run; DueOn relies on this when it divides by the interval.
  if (set.intervalDays <= 0) return {Due::kNever, 0, "interval " + DecimalText(set.intervalDays)};
  if (!LastRunIsRealDate(set)) return {Due::kNeverRun, today, {}};
  return On(DayNumberOf(set.lastRunMonth, set.lastRunDay, set.lastRunYear) + set.intervalDays,
            today);
}

std::string Days(const DayNumber& count) {
  return std::to_string(count) + (count == 1 ? " day" : " days");
}

// Both wordings from one place: the list's cell, and the status line's, which says "due"
// and gives the weekday.
std::string Wording(const NextDue& next, const DayNumber& today, const bool& status) {
  const std::string date =
      (status ? WeekdayName(WeekdayOf(next.date)) + " " : std::string()) + DateText(next.date);
  switch (next.due) {
    case Due::kToday:
      return status ? "due today" : "today";
    case Due::kFuture:
      return (status ? "due " : "") + date + " (in " + Days(next.date - today) + ")";
    case Due::kOverdue:
      return "overdue since " + date + " (" + Days(today - next.date) + ")";
    case Due::kNeverRun:
      return status ? "due now (never run)" : "now (never run)";
    case Due::kNever:
      return (status ? "never due (" : "never (") + next.never + ")";
    case Due::kNone:
      break;
  }
  return "no schedule";
}

}  // namespace

DayNumber Today() {
  DayNumber today = 0;
  const std::string date = CurrentDate();
  if (!ReadDateText(date, today)) Raise(kIllegalFunctionCall, "today's date " + date);
  return today;
}

bool LastRunIsRealDate(const ParameterSet& set) {
  return IsRealDate(set.lastRunMonth, set.lastRunDay, set.lastRunYear);
}

NextDue NextDueOf(const ParameterSet& set, const DayNumber& today) {
  // The schedule Save writes: the day-of-week one when both flags are somehow on.
  if (set.daySchedule == 1) return ByWeekday(set, today);
  if (set.intervalSchedule == 1) return ByInterval(set, today);
  return {};
}

// next must come from NextDueOf for the same set and today: its kNever and kNone states keep a
// zero interval away from the division below.
bool DueOn(const ParameterSet& set, const NextDue& next, const DayNumber& day,
           const DayNumber& today) {
  if (day < today) return false;
  if (set.daySchedule == 1) {
    // Read from the flags, as next holds just the first date. The last run rules out today alone;
    // the same weekday a week later still counts.
    return next.due != Due::kNever && set.dayOn[WeekdayOf(day)] == 1 &&
           !(day == today && set.lastDayRun == WeekdayOf(today));
  }
  if (next.due == Due::kNever || next.due == Due::kNone) return false;
  // Overdue or never run: due now, and the interval counts from today.
  const DayNumber first = std::max(next.date, today);
  // With today 1000 and an interval of 7, a set overdue since 990 is due on 1000, 1007 and 1014;
  // one next due on 1003 is due then and on 1010.
  return day >= first && (day - first) % set.intervalDays == 0;
}

std::string NextDueCell(const NextDue& next, const DayNumber& today) {
  return Wording(next, today, false);
}

std::string DueText(const ParameterSet& set, const DayNumber& today) {
  return Wording(NextDueOf(set, today), today, true);
}

const char* DueWord(const Due& due) {
  switch (due) {
    case Due::kToday:
      return "today";
    case Due::kFuture:
      return "future";
    case Due::kOverdue:
      return "overdue";
    case Due::kNeverRun:
      return "never-run";
    case Due::kNever:
      return "never";
    case Due::kNone:
      break;
  }
  return "none";
}

std::string WeekdayName(const int& weekday) {
  if (weekday >= 1 && weekday <= 7) return kDayNameTexts[static_cast<std::size_t>(weekday)];
  return "day " + std::to_string(weekday);
}

}  // namespace plx
