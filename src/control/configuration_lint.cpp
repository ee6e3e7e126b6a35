// --lint: the schedules of a configuration file that cannot mean what their author wanted,
// by the schedule's plain reading (store/due_dates.h): a set that is never due, a last run
// after today or on no real date, an interval set that has missed more than one run, a last
// day run that is not one of the chosen days, and paths that are empty or given twice. Only
// the sets Save writes are looked at: the others leave the file on the next Save.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "control/control.h"
#include "platform/console/calendar.h"
#include "screen/form_layout.h"
#include "store/configuration.h"
#include "store/due_dates.h"
#include "store/program_values.h"

namespace plx {

namespace {

// A label of the form without its colon: "Last Date Run".
std::string Field(const LabelPlace& label) {
  std::string name = label.text;
  if (!name.empty() && name.back() == ':') name.pop_back();
  return name;
}

// The last run date as the fields hold it, whether or not it is a real date.
std::string FieldsDate(const ParameterSet& set) {
  char text[40];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", static_cast<int>(set.lastRunMonth),
                static_cast<int>(set.lastRunDay), static_cast<int>(set.lastRunYear));
  return text;
}

std::string Days(const int& count) {
  return std::to_string(count) + (count == 1 ? " day" : " days");
}

// The path as the form shows it and the scheduler would try it: without the blanks and NULs
// around it (a path never typed is 80 NULs).
std::string PathOf(const ParameterSet& set) {
  std::string path = TextOf(set.path);
  const std::string around(" \0", 2);
  const std::size_t first = path.find_first_not_of(around);
  if (first == std::string::npos) return {};
  return path.substr(first, path.find_last_not_of(around) - first + 1);
}

void ScheduleFindings(const ParameterSet& set, const DayNumber& today,
                      std::vector<std::string>& found) {
  const NextDue next = NextDueOf(set, today);
  if (set.daySchedule == 1) {
    if (next.due == Due::kNever) {
      found.push_back(Field(kDayScheduleLabel) + ": no weekday chosen, so it is never due");
      return;
    }
    const int last = set.lastDayRun;
    if (last != 0 && (last < 1 || last > 7 || set.dayOn[last] != 1)) {
      std::string days;
      for (int day = 1; day <= 7; ++day) {
        if (set.dayOn[day] == 1) days += (days.empty() ? "" : " ") + WeekdayName(day);
      }
      found.push_back(Field(kLastDayRunLabel) + ": " + WeekdayName(last) +
                      " is not one of its days (" + days + ")");
    }
    return;
  }
  if (next.due == Due::kNever) {
    found.push_back(Field(kIntervalLabel) + ": " + Days(set.intervalDays) + ", so it is never due");
  }
  const std::string date = Field(kLastDateRunLabel) + ": " + FieldsDate(set);
  if (!LastRunIsRealDate(set)) {
    found.push_back(date + " is not a real date, so it reads as never run" +
                    (set.lastRunMonth == 0 ? "; Save writes today's date there" : ""));
    return;
  }
  const DayNumber last = DayNumberOf(set.lastRunMonth, set.lastRunDay, set.lastRunYear);
  if (last > today) found.push_back(date + " is after today, " + DateText(today));
  // Overdue by more than its interval: a whole interval has passed since the due date
  // without a run, so at least one run was missed, not just today's.
  if (next.due == Due::kOverdue && today - next.date > set.intervalDays) {
    found.push_back(date + " and every " + Days(set.intervalDays) + ": overdue since " +
                    DateText(next.date) + " by " + Days(today - next.date) +
                    ", more than its interval");
  }
}

}  // namespace

int LintConfiguration(const std::string& file) {
  ReadConfiguration(file.empty() ? ConfigurationPath() : file, SayOnlyTheFirstHundred);
  const DayNumber today = Today();
  std::map<std::string, int> firstWithPath;
  std::string out;
  for (int i = 1; i <= setCount; ++i) {
    const ParameterSet& set = parameterSetTable[i];
    if (!WrittenBySave(set)) continue;
    std::vector<std::string> found;
    ScheduleFindings(set, today, found);
    const std::string path = PathOf(set);
    if (path.empty()) {
      found.push_back(Field(kPathLabel) + ": empty");
    } else if (const auto [first, added] = firstWithPath.try_emplace(path, i); !added) {
      found.push_back(Field(kPathLabel) + ": the same as set " + std::to_string(first->second));
    }
    for (const std::string& finding : found) {
      out += "set " + std::to_string(i) + ", " + finding + "\n";
    }
  }
  std::fputs(out.c_str(), stdout);
  std::fflush(stdout);
  return out.empty() ? kExitSaved : kExitFindings;
}

}  // namespace plx
