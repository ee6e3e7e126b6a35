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

// Far above any table's JSON (100 sets of NUL texts written as \u0000 are some 200 KB).
constexpr std::size_t kLargestInput = 4 * 1024 * 1024;

// Keys of --list=json that tell something about a set without being one of its fields.
constexpr const char* kDerivedKeys[] = {"schedule", "nextDue", "due", "daysUntil"};

constexpr int kPathText = 4;  // the path after the three message lines, for TextField

// One set as the changes leave it.
struct Entry {
  int number = 0;        // as the lines name it
  bool existed = false;  // a set of plx.cfg; else appended
  bool deleted = false;
  ParameterSet set{};
  // Values that are there already: a field given one of them is taken whatever it is (a
  // hand-edited file's odd value given back unchanged is no edit).
  std::vector<ParameterSet> already;
  std::vector<std::string> given;  // --set: the fields given, each once
};

using Problems = std::vector<std::string>;

// A set that Next would add, with empty texts: a line not given is written empty, not as
// the 80 NULs of a text the form never had.
ParameterSet NewSet() {
  ParameterSet set = ZeroedParameterSet();
  for (int i = 1; i <= 3; ++i) StoreText(set.message[i], "");
  StoreText(set.path, "");
  return set;
}

Text80& TextField(ParameterSet& set, const int& which) {
  return which == kPathText ? set.path : set.message[which];
}

const Text80& TextField(const ParameterSet& set, const int& which) {
  return which == kPathText ? set.path : set.message[which];
}

std::string Where(const Entry& entry, const std::string& field) {
  return "set " + std::to_string(entry.number) + (field.empty() ? "" : " " + field);
}

std::string CodePoint(const long& c) {
  char text[24];
  std::snprintf(text, sizeof text, "U+%04lX", c);
  return text;
}

// --- taking the values ---

// The whole number a value holds; one too large for any field is taken as LLONG_MAX.
std::optional<long long> Whole(const JsonValue& value, const std::string& where,
                               Problems& problems) {
  if (value.kind != JsonValue::Kind::kNumber) {
    problems.push_back(where + ": a number, not " + JsonKindName(value.kind));
    return {};
  }
  if (value.text.find_first_of(".eE") != std::string::npos) {
    problems.push_back(where + ": " + value.text + " is not a whole number");
    return {};
  }
  const std::optional<long long> whole = value.WholeNumber();
  return whole ? *whole : LLONG_MAX;
}

bool YearOrNone(const int& value) {
  return value == 0 || YearAccepts(value);
}

struct NumberField {
  const char* name;
  Int16 ParameterSet::*member;
  bool (*accepts)(const int&);
  const char* what;  // "is not ..."
};

const NumberField kNumberFields[] = {
    {"daySchedule", &ParameterSet::daySchedule, BoxAccepts, "0 or 1 (a check box off or on)"},
    {"lastDayRun", &ParameterSet::lastDayRun, WeekdayAccepts,
     "a weekday: 0 none, 1 Sunday to 7 Saturday"},
    {"intervalSchedule", &ParameterSet::intervalSchedule, BoxAccepts,
     "0 or 1 (a check box off or on)"},
    {"intervalDays", &ParameterSet::intervalDays, IntervalAccepts, "an interval: 1 to 999 days"},
    {"lastRunMonth", &ParameterSet::lastRunMonth, MonthAccepts, "a month: 1 to 12"},
    {"lastRunDay", &ParameterSet::lastRunDay, DayAccepts, "a day: 1 to 31"},
    {"lastRunYear", &ParameterSet::lastRunYear, YearOrNone, "a year: 1994 to 9999, or 0"},
};

const NumberField* NumberFieldNamed(const std::string& name) {
  for (const NumberField& field : kNumberFields) {
    if (name == field.name) return &field;
  }
  return nullptr;
}

bool InInt16(const long long& n) {
  return n >= -32768 && n <= 32767;
}

void TakeNumber(Entry& entry, const NumberField& field, const JsonValue& value,
                Problems& problems) {
  const std::string where = Where(entry, field.name);
  const std::optional<long long> n = Whole(value, where, problems);
  if (!n) return;
  const bool already =
      std::any_of(entry.already.begin(), entry.already.end(),
                  [&](const ParameterSet& set) { return *n == set.*field.member; });
  if (!already && !(InInt16(*n) && field.accepts(static_cast<int>(*n)))) {
    problems.push_back(where + ": " + value.text + " is not " + field.what);
    return;
  }
  entry.set.*field.member = static_cast<int>(*n);
}

