// Shared set-up for the interaction tests: one parameter set on the form, a loop run
// until it raises a command or the queued keys run out, and a readable set dump.
#pragma once

#include <sstream>
#include <string>

#include "interaction/loops.h"
#include "store/program_values.h"
#include "support/test_console.h"

namespace plx::test {

enum class Schedule { None, Day, Interval, Both };

// A fresh start with one zeroed set made current, its schedule flags as asked.
inline ParameterSet& StartWithOneSet(Schedule schedule) {
  ResetForTest();
  ResetTable(1);
  currentSet = 1;
  ParameterSet& set = parameterSetTable[1];
  set.daySchedule = schedule == Schedule::Day || schedule == Schedule::Both ? 1 : 0;
  set.intervalSchedule = schedule == Schedule::Interval || schedule == Schedule::Both ? 1 : 0;
  return set;
}

inline ParameterSet& CurrentSetRecord() {
  return parameterSetTable[currentSet];
}

// How a loop was left: the command it raised, or 0 when the queued keys ran out.
struct Ending {
  int command = 0;
  bool keysRanOut = false;
};

template <typename Loop>
Ending RunUntilLeft(Loop loop) {
  try {
    loop();
  } catch (const Raised& raised) {
    return {raised.code, false};
  } catch (const ProgramEnd&) {
    return {0, true};
  }
  return {};
}

inline Ending RunKeyboardWalk(LoopEntry entry) {
  return RunUntilLeft([entry] { KeyboardWalk(entry); });
}

inline Ending RunMouseLoop(LoopEntry entry) {
  return RunUntilLeft([entry] { MouseLoop(entry); });
}

inline std::string Quoted(const Text80& text) {
  std::string out;
  for (char c : text) {
    if (c == '\0')
      out += "\\0";
    else
      out += c;
  }
  // Trailing blanks are counted rather than shown, so that padding stays visible.
  std::size_t blanks = 0;
  while (!out.empty() && out.back() == ' ') {
    out.pop_back();
    ++blanks;
  }
  return "\"" + out + "\"" + (blanks > 0 ? " + " + std::to_string(blanks) + " blanks" : "");
}

// Every field, so that a comparison names exactly what differs.
inline std::string Describe(const ParameterSet& set) {
  std::ostringstream out;
  out << "daySchedule " << set.daySchedule << ", dayOn";
  for (int day = 1; day <= 7; ++day) out << ' ' << set.dayOn[day];
  out << ", lastDayRun " << set.lastDayRun << ", intervalSchedule " << set.intervalSchedule
      << ", intervalDays " << set.intervalDays << ", lastRun " << set.lastRunMonth << '/'
      << set.lastRunDay << '/' << set.lastRunYear;
  for (int line = 1; line <= 3; ++line)
    out << ", message" << line << ' ' << Quoted(set.message[line]);
  out << ", path " << Quoted(set.path);
  return out.str();
}

// The 80 characters a stored line should hold: the text, then blanks.
inline Text80 Padded(const std::string& text) {
  Text80 field;
  field.fill(' ');
  text.copy(field.data(), field.size());
  return field;
}

}  // namespace plx::test
