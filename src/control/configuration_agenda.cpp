// --agenda: what is due on each day from today on, by the schedule's plain reading, and at
// the end the sets that never are. For people a line a day, for scripts JSON.
#include <cstdio>
#include <string>
#include <vector>

#include "control/control.h"
#include "platform/console/calendar.h"
#include "screen/console_system.h"
#include "store/configuration.h"
#include "store/due_dates.h"
#include "store/program_values.h"

namespace plx {

namespace {

struct AgendaDay {
  DayNumber date;
  std::vector<int> sets;
};

struct Agenda {
  std::vector<AgendaDay> days;
  std::vector<std::pair<int, std::string>> never;  // the set and why
};

Agenda AgendaOf(const DayNumber& today, const int& dayCount) {
  std::vector<NextDue> next;
  Agenda agenda;
  for (int i = 1; i <= setCount; ++i) {
    next.push_back(NextDueOf(parameterSetTable[i], today));
    const NextDue& due = next.back();
    if (due.due == Due::kNever) agenda.never.emplace_back(i, due.never);
    if (due.due == Due::kNone) agenda.never.emplace_back(i, NextDueCell(due, today));
  }
  for (DayNumber day = today; day < today + dayCount; ++day) {
    AgendaDay line{day, {}};
    for (int i = 1; i <= setCount; ++i) {
      if (DueOn(parameterSetTable[i], next[static_cast<std::size_t>(i - 1)], day, today)) {
        line.sets.push_back(i);
      }
    }
    agenda.days.push_back(line);
  }
  return agenda;
}

std::string Numbers(const std::vector<int>& sets, const char* between) {
  std::string text;
  for (int set : sets) text += (text.empty() ? "" : between) + std::to_string(set);
  return text;
}

// "Tue 12-22-2026  1 3", then "never due: 8 (no weekday chosen), 9 (interval 0)". On a
// terminal, today in bold and the days with nothing due dimmed.
std::string AgendaText(const Agenda& agenda, const DayNumber& today) {
  const bool styled = StyledOutput();
  std::string out;
  for (const AgendaDay& day : agenda.days) {
    std::string line = WeekdayName(WeekdayOf(day.date)) + " " + DateText(day.date);
    if (!day.sets.empty()) line += "  " + Numbers(day.sets, " ");
    if (styled && day.date == today) line = "\x1b[1m" + line + "\x1b[m";
    if (styled && day.date != today && day.sets.empty()) line = "\x1b[2m" + line + "\x1b[m";
    out += line + "\n";
  }
  if (!agenda.never.empty()) {
    out += "never due:";
    for (std::size_t k = 0; k < agenda.never.size(); ++k) {
      out += (k > 0 ? ", " : " ") + std::to_string(agenda.never[k].first) + " (" +
             agenda.never[k].second + ")";
    }
    out += "\n";
  }
  return out;
}

// The texts here are the calendar's and the rule's own, plain ASCII: no escaping needed.
std::string AgendaJson(const Agenda& agenda, const DayNumber& today) {
  std::string out = "{\"today\": \"" + DateText(today) + "\",\n \"days\": [";
  for (std::size_t k = 0; k < agenda.days.size(); ++k) {
    const AgendaDay& day = agenda.days[k];
    out += std::string(k > 0 ? "," : "") + "\n  {\"date\": \"" + DateText(day.date) +
           "\", \"weekday\": \"" + WeekdayName(WeekdayOf(day.date)) + "\", \"sets\": [" +
           Numbers(day.sets, ", ") + "]}";
  }
  out += "\n ],\n \"never\": [";
  for (std::size_t k = 0; k < agenda.never.size(); ++k) {
    out += std::string(k > 0 ? "," : "") +
           "\n  {\"set\": " + std::to_string(agenda.never[k].first) + ", \"reason\": \"" +
           agenda.never[k].second + "\"}";
  }
  out += agenda.never.empty() ? "]}\n" : "\n ]}\n";
  return out;
}

}  // namespace

int AgendaOfConfiguration(const Int16& days, const bool& json) {
  ReadConfiguration(ConfigurationPath(), SayOnlyTheFirstHundred);
  const DayNumber today = Today();
  const Agenda agenda = AgendaOf(today, days);
  std::fputs((json ? AgendaJson(agenda, today) : AgendaText(agenda, today)).c_str(), stdout);
  std::fflush(stdout);
  return kExitSaved;
}

}  // namespace plx