void TakeDays(Entry& entry, const std::string& shownAs, const JsonValue& value,
              Problems& problems) {
  const std::string where = Where(entry, shownAs);
  if (value.kind != JsonValue::Kind::kArray || value.items.size() != 7) {
    problems.push_back(where + ": seven numbers, 0 or 1, Sunday first");
    return;
  }
  ParameterSet changed = entry.set;
  for (int day = 1; day <= 7; ++day) {
    const JsonValue& item = value.items[static_cast<std::size_t>(day - 1)];
    const std::optional<long long> n = Whole(item, where, problems);
    if (!n) return;
    const bool already = std::any_of(entry.already.begin(), entry.already.end(),
                                     [&](const ParameterSet& set) { return *n == set.dayOn[day]; });
    if (!already && !(InInt16(*n) && BoxAccepts(static_cast<int>(*n)))) {
      problems.push_back(where + ": " + item.text + " is not 0 or 1 (a check box off or on)");
      return;
    }
    changed.dayOn[day] = static_cast<int>(*n);
  }
  entry.set = changed;
}

// A text from UTF-8 into the code page, at most 80 characters the line editor takes.
void TakeText(Entry& entry, const int& which, const std::string& shownAs, const JsonValue& value,
              Problems& problems) {
  const std::string where = Where(entry, shownAs);
  if (value.kind != JsonValue::Kind::kString) {
    problems.push_back(where + ": a text, not " + JsonKindName(value.kind));
    return;
  }
  std::string cp437;
  for (std::size_t at = 0; at < value.text.size();) {
    const long c = DecodeUtf8(value.text, at);
    if (c < 0) {
      problems.push_back(where + ": not UTF-8");
      return;
    }
    const int byte = UnicodeToCp437(static_cast<char32_t>(c));
    if (byte < 0) {
      problems.push_back(where + ": " + CodePoint(c) + " is not a character of code page 437");
      return;
    }
    cp437 += static_cast<char>(byte);
  }
  if (cp437.size() > static_cast<std::size_t>(kTextLength)) {
    problems.push_back(where + ": " + std::to_string(cp437.size()) +
                       " characters; a line holds 80");
    return;
  }
  Text80 stored;
  StoreText(stored, cp437);
  const bool already =
      std::any_of(entry.already.begin(), entry.already.end(),
                  [&](const ParameterSet& set) { return TextField(set, which) == stored; });
  if (!already) {
    for (const char c : cp437) {
      const auto byte = static_cast<unsigned char>(c);
      if (!LineTakes(byte)) {
        problems.push_back(where + ": " + CodePoint(static_cast<long>(Cp437ToUnicode(byte))) +
                           " is byte " + std::to_string(byte) +
                           " of code page 437, which the line editor does not take");
        return;
      }
    }
  }
  TextField(entry.set, which) = stored;
}

bool Derived(const std::string& name) {
  return std::any_of(std::begin(kDerivedKeys), std::end(kDerivedKeys),
                     [&](const char* key) { return name == key; });
}

// One member of a set's object, by its --list=json name.
void TakeMember(Entry& entry, const std::string& name, const JsonValue& value, Problems& problems) {
  if (Derived(name) || name == "set" || name == "delete") return;
  if (const NumberField* field = NumberFieldNamed(name)) {
    TakeNumber(entry, *field, value, problems);
  } else if (name == "dayOn") {
    TakeDays(entry, name, value, problems);
  } else if (name == "message") {
    if (value.kind != JsonValue::Kind::kArray || value.items.size() != 3) {
      problems.push_back(Where(entry, name) + ": three texts, one a line");
      return;
    }
    for (int line = 1; line <= 3; ++line) {
      TakeText(entry, line, "message" + std::to_string(line),
               value.items[static_cast<std::size_t>(line - 1)], problems);
    }
  } else if (name == "path") {
    TakeText(entry, kPathText, name, value, problems);
  } else {
    problems.push_back(Where(entry, name) + ": no such field");
  }
}

void TakeObject(Entry& entry, const JsonValue& object, Problems& problems) {
  for (const auto& [name, value] : object.members) TakeMember(entry, name, value, problems);
}

// --- the changes from JSON ---

Entry Appended(const int& number) {
  Entry entry;
  entry.number = number;
  entry.set = NewSet();
  entry.already = {NewSet()};
  return entry;
}

const char* const kInputForm =
    "the input: an array of sets, or {\"sets\": [...]} with the whole table";

