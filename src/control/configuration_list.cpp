// --list: the parameter sets of plx.cfg without the form, as a table for people or as JSON
// for scripts. The sets are those the editor's reader loads.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "control/control.h"
#include "control/reports.h"
#include "platform/console/calendar.h"
#include "platform/console/code_page.h"
#include "platform/console/failure.h"
#include "screen/console_system.h"
#include "store/configuration.h"
#include "store/due_dates.h"
#include "store/program_values.h"

namespace plx {

namespace {

std::string WithoutTrailingBlanks(const Text80& field) {
  std::string text = TextOf(field);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// A text as the table shows it. The form shows NUL as a blank, and a text never edited is
// 80 of them: trailing ones go with the blanks, so such a text shows empty, not as 80 \x00.
std::string TableText(const Text80& field) {
  std::string text = TextOf(field);
  text.erase(text.find_last_not_of(std::string(" \0", 2)) + 1);
  return Cp437ToPrintableUtf8(text);
}

// "Mon Wed Fri, last run Wed", "every 7 days, last run 03-15-1994".
std::string ScheduleInWords(const ParameterSet& set) {
  if (set.daySchedule == 1) {
    std::string days;
    for (int day = 1; day <= 7; ++day) {
      if (set.dayOn[day] != 1) continue;
      if (!days.empty()) days += ' ';
      days += WeekdayName(day);
    }
    if (days.empty()) days = "no day chosen";
    return days +
           (set.lastDayRun == 0 ? ", never run" : ", last run " + WeekdayName(set.lastDayRun));
  }
  if (set.intervalSchedule == 1) {
    const int days = set.intervalDays;
    const std::string every = days == 1 ? "every day" : "every " + std::to_string(days) + " days";
    if (set.lastRunMonth == 0) return every + ", no last run date";
    return every + ", last run " + LastRunDateText(set);
  }
  return "no schedule (left out on Save)";
}

// Characters, not bytes: the UTF-8 of one code-page-437 character is up to three bytes.
std::size_t Width(const std::string& utf8) {
  std::size_t width = 0;
  for (char byte : utf8) {
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++width;
  }
  return width;
}

}  // namespace

namespace {

// The first `width` characters of a text, the last of them "…" when some were left out.
std::string CutTo(const std::string& utf8, const std::size_t& width) {
  if (Width(utf8) <= width) return utf8;
  std::string cut;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const bool starts = (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80;
    if (starts && ++kept == width) break;
    cut += utf8[i];
  }
  return cut + "\u2026";
}

// Narrows the columns until a line of the table fits `width`: the message first, then the
// path, then the schedule, none below its heading or 8 characters.
void FitColumns(std::array<std::size_t, 5>& widths, const std::array<std::string, 5>& headings,
                const std::size_t& width) {
  std::size_t total = widths[0];
  for (std::size_t c = 1; c < widths.size(); ++c) total += 2 + widths[c];
  for (const std::size_t c : {3, 4, 1}) {
    if (total <= width) return;
    const std::size_t least = std::max<std::size_t>(Width(headings[c]), 8);
    if (widths[c] <= least) continue;
    const std::size_t narrower = std::max(least, widths[c] - std::min(widths[c], total - width));
    total -= widths[c] - narrower;
    widths[c] = narrower;
  }
}

}  // namespace

void PrintSetTable(const std::vector<std::pair<int, ParameterSet>>& sets, const DayNumber& today,
                   const int& width) {
  const std::array<std::string, 5> headings = {"SET", "SCHEDULE", "NEXT DUE", "MESSAGE", "PATH"};
  std::vector<std::array<std::string, 5>> rows = {headings};
  for (const auto& [i, set] : sets) {
    rows.push_back({std::to_string(i), ScheduleInWords(set),
                    NextDueCell(NextDueOf(set, today), today), TableText(set.message[1]),
                    TableText(set.path)});
  }
  std::array<std::size_t, 5> widths{};
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], Width(row[c]));
  }
  if (width > 0) FitColumns(widths, headings, static_cast<std::size_t>(width));
  for (auto& row : rows) {
    for (std::size_t c = 1; c < row.size(); ++c) row[c] = CutTo(row[c], widths[c]);
    // The number to the right of its column, the texts to the left; two blanks between
    // columns and none at the end of a line.
    std::string line = std::string(widths[0] - Width(row[0]), ' ') + row[0];
    std::string pending;
    for (std::size_t c = 1; c < row.size(); ++c) {
      line += pending + "  " + row[c];
      pending = std::string(widths[c] - Width(row[c]), ' ');
    }
    line.erase(line.find_last_not_of(' ') + 1);  // empty last columns
    std::printf("%s\n", line.c_str());
  }
}

