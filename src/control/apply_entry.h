// --apply and --set: the changes as they are taken in, one entry a set, before they are
// checked against the whole table and written (configuration_apply.cpp). apply_values.cpp
// holds each value to what the form's editors and check boxes hand back;
// apply_changes.cpp reads the changes from the JSON input and from --set.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/console/int16.h"
#include "platform/console/json_reader.h"
#include "store/parameter_set.h"

namespace plx::apply {

inline constexpr int kPathText = 4;  // the path after the three message lines, for TextField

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
ParameterSet NewSet();
Text80& TextField(ParameterSet& set, const int& which);
const Text80& TextField(const ParameterSet& set, const int& which);
// "set 3 lastRunDay", as the lines name a field.
std::string Where(const Entry& entry, const std::string& field);

// --- the values (apply_values.cpp) ---
// A number field of a set, by its --list=json name, with the values the form accepts.
struct NumberField {
  const char* name;
  Int16 ParameterSet::*member;
  bool (*accepts)(const int&);
  const char* what;  // "is not ..."
};
// In the order of --list=json.
std::span<const NumberField> NumberFields();
const NumberField* NumberFieldNamed(const std::string& name);
// The whole number a value holds; one too large for any field is taken as LLONG_MAX.
std::optional<long long> Whole(const JsonValue& value, const std::string& where,
                               Problems& problems);
void TakeNumber(Entry& entry, const NumberField& field, const JsonValue& value, Problems& problems);
void TakeDays(Entry& entry, const std::string& shownAs, const JsonValue& value, Problems& problems);
// A text from UTF-8 into the code page, at most 80 characters the line editor takes.
void TakeText(Entry& entry, const int& which, const std::string& shownAs, const JsonValue& value,
              Problems& problems);
// Keys of --list=json that tell something about a set without being one of its fields.
bool Derived(const std::string& name);
void TakeObject(Entry& entry, const JsonValue& object, Problems& problems);

// --- the changes (apply_changes.cpp) ---
extern const char* const kInputForm;
void ChangesFromArray(const JsonValue& items, const int& count, std::vector<Entry>& entries,
                      Problems& problems);
// {"sets": [...]}: the i-th object replaces set i (fields it does not give are a new set's),
// objects past the old count are appended, sets past the new count deleted.
void ChangesFromTable(const JsonValue& table, const int& count, std::vector<Entry>& entries,
                      Problems& problems);
void ChangesFromAssignments(const std::vector<std::string>& assignments, const int& count,
                            std::vector<Entry>& entries, Problems& problems);

}  // namespace plx::apply