void ChangesFromArray(const JsonValue& items, const int& count, std::vector<Entry>& entries,
                      Problems& problems) {
  std::vector<bool> named(static_cast<std::size_t>(count) + 1, false);
  for (std::size_t k = 0; k < items.items.size(); ++k) {
    const JsonValue& item = items.items[k];
    const std::string where = "entry " + std::to_string(k + 1) + " of the input";
    if (item.kind != JsonValue::Kind::kObject) {
      problems.push_back(where + ": a set's object, not " + JsonKindName(item.kind));
      continue;
    }
    bool deleting = false;
    if (const JsonValue* del = item.Member("delete")) {
      if (del->kind == JsonValue::Kind::kBoolean) {
        deleting = del->boolean;
      } else {
        problems.push_back(where + " delete: true or false, not " + JsonKindName(del->kind));
        continue;
      }
    }
    const JsonValue* number = item.Member("set");
    if (number == nullptr) {
      if (deleting) {
        problems.push_back(where + ": delete needs the set's number (\"set\": N)");
        continue;
      }
      entries.push_back(Appended(static_cast<int>(entries.size()) + 1));
      TakeObject(entries.back(), item, problems);
      continue;
    }
    if (number->kind != JsonValue::Kind::kNumber) {
      problems.push_back(where + ": \"set\" takes a set's number, not " +
                         JsonKindName(number->kind));
      continue;
    }
    const std::optional<long long> n = Whole(*number, where + " set", problems);
    if (!n) continue;
    if (*n < 1 || *n > count) {
      problems.push_back("set " + number->text + ": plx.cfg has " + std::to_string(count) +
                         " sets (an entry without \"set\" appends one)");
      continue;
    }
    if (named[static_cast<std::size_t>(*n)]) {
      problems.push_back("set " + number->text + ": given twice in the input");
      continue;
    }
    named[static_cast<std::size_t>(*n)] = true;
    Entry& entry = entries[static_cast<std::size_t>(*n - 1)];
    if (deleting) {
      const bool more = std::any_of(item.members.begin(), item.members.end(), [](const auto& m) {
        return m.first != "set" && m.first != "delete" && !Derived(m.first);
      });
      if (more) problems.push_back(Where(entry, "delete") + ": no field beside it");
      entry.deleted = true;
      continue;
    }
    TakeObject(entry, item, problems);
  }
}

// {"sets": [...]}: the i-th object replaces set i (fields it does not give are a new set's),
// objects past the old count are appended, sets past the new count deleted.
void ChangesFromTable(const JsonValue& table, const int& count, std::vector<Entry>& entries,
                      Problems& problems) {
  const JsonValue* sets = table.Member("sets");
  if (sets == nullptr || table.members.size() != 1 || sets->kind != JsonValue::Kind::kArray) {
    problems.push_back(kInputForm);
    return;
  }
  if (sets->items.size() > static_cast<std::size_t>(kMaximumSets)) {
    problems.push_back("set " + std::to_string(kMaximumSets + 1) +
                       ": plx.cfg holds at most 100 sets");
    return;
  }
  for (std::size_t i = 0; i < sets->items.size(); ++i) {
    const JsonValue& item = sets->items[i];
    const int number = static_cast<int>(i) + 1;
    const std::string where = "set " + std::to_string(number);
    if (item.kind != JsonValue::Kind::kObject) {
      problems.push_back(where + ": a set's object, not " + JsonKindName(item.kind));
      continue;
    }
    if (const JsonValue* given = item.Member("set")) {
      const std::optional<long long> n = Whole(*given, where + " set", problems);
      if (n && *n != number) {
        problems.push_back(where + " set: " + given->text +
                           "; in a whole table a set's number is its place");
      }
    }
    if (item.Member("delete") != nullptr) {
      problems.push_back(where + " delete: a whole table deletes a set by leaving it out");
    }
    if (number > count) entries.push_back(Appended(number));
    Entry& entry = entries[i];
    if (entry.existed) entry.already.push_back(NewSet());
    entry.set = NewSet();
    TakeObject(entry, item, problems);
  }
  for (std::size_t i = sets->items.size(); i < static_cast<std::size_t>(count); ++i) {
    entries[i].deleted = true;
  }
}

// --- the changes from --set ---

// "135": the digits of the days on, Sunday 1 to Saturday 7, each at most once.
std::optional<JsonValue> DaysFromDigits(const std::string& digits) {
  JsonValue days;
  days.kind = JsonValue::Kind::kArray;
  std::vector<bool> on(8, false);
  for (const char c : digits) {
    if (c < '1' || c > '7' || on[static_cast<std::size_t>(c - '0')]) return {};
    on[static_cast<std::size_t>(c - '0')] = true;
  }
  for (int day = 1; day <= 7; ++day) {
    JsonValue flag;
    flag.kind = JsonValue::Kind::kNumber;
    flag.text = on[static_cast<std::size_t>(day)] ? "1" : "0";
    days.items.push_back(flag);
  }
  return days;
}

JsonValue NumberText(const std::string& text) {
  JsonValue number;
  number.kind = JsonValue::Kind::kNumber;
  number.text = text;
  return number;
}

bool Digits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The number a --set value gives: digits, perhaps after a minus.
std::optional<JsonValue> NumberFrom(const std::string& value) {
  const bool negative = !value.empty() && value.front() == '-';
  if (!Digits(negative ? value.substr(1) : value)) return {};
  return NumberText(value);
}

