// What a Save and the next start make of a parameter set: the table that the saved file
// loads into, worked out from the record's meaning rather than from the writer's code.
// The fuzz target's own model; the round-trip tests check the same property with it.
#pragma once

#include <string>
#include <vector>

#include "store/parameter_set.h"

namespace plx::model {

inline std::string TrimmedText(const Text80& field) {
  const std::string text = TextOf(field);
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

inline bool HasSchedule(const ParameterSet& set) {
  return set.daySchedule == 1 || set.intervalSchedule == 1;
}

// Only the fields of the set's own schedule survive; a set without a date gets today's
// ("mm-dd-yyyy"); texts lose the blanks at both ends and are padded again.
inline ParameterSet KeptBySave(const ParameterSet& set, const std::string& today) {
  ParameterSet kept = ZeroedParameterSet();
  if (set.daySchedule == 1) {
    kept.daySchedule = 1;
    kept.dayOn = set.dayOn;
    kept.lastDayRun = set.lastDayRun;
  } else {
    kept.intervalSchedule = 1;
    kept.intervalDays = set.intervalDays;
    if (set.lastRunMonth == 0) {
      kept.lastRunMonth = std::stoi(today.substr(0, 2));
      kept.lastRunDay = std::stoi(today.substr(3, 2));
      kept.lastRunYear = std::stoi(today.substr(6, 4));
    } else {
      kept.lastRunMonth = set.lastRunMonth;
      kept.lastRunDay = set.lastRunDay;
      kept.lastRunYear = set.lastRunYear;
    }
  }
  for (int i = 1; i <= 3; ++i) StoreText(kept.message[i], TrimmedText(set.message[i]));
  StoreText(kept.path, TrimmedText(set.path));
  return kept;
}

// The sets with a schedule, in order, as they load after a Save; none gives the one zeroed
// set that a file without records starts with.
inline std::vector<ParameterSet> TableAfterSave(const std::vector<ParameterSet>& sets,
                                                const std::string& today) {
  std::vector<ParameterSet> kept;
  for (const ParameterSet& set : sets) {
    if (HasSchedule(set)) kept.push_back(KeptBySave(set, today));
  }
  if (kept.empty()) kept.push_back(ZeroedParameterSet());
  return kept;
}

// Every field of a set in one line, so that two tables compare with a readable difference.
inline std::string Describe(const ParameterSet& set) {
  const auto n = [](const Int16& value) { return std::to_string(static_cast<int>(value)); };
  std::string text = "day " + n(set.daySchedule) + " [";
  for (int day = 1; day <= 7; ++day) text += n(set.dayOn[day]);
  text += "] " + n(set.lastDayRun) + " interval " + n(set.intervalSchedule) + " " +
          n(set.intervalDays) + " " + n(set.lastRunMonth) + "-" + n(set.lastRunDay) + "-" +
          n(set.lastRunYear);
  for (int i = 1; i <= 3; ++i) text += " |" + TextOf(set.message[i]) + "|";
  return text + " |" + TextOf(set.path) + "|";
}

inline std::vector<std::string> Described(const std::vector<ParameterSet>& sets) {
  std::vector<std::string> lines;
  for (const ParameterSet& set : sets) lines.push_back(Describe(set));
  return lines;
}

}  // namespace plx::model
