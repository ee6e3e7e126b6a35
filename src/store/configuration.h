// Reading plx.cfg at start-up and writing it on Save.
#pragma once

#include <array>
#include <string>

#include "platform/console/int16.h"
#include "store/parameter_set.h"

namespace plx {

inline constexpr const char* kConfigurationFile = "plx.cfg";

void LoadConfiguration();
// Writes plx.cfg and ends the program; a Save that fails with the edits kept in a rescue
// file ends it too. It returns only when the edits could be kept nowhere, with the reason
// shown over the form's last row, so that the user can make room and save again.
void SaveConfiguration();
// The writing under SaveConfiguration, for the runs that save without the form (--apply):
// every set with a schedule to `name` through the console's one text file, which puts the
// new file in place whole or keeps the lines in a rescue file and raises (kEditsNotKept
// when no place took them).
void WriteConfiguration(const std::string& name);

// The reader under LoadConfiguration, also for the reports on a file (--check, --list):
// opens `name`, loads its records into the table (setCount of them, 0 for a file without
// records) and calls `tooMany`, when not null, on the 101st record, which is dropped with
// the rest of the file. Raises as LoadConfiguration does, naming `name`.
void ReadConfiguration(const std::string& name, void (*tooMany)());

// Whether Save writes the set at all: only a set with a schedule.
bool WrittenBySave(const ParameterSet& set);
// The five lines Save writes for a set with a schedule, without their line ends: the
// schedule line, the three message lines and the path, blanks trimmed.
std::array<std::string, 5> RecordLines(const ParameterSet& set);
// The set the reader makes of a record's five lines: RecordLines read back is the set as
// the file keeps it.
ParameterSet SetFromRecord(const std::array<std::string, 5>& lines);
// The last-run date of an interval line as Save writes it: mm-dd-yyyy, today's for a set
// that has none yet.
std::string LastRunDateText(const ParameterSet& set);

// The number conversion of the reader: blanks skipped, an optional sign, digits, an
// optional fraction rounded to the nearest whole number; no number gives 0.
Int16 ConvertNumber(const std::string& piece);

}  // namespace plx
