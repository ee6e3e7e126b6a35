// What the runs without the form (--check, --list, --apply) share among themselves.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/console/calendar.h"
#include "store/parameter_set.h"

namespace plx {

// One way in which a Save straight after loading would change the file.
struct SaveDifference {
  std::size_t line;  // in the file, from 1
  int set;           // the set whose record holds the line; 0: the file as a whole
  std::string text;  // as --check prints it after "line N: "
};

// For a table loaded from `name` just before: every difference between the file and what
// a Save would write, in the order of the file; none when Save would write the same bytes.
std::vector<SaveDifference> SaveDifferences(const std::string& name);

// The --list table, and the --list=json array, of these sets, each under the number given
// with it, with when each is next due from `today`. The table's lines fit `width` columns
// (the message cut with "…" first), or are as long as they need with 0.
void PrintSetTable(const std::vector<std::pair<int, ParameterSet>>& sets, const DayNumber& today,
                   const int& width);
// The width a table in `form` ("table", "wide") is printed in: the terminal's on a terminal,
// else (a pipe, a file, "wide") 0.
int TableWidth(const std::string& form);
void PrintSetJson(const std::vector<std::pair<int, ParameterSet>>& sets, const DayNumber& today);

}  // namespace plx
