// --apply and --set: each value held to what the form's editors and check boxes hand back.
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

namespace plx::apply {

namespace {

// Keys of --list=json that tell something about a set without being one of its fields.
constexpr const char* kDerivedKeys[] = {"schedule", "nextDue", "due", "daysUntil"};

// At least four hexadecimal digits, as code points are usually written: 65 gives U+0041.
std::string CodePoint(const long& c) {
  char text[24];
  std::snprintf(text, sizeof text, "U+%04lX", c);
  return text;
}

}  // namespace

// The message lines are indexed from 1 to 3. ChangesFromTable and Appended both rely on this as
// the starting point of a set.
ParameterSet NewSet() {
  ParameterSet set = ZeroedParameterSet();
  for (int i = 1; i <= 3; ++i) StoreText(set.message[i], "");
  StoreText(set.path, "");
  return set;
}

// Returns a reference into the set, so that TakeText can store through it. The caller answers for
// which: 1 to 3 or kPathText, nothing else is checked.
Text80& TextField(ParameterSet& set, const int& which) {
  return which == kPathText ? set.path : set.message[which];
}

const Text80& TextField(const ParameterSet& set, const int& which) {
  return which == kPathText ? set.path : set.message[which];
}

// An empty field leaves just "set 3", without a space at the end.
std::string Where(const Entry& entry, const std::string& field) {
  return "set " + std::to_string(entry.number) + (field.empty() ? "" : " " + field);
}

// --- taking the values ---

std::optional<long long> Whole(const JsonValue& value, const std::string& where,
                               Problems& problems) {
  // An empty result means the problem has been reported already; callers return without a line of
  // their own.
  if (value.kind != JsonValue::Kind::kNumber) {
    problems.push_back(where + ": a number, not " + JsonKindName(value.kind));
    return {};
  }
  // Judged by how the number is written, not by its value: 5.0 and 1e2 are refused too.
  if (value.text.find_first_of(".eE") != std::string::npos) {
    problems.push_back(where + ": " + value.text + " is not a whole number");
    return {};
  }
  const std::optional<long long> whole = value.WholeNumber();
  // A whole number that cannot be held, negative ones included, becomes a value no field can
  // match. The problem lines quote value.text, so the user still sees what was written.
  return whole ? *whole : LLONG_MAX;
}

// Year 0 is let through beside the years the editor takes, so a set can be without a last run
// year.
bool YearOrNone(const int& value) {
  return value == 0 || YearAccepts(value);
}

// The member pointer and the check in each row let TakeNumber serve every number field. The last
// text completes the sentence "... is not ...", and the rows keep the order of --list=json.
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

std::span<const NumberField> NumberFields() {
  return kNumberFields;
}

const NumberField* NumberFieldNamed(const std::string& name) {
  for (const NumberField& field : kNumberFields) {
    // Compares the text, case included. The pointer returned points into the static table, so
    // callers may keep it.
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
  // Compared as long long, before narrowing, so that a huge number cannot wrap round to a value on
  // file. An interval of 0 already in plx.cfg can thus be given back, though the form takes 1 to
  // 999.
  const bool already =
      std::any_of(entry.already.begin(), entry.already.end(),
                  [&](const ParameterSet& set) { return *n == set.*field.member; });
  // InInt16 must come before the cast: 4294967297 cut down to 32 bits would be 1, and a check box
  // would take it.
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
  // Worked on in a copy and stored after the seventh day, so a bad value in the middle leaves the
  // set's days as they were.
  ParameterSet changed = entry.set;
  for (int day = 1; day <= 7; ++day) {
    // The array counts from 0 and dayOn from 1: item 0 is Sunday, dayOn[1].
    const JsonValue& item = value.items[static_cast<std::size_t>(day - 1)];
    const std::optional<long long> n = Whole(item, where, problems);
    if (!n) return;
    // Looks at the same day in the earlier sets, so an odd value on file for Monday does not
    // excuse it on Tuesday.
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

void TakeText(Entry& entry, const int& which, const std::string& shownAs, const JsonValue& value,
              Problems& problems) {
  const std::string where = Where(entry, shownAs);
  if (value.kind != JsonValue::Kind::kString) {
    problems.push_back(where + ": a text, not " + JsonKindName(value.kind));
    return;
  }
  std::string cp437;
  // The loop has no step of its own: DecodeUtf8 moves at past the character it reads.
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
  // Counted after the conversion, in bytes of the code page, one a character: 80 letters é are 160
  // bytes of UTF-8 but still fit.
  if (cp437.size() > static_cast<std::size_t>(kTextLength)) {
    problems.push_back(where + ": " + std::to_string(cp437.size()) +
                       " characters; a line holds 80");
    return;
  }
  // Brought into the stored form first, so that the comparison below sets like against like, and
  // the same value can be assigned at the end.
  Text80 stored;
  StoreText(stored, cp437);
  const bool already =
      std::any_of(entry.already.begin(), entry.already.end(),
                  [&](const ParameterSet& set) { return TextField(set, which) == stored; });
  // The text is excused as a whole or not at all: change one letter of a line holding an odd
  // character, and that character has to pass LineTakes as well.
  if (!already) {
    for (const char c : cp437) {
      // Where char is signed, bytes from 128 up would be negative without this.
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

// These keys are skipped rather than refused, so that what --list=json prints for a set can be
// edited and handed back.
bool Derived(const std::string& name) {
  return std::any_of(std::begin(kDerivedKeys), std::end(kDerivedKeys),
                     [&](const char* key) { return name == key; });
}

// One member of a set's object, by its --list=json name.
void TakeMember(Entry& entry, const std::string& name, const JsonValue& value, Problems& problems) {
  // "set" and "delete" are dealt with in ChangesFromArray and ChangesFromTable before the fields
  // are taken; here they would otherwise count as unknown fields.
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
    // Each line is judged by itself: a bad second line is reported while the first and third are
    // still stored.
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
  // A member that is refused does not stop those after it, so the entry may be partly changed when
  // problems is not empty.
  for (const auto& [name, value] : object.members) TakeMember(entry, name, value, problems);
}

}  // namespace plx::apply
