/*
 * Sizes, clears and closes up the shared table of parameter sets, keeping setCount equal to the
 * index of its last entry. GrowTable keeps the entries up to n, while ResetTable zeroes them all,
 * and RemoveSet builds on ResetTable. These calls may move or overwrite entries, so a reference
 * got from the table must not be kept across them.
 */
#include "store/parameter_set.h"

#include <string>
#include <vector>

#include "store/program_values.h"

namespace plx {

ParameterSet ZeroedParameterSet() {
  ParameterSet set{};
  for (int i = 1; i <= 3; ++i) set.message[i].fill('\0');
  set.path.fill('\0');
  return set;
}

// The blanks go in first, so copying "abc" leaves 77 of them behind it; no NUL is added.
void StoreText(Text80& field, const std::string& text) {
  field.fill(' ');
  const std::size_t length = text.size() < field.size() ? text.size() : field.size();
  text.copy(field.data(), length);
}

std::string TextOf(const Text80& field) {
  return std::string(field.data(), field.size());
}

ParameterSet& ParameterSetTable::operator[](int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) {
    Raise(kSubscriptOutOfRange, "parameter set " + std::to_string(index) +
                                    " is outside the table (entries 0.." +
                                    std::to_string(static_cast<int>(entries.size()) - 1) + ")");
  }
  return entries[static_cast<std::size_t>(index)];
}

namespace {

void RequireCount(const Int16& n) {
  if (n < 0) Raise(kSubscriptOutOfRange, "a table of " + std::to_string(n) + " parameter sets");
}

}  // namespace

void GrowTable(const Int16& n) {
  RequireCount(n);
  // Afterwards the table holds entries 0..n; the entries it gains start zeroed.
  parameterSetTable.entries.resize(static_cast<std::size_t>(n) + 1, ZeroedParameterSet());
  setCount = n;
}

void ResetTable(const Int16& n) {
  RequireCount(n);
  parameterSetTable.entries.assign(static_cast<std::size_t>(n) + 1, ZeroedParameterSet());
  setCount = n;
}

void RemoveSet(const Int16& k) {
  if (k < 1 || k > setCount) {
    Raise(kSubscriptOutOfRange,
          "parameter set " + std::to_string(k) + " is not one of 1.." + std::to_string(setCount));
  }
  // Entries 0..setCount-1: the remaining sets close up from entry 1.
  std::vector<ParameterSet> kept(static_cast<std::size_t>(setCount), ZeroedParameterSet());
  // The copy is needed because ResetTable zeroes every entry. Removing 2 of 3 puts sets 1 and 3 in
  // kept[1] and kept[2], and setCount becomes 2; currentSet is not adjusted here.
  std::size_t next = 1;
  for (int i = 1; i <= setCount; ++i) {
    if (i != k) kept[next++] = parameterSetTable[i];
  }
  setCount -= 1;
  ResetTable(setCount);
  for (int i = 1; i <= setCount; ++i) parameterSetTable[i] = kept[static_cast<std::size_t>(i)];
}

}  // namespace plx
