// The parameter-set record and the in-memory table of them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/console/failure.h"
#include "platform/console/int16.h"

namespace plx {

inline constexpr int kTextLength = 80;
inline constexpr int kMaximumSets = 100;

// Every text field holds exactly 80 characters (code page 437, NUL allowed).
using Text80 = std::array<char, kTextLength>;

// A fixed-size array indexed from 1, as the record's fields are; outside 1..N raises 9.
template <typename T, int N>
struct OneBased {
  std::array<T, N> items{};
  T& operator[](int index) {
    if (index < 1 || index > N)
      Raise(kSubscriptOutOfRange, "index outside 1.." + std::to_string(N));
    return items[static_cast<std::size_t>(index - 1)];
  }
  const T& operator[](int index) const { return const_cast<OneBased&>(*this)[index]; }
};

struct ParameterSet {
  Int16 daySchedule;         // 1 when the day-of-week schedule is selected
  OneBased<Int16, 7> dayOn;  // [1] Sunday ... [7] Saturday
  Int16 lastDayRun;          // 0 none, 1 Sunday ... 7 Saturday
  Int16 intervalSchedule;    // 1 when the interval schedule is selected
  Int16 intervalDays;
  Int16 lastRunMonth;  // 0 = no date
  Int16 lastRunDay;
  Int16 lastRunYear;
  OneBased<Text80, 3> message;
  Text80 path;
};

// Every integer 0 and every text 80 NUL characters.
ParameterSet ZeroedParameterSet();

// Stores a text into an 80-character field: padded with blanks, or cut after the 80th.
void StoreText(Text80& field, const std::string& text);
std::string TextOf(const Text80& field);

// Entries 0 to n once sized (entry 0 unused); reaching for an entry it does not hold
// raises 9.
struct ParameterSetTable {
  std::vector<ParameterSet> entries;
  ParameterSet& operator[](int index);
};

void GrowTable(const Int16& n);   // entries 0..n, the new ones zeroed; setCount = n
void ResetTable(const Int16& n);  // entries 0..n, all zeroed; setCount = n
void RemoveSet(const Int16& k);   // deletes entry k, the later ones move down; setCount - 1

}  // namespace plx
