/*
 * Checks the parameter set, its 80-character texts and the global table that holds the sets.
 * Tagged sets make entries recognisable: after the table grows or loses an entry, SameSet compares
 * what stands in a place with a newly built set of the expected tag. FillTable starts from reset
 * program values, so one test does not depend on another. Indexes outside a range must raise code
 * 9, which CodeOf turns into a number to compare.
 */
#include "store/parameter_set.h"

#include <gtest/gtest.h>

#include <string>

#include "store/program_values.h"

namespace plx {
namespace {

const std::string kNuls(80, '\0');

// A set that differs from a zeroed one in every field, told apart by its tag.
ParameterSet TaggedSet(int tag) {
  ParameterSet set = ZeroedParameterSet();
  set.daySchedule = 1;
  // Neighbouring tags get opposite flags: tag 1 has days 2, 4 and 6 on, tag 2 has days 1, 3, 5 and
  // 7.
  for (int d = 1; d <= 7; ++d) set.dayOn[d] = (tag + d) % 2;
  set.lastDayRun = tag % 8;
  set.intervalSchedule = 0;
  // Differs for every tag, as the year does, so two sets with different tags are never equal,
  // although day flags, month and day repeat.
  set.intervalDays = 100 + tag;
  // The remainders keep the month within 1 to 12 and the day within 1 to 28, so each tag gives a
  // real date.
  set.lastRunMonth = tag % 12 + 1;
  set.lastRunDay = tag % 28 + 1;
  set.lastRunYear = 1994 + tag;
  for (int i = 1; i <= 3; ++i)
    StoreText(set.message[i], "message " + std::to_string(i) + " of set " + std::to_string(tag));
  StoreText(set.path, "C:\\SET" + std::to_string(tag) + ".BAT");
  return set;
}

bool SameSet(const ParameterSet& a, const ParameterSet& b) {
  // Days and messages count from 1. Starting at 0 would raise instead of comparing.
  for (int d = 1; d <= 7; ++d)
    if (a.dayOn[d] != b.dayOn[d]) return false;
  for (int i = 1; i <= 3; ++i)
    if (a.message[i] != b.message[i]) return false;
  return a.daySchedule == b.daySchedule && a.lastDayRun == b.lastDayRun &&
         a.intervalSchedule == b.intervalSchedule && a.intervalDays == b.intervalDays &&
         a.lastRunMonth == b.lastRunMonth && a.lastRunDay == b.lastRunDay &&
         a.lastRunYear == b.lastRunYear && a.path == b.path;
}

void ExpectZeroed(const ParameterSet& set) {
  EXPECT_EQ(set.daySchedule, 0);
  for (int d = 1; d <= 7; ++d) EXPECT_EQ(set.dayOn[d], 0) << "day " << d;
  EXPECT_EQ(set.lastDayRun, 0);
  EXPECT_EQ(set.intervalSchedule, 0);
  EXPECT_EQ(set.intervalDays, 0);
  EXPECT_EQ(set.lastRunMonth, 0);
  EXPECT_EQ(set.lastRunDay, 0);
  EXPECT_EQ(set.lastRunYear, 0);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(TextOf(set.message[i]), kNuls) << "message " << i;
  EXPECT_EQ(TextOf(set.path), kNuls);
}

// A table of sets tagged 1..count, as the reader leaves it.
void FillTable(int count) {
  // Clears what the previous test or case left before the table is sized and filled.
  ResetProgramValues();
  ResetTable(count);
  for (int i = 1; i <= count; ++i) parameterSetTable[i] = TaggedSet(i);
}

// Gives the code of a raise, or -1 if there was none. The plain function pointer takes only
// lambdas without captures, so the actions build their own set or use the global table.
int CodeOf(void (*action)()) {
  try {
    action();
  } catch (const Raised& raised) {
    return raised.code;
  }
  return -1;
}

TEST(ParameterSet, ZeroedSetHasZeroNumbersAndNulTexts) {
  ExpectZeroed(ZeroedParameterSet());
}

TEST(ParameterSet, StoreTextPadsWithBlanksAndCutsAfterTheEightieth) {
  struct Case {
    std::string text;
    std::string stored;
  } cases[] = {
      {"", std::string(80, ' ')},
      {"abc", "abc" + std::string(77, ' ')},
      {std::string(80, 'x'), std::string(80, 'x')},
      {std::string(79, 'y') + "z" + "cut", std::string(79, 'y') + "z"},
      {std::string("a\0b", 3), std::string("a\0b", 3) + std::string(77, ' ')},
  };
  for (const Case& c : cases) {
    Text80 field;
    // Filled with NULs first, so the blanks in the result must come from StoreText itself.
    field.fill('\0');
    StoreText(field, c.text);
    EXPECT_EQ(TextOf(field), c.stored) << "text of length " << c.text.size();
  }
}

TEST(ParameterSet, DayFlagsAndMessagesOutsideTheirRangeRaiseNine) {
  EXPECT_EQ(CodeOf([] {
              ParameterSet set = ZeroedParameterSet();
              set.dayOn[0] = 1;
            }),
            9);
  EXPECT_EQ(CodeOf([] {
              ParameterSet set = ZeroedParameterSet();
              set.dayOn[8] = 1;
            }),
            9);
  EXPECT_EQ(CodeOf([] {
              ParameterSet set = ZeroedParameterSet();
              set.message[4][0] = 'a';
            }),
            9);
}

TEST(ParameterSetTable, ReachingOutsideTheTableRaisesNine) {
  // Leaves the table without entries, so even entry 0 raises until ResetTable or GrowTable has
  // sized it.
  ResetProgramValues();
  EXPECT_EQ(CodeOf([] { (void)parameterSetTable[0]; }), 9) << "before the first sizing";
  // Two sets make entries 0 to 2, so 3 is the first index past the end.
  ResetTable(2);
  EXPECT_EQ(CodeOf([] { (void)parameterSetTable[0]; }), -1) << "entry 0 exists once sized";
  EXPECT_EQ(CodeOf([] { (void)parameterSetTable[2]; }), -1);
  EXPECT_EQ(CodeOf([] { (void)parameterSetTable[3]; }), 9);
  EXPECT_EQ(CodeOf([] { (void)parameterSetTable[-1]; }), 9);
}

TEST(ParameterSetTable, GrowTableKeepsTheOldEntriesAndZeroesTheNewOnes) {
  // Entries 1 to 3 hold tagged values, so the checks below can tell kept entries from zeroed ones.
  FillTable(3);
  GrowTable(5);
  EXPECT_EQ(setCount, 5);
  EXPECT_EQ(parameterSetTable.entries.size(), 6u);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(SameSet(parameterSetTable[i], TaggedSet(i))) << i;
  ExpectZeroed(parameterSetTable[4]);
  ExpectZeroed(parameterSetTable[5]);
}

TEST(ParameterSetTable, GrowTableFromNothingGivesEntryZeroAndOneZeroedSet) {
  ResetProgramValues();
  GrowTable(1);
  EXPECT_EQ(setCount, 1);
  EXPECT_EQ(parameterSetTable.entries.size(), 2u);
  ExpectZeroed(parameterSetTable[1]);
}

TEST(ParameterSetTable, ResetTableDiscardsEveryEntry) {
  FillTable(4);
  // Entries 1 and 2 lie within the new size and still must come out zeroed, whereas GrowTable
  // would keep them.
  ResetTable(2);
  EXPECT_EQ(setCount, 2);
  EXPECT_EQ(parameterSetTable.entries.size(), 3u);
  ExpectZeroed(parameterSetTable[1]);
  ExpectZeroed(parameterSetTable[2]);
}

TEST(ParameterSetTable, RemoveSetClosesUpTheLaterEntries) {
  struct Case {
    int count;
    int removed;
  } cases[] = {
      {3, 2},     // the middle one
      {3, 3},     // the last one
      {3, 1},     // the first one
      {1, 1},     // the only one: an empty table with entry 0 alone
      {100, 50},  // a full table
  };
  for (const Case& c : cases) {
    FillTable(c.count);
    RemoveSet(c.removed);
    EXPECT_EQ(setCount, c.count - 1) << c.count << "/" << c.removed;
    // One set fewer, but entry 0 counts too: a table of 3 sets had 4 entries and now has 3.
    EXPECT_EQ(parameterSetTable.entries.size(), static_cast<std::size_t>(c.count));
    for (int entry = 1; entry < c.count; ++entry) {
      // Entries before the removed one keep their tag and later ones move down by one. With 3 sets
      // and the second removed, entry 1 has tag 1 and entry 2 has tag 3.
      const int tag = entry < c.removed ? entry : entry + 1;
      EXPECT_TRUE(SameSet(parameterSetTable[entry], TaggedSet(tag)))
          << c.count << "/" << c.removed << ": entry " << entry;
    }
  }
}

TEST(ParameterSetTable, RemoveSetOutsideTheUsedEntriesRaisesNine) {
  FillTable(2);
  // Entry 0 exists in the table but is no set, so it cannot be removed either.
  EXPECT_EQ(CodeOf([] { RemoveSet(0); }), 9);
  EXPECT_EQ(CodeOf([] { RemoveSet(3); }), 9);
  EXPECT_EQ(setCount, 2) << "nothing removed";
  EXPECT_TRUE(SameSet(parameterSetTable[2], TaggedSet(2)));
}

}  // namespace
}  // namespace plx
