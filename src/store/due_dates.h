// When a parameter set is next due, by the schedule's plain reading: what its fields say,
// counted on the calendar from today. The scheduler that reads plx.cfg is not ours, so this
// is the reading a person makes of the form, for the reports and the status line.
//
// - Interval schedule: the last run date plus the interval in days. An interval of 0 or less:
//   never due. A last run that is not a real date (month, day or year 0, 02-30, ...): never
//   run, due now. A next date before today: overdue since that date.
// - Day-of-week schedule: the first date from today on whose weekday is chosen; when that is
//   today and the last run's weekday is today's, the next chosen weekday after today. No
//   weekday chosen: never due.
// - Neither schedule: none (Save leaves the set out).
//
// Day numbers are the calendar's (platform/console/calendar.h), 32 bits wide: a day count between
// two real dates can pass 32767, and nothing here is kept in the record or the file.
#pragma once

#include <string>

#include "platform/console/calendar.h"
#include "store/parameter_set.h"

namespace plx {

enum class Due { kToday, kFuture, kOverdue, kNeverRun, kNever, kNone };

struct NextDue {
  Due due = Due::kNone;
  // kToday, kFuture, kOverdue: the next due date; kNeverRun: today (due now).
  DayNumber date = 0;
  // kNever: why, as the texts say it ("no weekday chosen", "interval 0").
  std::string never;
};

// Today: CurrentDate (--date, else the machine's) as a day number.
DayNumber Today();

NextDue NextDueOf(const ParameterSet& set, const DayNumber& today);

// Whether the last run date of the set's interval fields is a real date.
bool LastRunIsRealDate(const ParameterSet& set);

// Whether the set is due on `day`, today or later, for a calendar of what is due: a
// day-of-week set on each chosen weekday (not today when it already ran today), an interval
// set on the first day it is due from today on (today when overdue or never run), and then
// every interval days.
bool DueOn(const ParameterSet& set, const NextDue& next, const DayNumber& day,
           const DayNumber& today);

// The cell of --list: "12-30-2026 (in 5 days)", "today", "overdue since 12-01-2026
// (24 days)", "now (never run)", "never (no weekday chosen)", "never (interval 0)",
// "no schedule".
std::string NextDueCell(const NextDue& next, const DayNumber& today);

// The set's due text for a line beside the form: "due Wed 12-30-2026 (in 5 days)",
// "due today", "overdue since Tue 12-01-2026 (21 days)", "due now (never run)",
// "never due (no weekday chosen)", "never due (interval 0)", "no schedule".
std::string DueText(const ParameterSet& set, const DayNumber& today);

// The word of --list=json and --agenda=json: today, future, overdue, never-run, never, none.
const char* DueWord(const Due& due);

// "Sun" ... "Sat" for 1 ... 7 (the form's names), "day N" for any other value.
std::string WeekdayName(const int& weekday);

}  // namespace plx