// The fields a --set field name stands for, as --list=json names them.
std::vector<std::string> FieldsOf(const std::string& field) {
  if (field == "days") return {"dayOn"};
  if (field == "lastRun") return {"lastRunMonth", "lastRunDay", "lastRunYear"};
  if (field == "lastDay") return {"lastDayRun"};
  return {field};
}

JsonValue TextValue(const std::string& text) {
  JsonValue value;
  value.kind = JsonValue::Kind::kString;
  value.text = text;
  return value;
}

void TakeAssignment(Entry& entry, const std::string& field, const std::string& value,
                    Problems& problems) {
  const std::string where = Where(entry, field);
  for (const std::string& name : FieldsOf(field)) {
    if (std::find(entry.given.begin(), entry.given.end(), name) != entry.given.end()) {
      problems.push_back(where + ": given twice");
      return;
    }
    entry.given.push_back(name);
  }
  if (field.size() == 8 && field.rfind("message", 0) == 0 && field[7] >= '1' && field[7] <= '3') {
    TakeText(entry, field[7] - '0', field, TextValue(value), problems);
  } else if (field == "path") {
    TakeText(entry, kPathText, field, TextValue(value), problems);
  } else if (field == "days") {
    const std::optional<JsonValue> days = DaysFromDigits(value);
    if (!days) {
      problems.push_back(where + ": the digits of the days on, 1 Sunday to 7 Saturday, each once" +
                         ", not '" + value + "'");
      return;
    }
    TakeDays(entry, field, *days, problems);
  } else if (field == "dayOn") {
    try {
      TakeDays(entry, field, ReadJson(value), problems);
    } catch (const JsonError&) {
      problems.push_back(where + ": seven numbers, 0 or 1, Sunday first, as [0,1,0,1,0,1,0]");
    }
  } else if (field == "lastRun") {
    const bool shaped = value.size() == 10 && value[2] == '-' && value[5] == '-' &&
                        Digits(value.substr(0, 2)) && Digits(value.substr(3, 2)) &&
                        Digits(value.substr(6, 4));
    if (!shaped) {
      problems.push_back(where + ": a date as MM-DD-YYYY, not '" + value + "'");
      return;
    }
    TakeNumber(entry, *NumberFieldNamed("lastRunMonth"), NumberText(value.substr(0, 2)), problems);
    TakeNumber(entry, *NumberFieldNamed("lastRunDay"), NumberText(value.substr(3, 2)), problems);
    TakeNumber(entry, *NumberFieldNamed("lastRunYear"), NumberText(value.substr(6, 4)), problems);
  } else if (field == "lastDay") {
    // As the weekday editor: a day's name, or nothing for none.
    const Int16 day = value.empty() ? Int16(0) : WeekdayOfName(value);
    if (!value.empty() && day == 0) {
      problems.push_back(where + ": a day's name (Sun to Sat) or nothing, not '" + value + "'");
      return;
    }
    TakeNumber(entry, *NumberFieldNamed("lastDayRun"), NumberText(DecimalText(day)), problems);
  } else if (const NumberField* number = NumberFieldNamed(field)) {
    const std::optional<JsonValue> n = NumberFrom(value);
    if (!n) {
      problems.push_back(where + ": '" + value + "' is not a whole number");
      return;
    }
    TakeNumber(entry, *number, *n, problems);
  } else {
    problems.push_back(where + ": no such field (--set takes the fields of --list=json, " +
                       "message1 to message3, days, lastRun and lastDay)");
  }
}

void ChangesFromAssignments(const std::vector<std::string>& assignments, const int& count,
                            std::vector<Entry>& entries, Problems& problems) {
  for (const std::string& assignment : assignments) {
    const std::size_t dot = assignment.find('.');
    const std::size_t equals = assignment.find('=');
    if (dot == std::string::npos || equals == std::string::npos || equals < dot ||
        !Digits(assignment.substr(0, dot)) || equals == dot + 1) {
      problems.push_back("--set=" + assignment + ": not N.FIELD=VALUE");
      continue;
    }
    const std::string number = assignment.substr(0, dot);
    const long n = number.size() > 3 ? LONG_MAX : std::stol(number);
    if (n < 1 || n > count) {
      problems.push_back("set " + number + ": plx.cfg has " + std::to_string(count) +
                         " sets (--set changes one of them; --apply appends)");
      continue;
    }
    TakeAssignment(entries[static_cast<std::size_t>(n - 1)],
                   assignment.substr(dot + 1, equals - dot - 1), assignment.substr(equals + 1),
                   problems);
  }
}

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
  for (const NumberField& field : kNumberFields) {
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
  // As the editor: the lock before the file is read, held to the end.
  if (writing) LockForEditing(name);
  Load(name);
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
  // The file may already hold these bytes (another program wrote them since it was read).
  if (!SaveWouldChangeFile(name)) return kExitSaved;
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
