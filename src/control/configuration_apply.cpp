// --apply and --set: plx.cfg changed without the form, for scripts and for configuration
// management. Every value is held to what the form's editors and check boxes hand back,
// and the file is written by the editor's own Save: under the lock, only while it is still
// the file that was loaded, with its owner, group and mode, the edits kept in a rescue file
// when it cannot be written.
//
// Sets are named by their numbers before the changes, appended ones after the last, in the
// input, in the lines on standard output and on standard error alike.
#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "control/apply_entry.h"
#include "control/control.h"
#include "control/reports.h"
#include "editors/accepted_values.h"
#include "platform/console/code_page.h"
#include "platform/console/failure.h"
#include "platform/console/json_reader.h"
#include "screen/console_files.h"
#include "store/configuration.h"
#include "store/due_dates.h"
#include "store/program_values.h"

namespace plx {

namespace {

using namespace apply;

// Far above any table's JSON (100 sets of NUL texts written as \u0000 are some 200 KB).
constexpr std::size_t kLargestInput = 4 * 1024 * 1024;

// --- what holds for the whole table ---

// The check-box rule: one schedule a set at most. The box that was off is the one that
// could not have been switched on.
void CheckOneSchedule(const std::vector<Entry>& entries, Problems& problems) {
  for (const Entry& entry : entries) {
    if (entry.deleted || entry.set.daySchedule != 1 || entry.set.intervalSchedule != 1) continue;
    const bool intervalWasOn = entry.existed && entry.already.front().intervalSchedule == 1;
    problems.push_back(
        Where(entry, intervalWasOn ? "daySchedule" : "intervalSchedule") +
        (intervalWasOn ? ": 1 while intervalSchedule is 1" : ": 1 while daySchedule is 1") +
        "; a set has one schedule at most");
  }
}

void CheckRoom(const std::vector<Entry>& entries, Problems& problems) {
  int kept = 0;
  for (const Entry& entry : entries) {
    if (entry.deleted) continue;
    if (++kept > kMaximumSets) {
      problems.push_back(Where(entry, "") + ": plx.cfg holds at most 100 sets");
      return;
    }
  }
}

// --- what the changes do to the file ---

using Record = std::array<std::string, 5>;

std::optional<Record> Written(const ParameterSet& set) {
  if (!WrittenBySave(set)) return {};
  return RecordLines(set);
}

std::vector<std::string> Saved(const std::vector<Entry>& entries, const bool& before) {
  std::vector<std::string> lines;
  for (const Entry& entry : entries) {
    if (before ? !entry.existed : entry.deleted) continue;
    const std::optional<Record> record = Written(before ? entry.already.front() : entry.set);
    if (record) lines.insert(lines.end(), record->begin(), record->end());
  }
  return lines;
}

std::string Shown(const Text80& field) {
  std::string text = TextOf(field);
  text.erase(text.find_last_not_of(' ') + 1);
  return Cp437ToPrintableUtf8(text);
}

std::string ShownDays(const ParameterSet& set) {
  std::string days = "[";
  for (int day = 1; day <= 7; ++day) days += (day > 1 ? ", " : "") + DecimalText(set.dayOn[day]);
  return days + "]";
}

// Each field as the lines show it, in the order of --list=json.
std::vector<std::pair<std::string, std::string>> ShownFields(const ParameterSet& set) {
  std::vector<std::pair<std::string, std::string>> fields;
  for (const NumberField& field : NumberFields()) {
    fields.emplace_back(field.name, DecimalText(set.*field.member));
    if (field.member == &ParameterSet::daySchedule) fields.emplace_back("dayOn", ShownDays(set));
  }
  for (int line = 1; line <= 3; ++line) {
    fields.emplace_back("message" + std::to_string(line), Shown(set.message[line]));
  }
  fields.emplace_back("path", Shown(set.path));
  return fields;
}

// A set's lines: nothing when Save writes the same record for it (or none either way);
// else each field that changes in what the file keeps, "set 3 path: OLD -> NEW".
void ChangeLines(const Entry& entry, std::vector<std::string>& lines) {
  const std::optional<Record> before =
      entry.existed ? Written(entry.already.front()) : std::nullopt;
  const std::optional<Record> after = entry.deleted ? std::nullopt : Written(entry.set);
  if (before == after) return;
  if (entry.deleted) {
    lines.push_back(Where(entry, "") + " deleted");
    return;
  }
  if (!entry.existed) lines.push_back(Where(entry, "") + " added");
  // As the file keeps it: read back from its record where Save writes one.
  const ParameterSet was = before          ? SetFromRecord(*before)
                           : entry.existed ? entry.already.front()
                                           : NewSet();
  const ParameterSet is = after ? SetFromRecord(*after) : entry.set;
  const auto wasShown = ShownFields(was);
  const auto isShown = ShownFields(is);
  for (std::size_t f = 0; f < wasShown.size(); ++f) {
    if (wasShown[f].second == isShown[f].second) continue;
    lines.push_back(Where(entry, wasShown[f].first) + ": " + wasShown[f].second + " -> " +
                    isShown[f].second);
  }
  if (!after) lines.push_back(Where(entry, "") + " has no schedule and is left out");
}

// Whether the changes rewrite the line of the file that a difference is about: a line of
// their own tells of it then.
bool Rewritten(const SaveDifference& difference, const std::vector<Entry>& entries) {
  if (difference.set == 0) return false;
  const Entry& entry = entries[static_cast<std::size_t>(difference.set - 1)];
  const std::optional<Record> before = Written(entry.already.front());
  const std::optional<Record> after = entry.deleted ? std::nullopt : Written(entry.set);
  if (!before || !after) return before.has_value() != after.has_value();
  const std::size_t offset = (difference.line - 1) % before->size();
  return (*before)[offset] != (*after)[offset];
}

// What a Save writes besides the changes, in a file that is not as Save writes it: --check's
// lines, less those about lines the changes rewrite anyway.
void AlsoLines(const std::string& name, const std::vector<Entry>& entries,
               std::vector<std::string>& lines) {
  if (configFound == 0) return;
  std::vector<SaveDifference> differences;
  try {
    differences = SaveDifferences(name);
  } catch (const Raised& raised) {
    // Shorter than when it was loaded: another program has changed it, and Save, which
    // checks for that, will not overwrite it.
    if (raised.code != kDeviceIoError) throw;
  }
  for (const SaveDifference& difference : differences) {
    if (Rewritten(difference, entries)) continue;
    lines.push_back("also line " + std::to_string(difference.line) + ": " + difference.text);
  }
}

// --- the run ---

void SayOnlyTheFirstHundredKept() {
  std::fputs("plx_cfg: more than 100 sets in plx.cfg; the first 100 are kept\n", stderr);
}

// The table as the editor would load it; a missing file is an empty table.
void Load(const std::string& name) {
  try {
    ReadConfiguration(name, SayOnlyTheFirstHundredKept);
  } catch (const Raised& raised) {
    if (raised.code != kFileNotFound) throw;
    configFound = 0;
    ResetTable(0);
  }
}

bool ReadInput(const std::string& input, std::string& text, Problems& problems) {
  const std::string shown = input == "-" ? "standard input" : input;
  std::FILE* in = stdin;
  if (input != "-") {
    in = std::fopen(input.c_str(), "rb");
    if (in == nullptr) {
      problems.push_back("--apply: " + shown + ": " + std::strerror(errno));
      return false;
    }
  }
  char buffer[64 * 1024];
  std::size_t got = 0;
  while (text.size() <= kLargestInput && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    text.append(buffer, got);
  }
  const bool failed = std::ferror(in) != 0;
  if (in != stdin) std::fclose(in);
  if (failed) {
    problems.push_back("--apply: " + shown + ": cannot be read");
    return false;
  }
  if (text.size() > kLargestInput) {
    problems.push_back("--apply: " + shown + ": larger than 4 MiB");
    return false;
  }
  return true;
}

void ChangesFromInput(const std::string& input, const int& count, std::vector<Entry>& entries,
                      Problems& problems) {
  std::string text;
  if (!ReadInput(input, text, problems)) return;
  JsonValue document;
  try {
    document = ReadJson(text);
  } catch (const JsonError& error) {
    problems.push_back("--apply: " + (input == "-" ? std::string("standard input") : input) +
                       " line " + std::to_string(error.line) + ", column " +
                       std::to_string(error.column) + ": " + error.reason);
    return;
  }
  if (document.kind == JsonValue::Kind::kArray) {
    ChangesFromArray(document, count, entries, problems);
  } else if (document.kind == JsonValue::Kind::kObject) {
    ChangesFromTable(document, count, entries, problems);
  } else {
    problems.push_back(kInputForm);
  }
}

void PrintLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

int ApplyConfiguration(const std::string& input, const std::vector<std::string>& assignments,
                       const bool& dryRun, const std::string& preview) {
  const std::string name = ConfigurationPath();
  const bool writing = !dryRun && preview.empty();
  // As the editor: the lock before the file is read, held to the end. The changes are read
  // after plx.cfg; when it cannot be locked or loaded they are read all the same, so that a
  // program writing them into a pipe does not find it closed under it.
  try {
    if (writing) LockForEditing(name);
    Load(name);
  } catch (...) {
    std::string unused;
    Problems ignored;
    if (!input.empty()) ReadInput(input, unused, ignored);
    throw;
  }
  const int count = setCount;
  std::vector<Entry> entries;
  for (int i = 1; i <= count; ++i) {
    Entry entry;
    entry.number = i;
    entry.existed = true;
    entry.set = parameterSetTable[i];
    entry.already = {entry.set};
    entries.push_back(entry);
  }

  Problems problems;
  if (!input.empty()) {
    ChangesFromInput(input, count, entries, problems);
  } else {
    ChangesFromAssignments(assignments, count, entries, problems);
  }
  CheckOneSchedule(entries, problems);
  CheckRoom(entries, problems);
  if (!problems.empty()) {
    for (const std::string& problem : problems) {
      std::fprintf(stderr, "%s\n", Escaped("plx_cfg: " + problem).c_str());
    }
    return kExitUsage;
  }

  if (!preview.empty()) {
    std::vector<std::pair<int, ParameterSet>> sets;
    for (const Entry& entry : entries) {
      if (!entry.deleted) sets.emplace_back(entry.number, entry.set);
    }
    if (preview == "json") {
      PrintSetJson(sets, Today());
    } else {
      PrintSetTable(sets, Today(), TableWidth(preview));
    }
    std::fflush(stdout);
    return kExitSaved;
  }
  if (Saved(entries, true) == Saved(entries, false)) return kExitSaved;
  std::vector<std::string> lines;
  for (const Entry& entry : entries) ChangeLines(entry, lines);
  AlsoLines(name, entries, lines);
  if (dryRun) {
    PrintLines(lines);
    return kExitWouldChange;
  }

  std::vector<ParameterSet> table;
  for (const Entry& entry : entries) {
    if (!entry.deleted) table.push_back(entry.set);
  }
  ResetTable(static_cast<int>(table.size()));
  for (std::size_t i = 0; i < table.size(); ++i) {
    parameterSetTable[static_cast<int>(i) + 1] = table[i];
  }
  // The loaded file may already hold these bytes (changes the file cannot keep).
  if (!SaveWouldChangeFile()) return kExitSaved;
  const std::string locking = LockObstacle();
  if (!locking.empty()) {
    std::fprintf(stderr, "%s\n",
                 Escaped("plx_cfg: " + name + " could not be locked (" + locking +
                         "); an editor open on it may save over these changes")
                     .c_str());
  }
  WriteConfiguration(name);
  PrintLines(lines);
  return kExitSaved;
}

}  // namespace plx