int TableWidth(const std::string& form) {
  return form == "wide" ? 0 : OutputColumns();
}

namespace {

// A JSON string of a code-page-437 text: each byte as the UTF-8 of its character.
std::string JsonText(const std::string& cp437) {
  std::string out = "\"";
  for (char byte : cp437) {
    const char32_t c = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
    if (c == U'"' || c == U'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      // Only NUL is left below 32: code page 437 shows the other control bytes as symbols.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += Utf8(c);
    }
  }
  return out + "\"";
}

std::string JsonNumber(const Int16& value) {
  return std::to_string(static_cast<int>(value));
}

// "nextDue", "due" and "daysUntil"; without a date (never due, no schedule) the date and the
// count are null.
std::string JsonDue(const ParameterSet& set, const DayNumber& today) {
  const NextDue next = NextDueOf(set, today);
  const bool dated = next.due != Due::kNever && next.due != Due::kNone;
  return std::string("\"nextDue\": ") + (dated ? "\"" + DateText(next.date) + "\"" : "null") +
         ", \"due\": \"" + DueWord(next.due) +
         "\", \"daysUntil\": " + (dated ? std::to_string(next.date - today) : "null");
}

}  // namespace

void PrintSetJson(const std::vector<std::pair<int, ParameterSet>>& sets, const DayNumber& today) {
  std::string out = "[";
  for (const auto& [i, set] : sets) {
    std::string dayOn;
    for (int day = 1; day <= 7; ++day) dayOn += (day > 1 ? ", " : "") + JsonNumber(set.dayOn[day]);
    out += std::string(out.size() > 1 ? "," : "") + "\n  {\"set\": " + std::to_string(i) +
           ", \"schedule\": " + JsonText(ScheduleInWords(set)) + ",\n   " + JsonDue(set, today) +
           ",\n   \"daySchedule\": " + JsonNumber(set.daySchedule) + ", \"dayOn\": [" + dayOn +
           "], \"lastDayRun\": " + JsonNumber(set.lastDayRun) +
           ",\n   \"intervalSchedule\": " + JsonNumber(set.intervalSchedule) +
           ", \"intervalDays\": " + JsonNumber(set.intervalDays) +
           ", \"lastRunMonth\": " + JsonNumber(set.lastRunMonth) +
           ", \"lastRunDay\": " + JsonNumber(set.lastRunDay) +
           ", \"lastRunYear\": " + JsonNumber(set.lastRunYear) + ",\n   \"message\": [" +
           JsonText(WithoutTrailingBlanks(set.message[1])) + ", " +
           JsonText(WithoutTrailingBlanks(set.message[2])) + ", " +
           JsonText(WithoutTrailingBlanks(set.message[3])) +
           "],\n   \"path\": " + JsonText(WithoutTrailingBlanks(set.path)) + "}";
  }
  out += sets.empty() ? "]\n" : "\n]\n";
  std::fputs(out.c_str(), stdout);
}

void SayOnlyTheFirstHundred() {
  std::fputs("plx_cfg: more than 100 sets in the file; the first 100 are listed\n", stderr);
}

int ListConfiguration(const std::string& form) {
  try {
    ReadConfiguration(ConfigurationPath(), SayOnlyTheFirstHundred);
  } catch (const Raised& raised) {
    // A fresh install: no set yet, and the editor starts with an empty one.
    if (raised.code != kFileNotFound) throw;
    std::fprintf(stderr, "plx_cfg: no plx.cfg yet; the editor's first Save creates %s\n",
                 Escaped(ConfigurationPath()).c_str());
    setCount = 0;
  }
  std::vector<std::pair<int, ParameterSet>> sets;
  for (int i = 1; i <= setCount; ++i) sets.emplace_back(i, parameterSetTable[i]);
  if (form == "json") {
    PrintSetJson(sets, Today());
  } else {
    PrintSetTable(sets, Today(), TableWidth(form));
  }
  std::fflush(stdout);
  return kExitSaved;
}

}  // namespace plx
