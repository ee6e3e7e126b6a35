// The keyboard walk: which stop has the focus after a run of keys, what the stops store,
// and the hotkeys on the check boxes.
#include <gtest/gtest.h>

#include <string>

#include "control/control.h"
#include "form_fixture.h"
#include "platform/console/screen_model.h"
#include "screen/console_screen.h"

namespace plx::test {
namespace {

using S = Schedule;

// Feeds strings of keys to the keyboard walk, then checks which stop shows the focus and what the
// current parameter set holds. The walk is left by an exception: ProgramEnd when it asks for a key
// beyond the queue, or Raised for a hotkey, and RunKeyboardWalk turns both into an Ending. The set
// table, key queue and screen are shared, so StartWithOneSet comes first, changes to the set next,
// and the keys before the run. The screen still shows the last stop afterwards, which is what
// FocusedStops reads.
std::string Tabs(int n) {
  return std::string(static_cast<std::size_t>(n), '\t');
}

// Where each stop shows that it has the focus: a check box by its two markers, a field by
// the cursor bar or the field mark under its first cell.
struct StopPlace {
  // Has to be spelled as in WalkCase::stop, since the two are compared as text.
  const char* name;
  // Counted from 1: the box's own cell for a check box, the first cell for a field.
  int row, column;
  bool checkBox;
};

// The day boxes stand ten columns apart from column 9, so Tuesday is at 9 + 2 * 10 = 29. The order
// of the rows matters only for the order of names in FocusedStops.
constexpr StopPlace kStops[] = {
    {"DaySchedule", 2, 5, true},  {"Sunday", 4, 9, true},      {"Monday", 4, 19, true},
    {"Tuesday", 4, 29, true},     {"Wednesday", 4, 39, true},  {"Thursday", 4, 49, true},
    {"Friday", 4, 59, true},      {"Saturday", 4, 69, true},   {"IntervalSchedule", 9, 5, true},
    {"LastDayRun", 6, 22, false}, {"Month", 11, 23, false},    {"Day", 11, 28, false},
    {"Year", 11, 33, false},      {"Interval", 13, 18, false}, {"Message1", 17, 1, false},
    {"Message2", 19, 1, false},   {"Message3", 21, 1, false},  {"Path", 24, 1, false},
};

// The names of all stops that show the focus; exactly one is expected.
std::string FocusedStops() {
  // No focus gives an empty text and two give both names with a comma, so a marker left behind at
  // an earlier stop fails the comparison.
  std::string found;
  for (const StopPlace& stop : kStops) {
    bool focused;
    if (stop.checkBox) {
      focused = CellCharacter(stop.row, stop.column - 1) == '>' &&
                CellCharacter(stop.row, stop.column + 1) == '<';
    } else {
      // Character cells are 8 pixels wide and 14 high, and the mark lies on the last pixel row but
      // one. For Month at row 11, column 23 that is x 176, y 152.
      focused = CellCharacter(stop.row, stop.column) == kCursorBar ||
                PixelAt(8 * stop.column - 8, 14 * stop.row - 2) == 15;
    }
    if (focused) found += (found.empty() ? "" : ",") + std::string(stop.name);
  }
  return found;
}

using Prepare = void (*)(ParameterSet&);

struct WalkCase {
  const char* name;
  Schedule schedule;
  // May be null; otherwise it runs after the schedule flags are set and before the walk starts.
  Prepare prepare;
  std::string keys;
  const char* stop;  // where the walk waits when the keys have run out
};

// With both schedules off, the first TAB goes to the interval box, the space switches it on and
// the second TAB reaches the month. This and kIntervalFields have to stay above kWalkCases, which
// is built from them at start-up in order of definition.
const std::string kToIntervalMonth = "\t \t";
// Month, day and year move on by themselves when their last digit is typed. The interval takes up
// to three digits, so 45 needs the TAB.
const std::string kIntervalFields =
    "07"
    "09"
    "2031"
    "45\t";
// Days are numbered from Sunday as 1, so Thursday is 5.
void SundayOn(ParameterSet& set) {
  set.dayOn[1] = 1;
}
void ThursdayOn(ParameterSet& set) {
  set.dayOn[5] = 1;
}

// The day boxes repeat until a pass ends with at least one day on. With none on, 16 TABs from
// Sunday are two full passes of seven and two more, which is Tuesday. In DaySwitchedOnEndsThePass
// the keys reach Sunday, then Tuesday, switch it on and go to Wednesday; four more TABs pass
// Saturday and reach LastDayRun.
const WalkCase kWalkCases[] = {
    {"BothOffStartsAtTheDayScheduleBox", S::None, nullptr, "", "DaySchedule"},
    {"BothOffTabGoesToTheIntervalBox", S::None, nullptr, "\t", "IntervalSchedule"},
    {"BothOffSecondTabIsBackAtTheTop", S::None, nullptr, "\t\t", "DaySchedule"},
    {"BothOffKeepsAlternating", S::None, nullptr, Tabs(5), "IntervalSchedule"},
    {"DayScheduleSwitchedOnLeadsToSunday", S::None, nullptr, " \t", "Sunday"},
    {"StoredDayScheduleLeadsToSunday", S::Day, nullptr, "\t", "Sunday"},
    {"DayBoxesInOrder", S::Day, nullptr, "\t" + Tabs(3), "Wednesday"},
    {"DayBoxesUpToSaturday", S::Day, nullptr, "\t" + Tabs(6), "Saturday"},
    {"NoDayOnStartsTheBoxesAgain", S::Day, nullptr, "\t" + Tabs(7), "Sunday"},
    {"NoDayOnInTwoPassesStillRepeats", S::Day, nullptr, "\t" + Tabs(16), "Tuesday"},
    {"DaySwitchedOnEndsThePass", S::Day, nullptr,
     "\t"
     "\t\t"
     " \t"
     "\t\t\t\t",
     "LastDayRun"},
    {"DaySwitchedOnInALaterPassCounts", S::Day, nullptr, "\t" + Tabs(7) + " \t" + Tabs(6),
     "LastDayRun"},
    {"StoredDayOnCounts", S::Day, ThursdayOn, "\t" + Tabs(7), "LastDayRun"},
    {"DaySwitchedOffDoesNotCount", S::Day, SundayOn,
     "\t"
     " \t" +
         Tabs(6),
     "Sunday"},
    {"LastDayRunLeadsToTheMessage", S::Day, SundayOn, "\t" + Tabs(7) + "\t", "Message1"},
    {"DayPathSkipsTheIntervalFields", S::Day, SundayOn, "\t" + Tabs(7) + "\t" + Tabs(3), "Path"},
    {"DayPathEndsAtTheTop", S::Day, SundayOn, "\t" + Tabs(7) + "\t" + Tabs(4), "DaySchedule"},
    {"IntervalSwitchedOnLeadsToTheMonth", S::None, nullptr, kToIntervalMonth, "Month"},
    {"StoredIntervalLeadsToTheMonth", S::Interval, nullptr, "\t\t", "Month"},
    {"MonthLeadsToTheDay", S::None, nullptr, kToIntervalMonth + "07", "Day"},
    {"DayLeadsToTheYear", S::None, nullptr,
     kToIntervalMonth + "07"
                        "09",
     "Year"},
    {"YearLeadsToTheInterval", S::None, nullptr,
     kToIntervalMonth + "07"
                        "09"
                        "2031",
     "Interval"},
    {"IntervalLeadsToTheMessage", S::None, nullptr, kToIntervalMonth + kIntervalFields, "Message1"},
    {"MessageLinesInOrder", S::None, nullptr, kToIntervalMonth + kIntervalFields + "\t\t",
     "Message3"},
    {"ThenThePath", S::None, nullptr, kToIntervalMonth + kIntervalFields + Tabs(3), "Path"},
    {"AfterThePathBackAtTheTop", S::None, nullptr, kToIntervalMonth + kIntervalFields + Tabs(4),
     "DaySchedule"},
    {"DayScheduleSwitchedOffLetsTheIntervalOn", S::Day, nullptr, " \t \t", "Month"},
    {"BothOnBlocksEveryDayBox", S::Both, nullptr,
     "\t" + std::string(" \t"
                        " \t"
                        " \t"
                        " \t"
                        " \t"
                        " \t"
                        " \t"),
     "Sunday"},
    {"BothOnDayScheduleCanStillBeSwitchedOff", S::Both, nullptr, " \t", "IntervalSchedule"},
    {"BothOnIntervalKeptAfterTheDayGoesOff", S::Both, nullptr, " \t\t", "Month"},
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of WalkCase;
// failures then show the name instead of raw bytes.
void PrintTo(const WalkCase& c, std::ostream* out) {
  *out << c.name;
}

class WalkStops : public testing::TestWithParam<WalkCase> {};

TEST_P(WalkStops, FocusIsWhereTheKeysLead) {
  const WalkCase& c = GetParam();
  ParameterSet& set = StartWithOneSet(c.schedule);
  // Has to follow StartWithOneSet, which zeroes the set.
  if (c.prepare != nullptr) c.prepare(set);
  QueueKeys(c.keys);
  const Ending ending = RunKeyboardWalk(LoopEntry::Resume);
  // A key taken as a hotkey by mistake would end the walk early, and the message then names its
  // command.
  EXPECT_TRUE(ending.keysRanOut) << "left with command " << ending.command;
  EXPECT_EQ(FocusedStops(), c.stop);
}

INSTANTIATE_TEST_SUITE_P(Table, WalkStops, testing::ValuesIn(kWalkCases),
                         [](const testing::TestParamInfo<WalkCase>& tested) {
                           // GoogleTest accepts only letters, digits and underscores here, and
                           // each name must be unique in the table.
                           return std::string(tested.param.name);
                         });

TEST(KeyboardWalk, IntervalPathStoresEveryFieldAndTheLinesFilledWithBlanks) {
  StartWithOneSet(S::None);
  // The hotkey letters are plain text in a line.
  QueueKeys(kToIntervalMonth + kIntervalFields +
            "snbc\t"
            "two\t"
            "  \t"
            "C:\\RUN.BAT\t");
  EXPECT_TRUE(RunKeyboardWalk(LoopEntry::Resume).keysRanOut);

  // Starting from a zeroed set also checks that the day fields, which this path skips, were left
  // alone.
  ParameterSet expected = ZeroedParameterSet();
  expected.intervalSchedule = 1;
  expected.lastRunMonth = 7;
  expected.lastRunDay = 9;
  expected.lastRunYear = 2031;
  expected.intervalDays = 45;
  expected.message[1] = Padded("snbc");
  expected.message[2] = Padded("two");
  // Two typed blanks and an empty line are stored alike, as 80 blanks.
  expected.message[3] = Padded("");
  expected.path = Padded("C:\\RUN.BAT");
  EXPECT_EQ(Describe(CurrentSetRecord()), Describe(expected));
  EXPECT_EQ(FocusedStops(), "DaySchedule");
}

TEST(KeyboardWalk, DayPathStoresTheDaysAsZeroOrOneAndTheWeekday) {
  ParameterSet& set = StartWithOneSet(S::None);
  set.dayOn[6] = 2;  // as a hand-edited file may leave it
  // The first pair switches the day schedule on and goes to Sunday, the next TAB to Monday, which
  // is switched on. Three TABs lead to Friday, one to Saturday and one to the weekday field. The
  // third letter of "wed" completes that field, and four TABs pass the three messages and the
  // path.
  QueueKeys(
      " \t"
      "\t"
      " \t"
      "\t\t\t"
      "\t"
      "\t"
      "wed" +
      Tabs(4));
  EXPECT_TRUE(RunKeyboardWalk(LoopEntry::Resume).keysRanOut);

  ParameterSet expected = ZeroedParameterSet();
  expected.daySchedule = 1;
  expected.dayOn[2] = 1;
  // Passing Friday with a TAB turned the stored 2 into 1.
  expected.dayOn[6] = 1;
  // Wednesday is the fourth day when Sunday is 1.
  expected.lastDayRun = 4;
  EXPECT_EQ(Describe(CurrentSetRecord()), Describe(expected));
  EXPECT_EQ(FocusedStops(), "DaySchedule");
}

TEST(KeyboardWalk, BothSchedulesOnLeaveEveryDayBoxOff) {
  StartWithOneSet(S::Both);
  std::string keys = "\t";
  // A second pass is possible because no day went on in the first, so the boxes start again at
  // Sunday.
  for (int pass = 0; pass < 2; ++pass)
    for (int day = 1; day <= 7; ++day) keys += " \t";
  QueueKeys(keys);
  EXPECT_TRUE(RunKeyboardWalk(LoopEntry::Resume).keysRanOut);
  for (int day = 1; day <= 7; ++day) {
    EXPECT_EQ(CurrentSetRecord().dayOn[day], 0) << "day " << day;
    // The column formula gives 9 for Sunday and 69 for Saturday.
    EXPECT_EQ(CellCharacter(4, 9 + 10 * (day - 1)), ' ') << "day " << day;
  }
}

TEST(KeyboardWalk, TextLinesKeepTheirOwnContent) {
  ParameterSet& set = StartWithOneSet(S::Day);
  set.dayOn[1] = 1;
  set.message[1] = Padded("first");
  set.message[2] = Padded("  second");
  // Blanks at the end cannot be told from the padding, so this is the same field as
  // Padded("third").
  set.message[3] = Padded("third  ");
  set.path = Padded("path");
  // One TAB to Sunday, seven to the weekday field, one to the first message and four through the
  // text lines back to the top.
  QueueKeys("\t" + Tabs(7) + "\t" + Tabs(4));
  EXPECT_TRUE(RunKeyboardWalk(LoopEntry::Resume).keysRanOut);
  EXPECT_EQ(Quoted(set.message[1]), Quoted(Padded("first")));
  // Leading blanks are dropped and the line is filled up again: 6 letters and 74 blanks.
  EXPECT_EQ(Quoted(set.message[2]), Quoted(Padded("second")));
  EXPECT_EQ(Quoted(set.message[3]), Quoted(Padded("third")));
  EXPECT_EQ(Quoted(set.path), Quoted(Padded("path")));
}

struct HotkeyCase {
  const char* name;
  Schedule schedule;
  std::string keys;
  int command;
};

// The functions from here to DayScheduleOnSundayTwo serve as starting states, as expected states
// or as both in the space-then-hotkey test. The value 2 stands for a box that is on without
// holding 1.
void DayScheduleOn(ParameterSet& set) {
  set.daySchedule = 1;
}
void DayScheduleTwo(ParameterSet& set) {
  set.daySchedule = 2;
}
void SundayTwo(ParameterSet& set) {
  set.dayOn[1] = 2;
}
void IntervalScheduleOn(ParameterSet& set) {
  set.intervalSchedule = 1;
}
// Sets the schedule flag as well, because SetWith applies it to a zeroed set and not to one from
// StartWithOneSet.
void DayScheduleAndSundayOn(ParameterSet& set) {
  set.daySchedule = 1;
  set.dayOn[1] = 1;
}
void BothSchedulesOn(ParameterSet& set) {
  set.daySchedule = 1;
  set.intervalSchedule = 1;
}
void DayScheduleOnSundayTwo(ParameterSet& set) {
  set.daySchedule = 1;
  set.dayOn[1] = 2;
}

// The change has to set each field that should not be zero, the schedule flags included, and must
// not be null.
std::string SetWith(Prepare change) {
  ParameterSet set = ZeroedParameterSet();
  change(set);
  return Describe(set);
}

// In OnADayBox the three TABs lead to Sunday, Monday and Tuesday, so the key is pressed on
// Tuesday's box.
const HotkeyCase kHotkeyCases[] = {
    {"LowerS", S::None, "s", SaveCommand},
    {"UpperS", S::None, "S", SaveCommand},
    {"LowerN", S::None, "n", NextCommand},
    {"UpperN", S::None, "N", NextCommand},
    {"LowerB", S::None, "b", BackCommand},
    {"UpperB", S::None, "B", BackCommand},
    {"LowerC", S::None, "c", ClearCommand},
    {"UpperC", S::None, "C", ClearCommand},
    {"OnADayBox", S::Day, "\t\t\tn", NextCommand},
    {"OnTheIntervalBox", S::None, "\tb", BackCommand},
};

TEST(KeyboardWalk, HotkeysOnTheCheckBoxesRaiseTheirCommands) {
  for (const HotkeyCase& c : kHotkeyCases) {
    SCOPED_TRACE(c.name);
    StartWithOneSet(c.schedule);
    QueueKeys(c.keys);
    QueueKeys(" \t");  // must stay unread
    EXPECT_EQ(RunKeyboardWalk(LoopEntry::Resume).command, c.command);
    // The space and the TAB are still queued, so the walk read nothing after the hotkey.
    EXPECT_EQ(Input().keys.size(), 2u);
  }
}

// A hotkey right after a space on the same box: the box's new value is in the set when
// the command runs, as the check mark on screen says.
TEST(KeyboardWalk, SpaceThenHotkeyStoresTheBoxBeforeTheCommand) {
  struct Case {
    const char* name;
    Schedule schedule;
    Prepare prepare;
    std::string keys;
    int command;
    // Applied to a zeroed set by SetWith, not to the set under test.
    Prepare expected;
  };
  // The command is only caught here and not carried out, so SundayOffThenClear still finds the day
  // schedule on, with Sunday off. In the last two rows a 2 stays a 2, because a hotkey without a
  // space stores nothing, unlike a TAB.
  const Case cases[] = {
      {"DayScheduleOnThenSave", S::None, nullptr, " s", SaveCommand, DayScheduleOn},
      {"SundayOnThenNext", S::Day, nullptr, "\t n", NextCommand, DayScheduleAndSundayOn},
      {"SundayOffThenClear", S::Day, SundayOn, "\t c", ClearCommand, DayScheduleOn},
      {"IntervalOnThenBack", S::None, nullptr, "\t b", BackCommand, IntervalScheduleOn},
      {"BlockedSpaceChangesNothing", S::Both, nullptr, "\t n", NextCommand, BothSchedulesOn},
      {"NoSpaceKeepsAnOddStoredValue", S::None, DayScheduleTwo, "n", NextCommand, DayScheduleTwo},
      {"NoSpaceKeepsAnOddDayValue", S::Day, SundayTwo, "\tn", NextCommand, DayScheduleOnSundayTwo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParameterSet& set = StartWithOneSet(c.schedule);
    if (c.prepare != nullptr) c.prepare(set);
    QueueKeys(c.keys);
    EXPECT_EQ(RunKeyboardWalk(LoopEntry::Resume).command, c.command);
    EXPECT_EQ(Describe(CurrentSetRecord()), SetWith(c.expected));
  }
}

TEST(KeyboardWalk, StartDrawsTheButtonsWithWhiteHotkeyLettersAndResumeDoesNot) {
  for (LoopEntry entry : {LoopEntry::Start, LoopEntry::Resume}) {
    StartWithOneSet(S::None);
    // With no keys queued the walk ends at its first wait, on the top box.
    EXPECT_TRUE(RunKeyboardWalk(entry).keysRanOut);
    if (entry == LoopEntry::Start) {
      EXPECT_EQ(CellText(10, 71, 4), "Next");
      // Row 10, column 71 holds the N in white; the next letter has the form's colour.
      EXPECT_EQ(Screen().graphicsCells[9][70].foreground, 15);
      EXPECT_EQ(Screen().graphicsCells[9][71].foreground, 1);
    } else {
      EXPECT_EQ(CellText(10, 71, 4), "    ");
    }
    EXPECT_EQ(FocusedStops(), "DaySchedule");
  }
}

TEST(KeyboardWalk, WorksOnTheCurrentSet) {
  StartWithOneSet(S::None);
  GrowTable(2);
  currentSet = 2;
  QueueKeys(" \t");
  EXPECT_TRUE(RunKeyboardWalk(LoopEntry::Resume).keysRanOut);
  EXPECT_EQ(parameterSetTable[2].daySchedule, 1);
  // Set 1 has to stay as it was, which shows that the walk follows currentSet and not the first
  // record.
  EXPECT_EQ(parameterSetTable[1].daySchedule, 0);
}

}  // namespace
}  // namespace plx::test
