// --apply and --set: the changes, from the JSON input (an array of sets, or the whole
// table) and from --set assignments, one entry a set.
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

// --- the changes from JSON ---

Entry Appended(const int& number) {
  // A set past those of plx.cfg, so existed stays false. Its already list holds a fresh NewSet: a
  // field given a new set's own starting value is taken even where the form's check would refuse
  // it.
  Entry entry;
  entry.number = number;
  entry.set = NewSet();
  entry.already = {NewSet()};
  return entry;
}

// The extern declaration in apply_entry.h gives this const external linkage; without it a const at
// namespace scope would be private to its source file.
const char* const kInputForm =
    "the input: an array of sets, or {\"sets\": [...]} with the whole table";

// Expects entries to hold sets 1 to count already, set N at index N - 1. A problem drops the item
// it concerns and the loop goes on, so one run lists the problems of the whole input.
void ChangesFromArray(const JsonValue& items, const int& count, std::vector<Entry>& entries,
                      Problems& problems) {
  // One slot more than there are sets, so that a set's number is its index; slot 0 stays unused.
  std::vector<bool> named(static_cast<std::size_t>(count) + 1, false);
  for (std::size_t k = 0; k < items.items.size(); ++k) {
    const JsonValue& item = items.items[k];
    const std::string where = "entry " + std::to_string(k + 1) + " of the input";
    if (item.kind != JsonValue::Kind::kObject) {
      problems.push_back(where + ": a set's object, not " + JsonKindName(item.kind));
      continue;
    }
    bool deleting = false;
    // "delete": false goes on as if the key were absent. A value that is not a boolean drops the
    // item before its other fields are looked at.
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
      // Deleted sets keep their entries, so the number counts them too: with three sets in
      // plx.cfg, an input that deletes set 2 and then appends one names the new one set 4.
      entries.push_back(Appended(static_cast<int>(entries.size()) + 1));
      TakeObject(entries.back(), item, problems);
      continue;
    }
    if (number->kind != JsonValue::Kind::kNumber) {
      problems.push_back(where + ": \"set\" takes a set's number, not " +
                         JsonKindName(number->kind));
      continue;
    }
    // Whole has already reported what it refuses, so there is nothing to add here. A number too
    // large comes back as LLONG_MAX and fails the range check below.
    const std::optional<long long> n = Whole(*number, where + " set", problems);
    if (!n) continue;
    // Held against count, not entries.size(): a set appended earlier in the same input cannot be
    // addressed by its number.
    if (*n < 1 || *n > count) {
      problems.push_back("set " + number->text + ": plx.cfg has " + std::to_string(count) +
                         " sets (an entry without \"set\" appends one)");
      continue;
    }
    // An edit and a deletion of the same set count as twice too, so the outcome never depends on
    // which of them came first.
    if (named[static_cast<std::size_t>(*n)]) {
      problems.push_back("set " + number->text + ": given twice in the input");
      continue;
    }
    named[static_cast<std::size_t>(*n)] = true;
    Entry& entry = entries[static_cast<std::size_t>(*n - 1)];
    if (deleting) {
      // Derived keys may stand beside a deletion, since they change nothing: {"set": 3, "delete":
      // true, "due": ...} passes, while a "path" in it is a problem.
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

// Unlike the array form, place decides here: the first object is set 1, and a "set" key may be
// left out but not disagree.
void ChangesFromTable(const JsonValue& table, const int& count, std::vector<Entry>& entries,
                      Problems& problems) {
  const JsonValue* sets = table.Member("sets");
  // A second key beside "sets" is refused along with a missing or misshapen one, so a misspelt or
  // misplaced key is not passed over in silence.
  if (sets == nullptr || table.members.size() != 1 || sets->kind != JsonValue::Kind::kArray) {
    problems.push_back(kInputForm);
    return;
  }
  // Tested before the loop, so a table that is too long leaves the entries untouched.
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
      // The mismatch is reported but the object is still taken below, so problems in its fields
      // show up in the same run.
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
    // For a set of plx.cfg a new set's values join those already accepted; an appended entry has
    // them from Appended.
    if (entry.existed) entry.already.push_back(NewSet());
    // Starts from a new set, so a field the object leaves out does not keep its old value. This
    // has to come before TakeObject, which writes into entry.set.
    entry.set = NewSet();
    TakeObject(entry, item, problems);
  }
  // With five sets in plx.cfg and three objects in the input, indexes 3 and 4 are marked, which
  // are sets 4 and 5. An empty array marks them all.
  for (std::size_t i = sets->items.size(); i < static_cast<std::size_t>(count); ++i) {
    entries[i].deleted = true;
  }
}

// --- the changes from --set ---

// "135": the digits of the days on, Sunday 1 to Saturday 7, each at most once.
std::optional<JsonValue> DaysFromDigits(const std::string& digits) {
  // Builds the same array "dayOn" has in the JSON, so that TakeDays serves both: "135" and "531"
  // give 1,0,1,0,1,0,0, and no digits give seven zeros, no day on.
  JsonValue days;
  days.kind = JsonValue::Kind::kArray;
  std::vector<bool> on(8, false);
  for (const char c : digits) {
    // The range test has to stand first: it keeps the index into on between 1 and 7.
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

// Checks nothing itself: callers hand it text they have tested with Digits or made from a number.
// The text is kept as written, for Whole to read and the problem lines to quote.
JsonValue NumberText(const std::string& text) {
  JsonValue number;
  number.kind = JsonValue::Kind::kNumber;
  number.text = text;
  return number;
}

// The empty text has to fail, since all_of alone is true of it; that is how NumberFrom refuses
// both an empty value and a lone minus.
bool Digits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The number a --set value gives: digits, perhaps after a minus.
std::optional<JsonValue> NumberFrom(const std::string& value) {
  // "-5" passes here and is left to the field's own check, which can say what the field takes;
  // "+5" and "5.0" do not pass.
  const bool negative = !value.empty() && value.front() == '-';
  if (!Digits(negative ? value.substr(1) : value)) return {};
  return NumberText(value);
}

// The fields a --set field name stands for, as --list=json names them.
std::vector<std::string> FieldsOf(const std::string& field) {
  // Both "days" and "dayOn" come out as "dayOn", and "lastRun" as its three parts, so that giving
  // a field under two names is caught as given twice.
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
    // Recorded before the value is looked at: a second assignment to the field is refused even
    // when the first one's value was bad.
    entry.given.push_back(name);
  }
  // The digit is the line number TextField expects: "message2" gives 2. The size test comes first
  // and keeps field[7] within the name.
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
      // A value that is not JSON throws, and the catch turns that into a problem like the others;
      // JSON of another shape is left to TakeDays.
      TakeDays(entry, field, ReadJson(value), problems);
    } catch (const JsonError&) {
      problems.push_back(where + ": seven numbers, 0 or 1, Sunday first, as [0,1,0,1,0,1,0]");
    }
  } else if (field == "lastRun") {
    // The length is tested first, so the fixed positions exist: in "12-22-2026" the month is at 0,
    // the day at 3 and the year at 6.
    const bool shaped = value.size() == 10 && value[2] == '-' && value[5] == '-' &&
                        Digits(value.substr(0, 2)) && Digits(value.substr(3, 2)) &&
                        Digits(value.substr(6, 4));
    if (!shaped) {
      problems.push_back(where + ": a date as MM-DD-YYYY, not '" + value + "'");
      return;
    }
    // Each part is held to its own field's rule, so a bad month and a bad day give two problems.
    // The names must match rows of kNumberFields, as the lookup's result is used without a null
    // test.
    TakeNumber(entry, *NumberFieldNamed("lastRunMonth"), NumberText(value.substr(0, 2)), problems);
    TakeNumber(entry, *NumberFieldNamed("lastRunDay"), NumberText(value.substr(3, 2)), problems);
    TakeNumber(entry, *NumberFieldNamed("lastRunYear"), NumberText(value.substr(6, 4)), problems);
  } else if (field == "lastDay") {
    // As the weekday editor: a day's name, or nothing for none.
    const Int16 day = value.empty() ? Int16(0) : WeekdayOfName(value);
    // Day 0 means both no day and a name not recognised; the test for an empty value tells the two
    // apart.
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

// Assignments to the same set gather in its one entry, in the order given. Nothing is appended or
// deleted here.
void ChangesFromAssignments(const std::vector<std::string>& assignments, const int& count,
                            std::vector<Entry>& entries, Problems& problems) {
  for (const std::string& assignment : assignments) {
    // The first dot and the first equals sign divide the assignment, so the value may hold more of
    // both: "2.path=C:\A.B=C" is set 2, field path, value C:\A.B=C.
    const std::size_t dot = assignment.find('.');
    const std::size_t equals = assignment.find('=');
    // Refuses an equals sign before the dot, a set number that is missing or not digits, and an
    // empty field name. An empty value is let through, for a text or lastDay may be cleared.
    if (dot == std::string::npos || equals == std::string::npos || equals < dot ||
        !Digits(assignment.substr(0, dot)) || equals == dot + 1) {
      problems.push_back("--set=" + assignment + ": not N.FIELD=VALUE");
      continue;
    }
    const std::string number = assignment.substr(0, dot);
    // At most three digits reach stol, which therefore cannot throw for a number out of range;
    // LONG_MAX then fails the check against count.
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

}  // namespace plx::apply
