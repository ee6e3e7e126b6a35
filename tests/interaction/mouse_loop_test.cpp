// The mouse loop's zones: one table of presses and what each must do, boundary pixels
// included, plus the button states, the pointer around editors and held buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/control.h"
#include "form_fixture.h"
#include "interaction/mouse.h"
#include "platform/console/mouse_driver.h"
#include "platform/console/screen_model.h"
#include "screen/console_screen.h"

namespace plx::test {
namespace {

// Scripts pointer states for the mouse loop and checks the command raised, the current set and the
// screen afterwards. Apply turns a case's Effect into the keys an editor needs, the changed set
// and the box that shows a mark; the zone test compares these with what the loop left. The loop
// ends when a button press raises its command or an editor reads past the queued keys. Table,
// queue and screen are shared, so a run begins with StartWithOneSet, then PrepareDriver. The order
// of Effect matters: EffectName uses it as an index and Apply counts the messages from Message1.
enum class Effect {
  Nothing,
  DaySchedule,       // switched on
  Sunday,            // switched on
  Saturday,          // switched on
  IntervalSchedule,  // switched on
  LastDayRun,
  Month,
  Day,
  Year,
  Interval,
  Message1,
  Message2,
  Message3,
  Path,
  Save,
  Next,
  Back,
  Clear,
};

struct ZoneCase {
  // Screen pixels counted from 0, not character cells.
  int x, y;
  Schedule schedule;
  Effect effect;
  // The mouse driver's button bits: 1 is left, 2 right and 4 middle, so 3 is left and right
  // together.
  int buttons = 1;
};

// Becomes part of a GoogleTest name, so the texts hold letters only.
const char* ScheduleName(Schedule schedule) {
  switch (schedule) {
    case Schedule::None:
      return "NoSchedule";
    case Schedule::Day:
      return "DaySchedule";
    case Schedule::Interval:
      return "IntervalSchedule";
    case Schedule::Both:
      return "BothSchedules";
  }
  // Reached only by a value outside the enumeration.
  return "";
}

const char* EffectName(Effect effect) {
  // In the order of Effect, one entry for each value; a new effect needs its text at the same
  // position.
  constexpr const char* names[] = {"Nothing",
                                   "TogglesDaySchedule",
                                   "TogglesSunday",
                                   "TogglesSaturday",
                                   "TogglesInterval",
                                   "EditsLastDayRun",
                                   "EditsMonth",
                                   "EditsDay",
                                   "EditsYear",
                                   "EditsInterval",
                                   "EditsMessage1",
                                   "EditsMessage2",
                                   "EditsMessage3",
                                   "EditsPath",
                                   "Save",
                                   "Next",
                                   "Back",
                                   "Clear"};
  return names[static_cast<int>(effect)];
}

using S = Schedule;
using E = Effect;

// Zone edges count as inside, and many rows come in pairs, one on the edge and one a pixel beyond.
// The day schedule box covers x 20 to 48 and y 11 to 27, so x 19, x 49 and y 10 do nothing.
// Sunday's box starts at x 52 and Saturday's at 532: six boxes of ten columns at 8 pixels each.
// The fields, day boxes and text lines also depend on the schedule flags, so some positions appear
// again with another Schedule and expect Nothing.
const ZoneCase kZoneCases[] = {
    // The edges the bands are known for.
    {30, 111, S::None, E::Nothing},  // band 4 tests only the Save zone
    {30, 115, S::None, E::IntervalSchedule},
    {560, 125, S::None, E::Next},  // through band 5
    {560, 139, S::None, E::Next},  // through band 6
    {560, 145, S::None, E::Back},  // through band 7, between the Next and Back buttons
    {549, 145, S::None, E::Nothing},
    {606, 145, S::None, E::Nothing},
    {140, 167, S::Interval, E::Interval},  // through band 8
    {560, 181, S::Interval, E::Nothing},   // band 9 has no button zone
    {560, 185, S::Interval, E::Clear},
    // Day-of-week schedule box and day boxes.
    {20, 11, S::None, E::DaySchedule},
    {48, 27, S::None, E::DaySchedule},
    {19, 20, S::None, E::Nothing},
    {49, 20, S::None, E::Nothing},
    {30, 10, S::None, E::Nothing},
    {52, 40, S::Day, E::Sunday},
    {80, 56, S::Day, E::Sunday},
    {81, 48, S::Day, E::Nothing},
    {532, 48, S::Day, E::Saturday},
    {560, 48, S::Day, E::Saturday},
    {561, 48, S::Day, E::Nothing},
    {60, 48, S::None, E::Nothing},  // day boxes need the day-of-week schedule
    {60, 48, S::Interval, E::Nothing},
    {164, 67, S::Day, E::LastDayRun},
    {192, 83, S::Day, E::LastDayRun},
    {163, 75, S::Day, E::Nothing},
    {193, 75, S::Day, E::Nothing},
    {170, 75, S::Interval, E::Nothing},
    // Save, the interval schedule box and Next.
    {550, 96, S::None, E::Save},
    {605, 112, S::None, E::Save},
    {549, 100, S::None, E::Nothing},
    {606, 100, S::None, E::Nothing},
    {560, 95, S::None, E::Nothing},
    {20, 113, S::None, E::IntervalSchedule},
    {48, 126, S::None, E::IntervalSchedule},
    {30, 110, S::None, E::Nothing},  // still band 4
    {30, 127, S::None, E::Nothing},  // band 6
    {49, 120, S::None, E::Nothing},
    {560, 123, S::None, E::Nothing},  // band 5 hands on only from y 124
    {550, 124, S::None, E::Next},
    {605, 140, S::None, E::Next},
    {549, 130, S::None, E::Nothing},
    // The date fields and Back.
    {171, 141, S::Interval, E::Month},
    {192, 154, S::Interval, E::Month},
    {170, 145, S::Interval, E::Nothing},
    {193, 145, S::Interval, E::Nothing},
    {212, 145, S::Interval, E::Day},
    {233, 145, S::Interval, E::Day},
    {252, 145, S::Interval, E::Year},
    {289, 145, S::Interval, E::Year},
    {290, 145, S::Interval, E::Nothing},
    {180, 145, S::Day, E::Nothing},  // the date needs the interval schedule
    {220, 145, S::None, E::Nothing},
    {260, 145, S::Day, E::Nothing},
    {560, 141, S::None, E::Back},
    {550, 154, S::None, E::Back},
    {560, 168, S::None, E::Back},
    {606, 160, S::None, E::Nothing},
    {549, 160, S::None, E::Nothing},
    // The interval field and Clear.
    {132, 166, S::Interval, E::Interval},  // band 8 hands on from y 166
    {132, 165, S::Interval, E::Nothing},
    {160, 182, S::Interval, E::Interval},
    {161, 170, S::Interval, E::Nothing},
    {131, 170, S::Interval, E::Nothing},
    {140, 170, S::Day, E::Nothing},
    {140, 170, S::None, E::Nothing},
    {550, 183, S::None, E::Clear},
    {605, 196, S::None, E::Clear},
    {560, 197, S::None, E::Nothing},
    // The text lines: any x, once a schedule is on.
    {0, 221, S::Day, E::Message1},
    {639, 237, S::Interval, E::Message1},
    {300, 238, S::Day, E::Nothing},
    {300, 250, S::Day, E::Message2},
    {300, 266, S::Interval, E::Message2},
    {300, 278, S::Day, E::Message3},
    {5, 294, S::Both, E::Message3},
    {300, 320, S::Interval, E::Path},
    {300, 336, S::Day, E::Path},
    {300, 337, S::Day, E::Nothing},
    {300, 319, S::Day, E::Nothing},
    {300, 230, S::None, E::Nothing},
    {300, 260, S::None, E::Nothing},
    {300, 285, S::None, E::Nothing},
    {300, 330, S::None, E::Nothing},
    // Only the left button alone is a press.
    {30, 20, S::None, E::Nothing, 3},
    {30, 20, S::None, E::Nothing, 2},
    {30, 20, S::None, E::Nothing, 4},
    {30, 20, S::None, E::Nothing, 5},
    {560, 100, S::None, E::Nothing, 3},
    {560, 130, S::None, E::Nothing, 7},
};

// Comes after StartWithOneSet, which resets the console, and before a test scripts its pointer
// states.
void PrepareDriver() {
  // As the screen set-up leaves it: reset, pointer shown.
  for (int function : {0, 1}) {
    // Fresh variables for each call, so nothing the reset leaves in them reaches the call that
    // shows the pointer.
    Int16 ax = function, bx = 0, cx = 0, dx = 0;
    MouseCall(ax, bx, cx, dx);
  }
}

// With no button down the position does not matter to the loop; y 5 also lies above the first
// zone.
constexpr PointerState kRelease{0, 300, 5};
// Inside the Save zone, x 550 to 605 and y 96 to 112. Save needs no schedule, so this press can
// end a run on any set.
constexpr PointerState kSavePress{1, 570, 104};

// What a zone's effect must leave behind: the keys it needs, the set, a check box cell.
struct Expected {
  // Exactly what the opened editor reads before it returns; too few keys end the run inside it,
  // and extra ones stay in the queue. Both fail the test.
  std::string keys;
  int command = SaveCommand;  // the closing press on Save
  // Rows count from 1, so 0 is free to mean that there is no box to check.
  int row = 0, column = 0;    // a check box that shows its mark afterwards
};

// Changes the given set in place to what the loop should store, so the caller passes a copy and
// not the record in the table.
Expected Apply(Effect effect, ParameterSet& set) {
  switch (effect) {
    case E::Nothing:
      return {};
    case E::DaySchedule:
      set.daySchedule = 1;
      return {"", SaveCommand, 2, 5};
    case E::Sunday:
      set.dayOn[1] = 1;
      return {"", SaveCommand, 4, 9};
    case E::Saturday:
      set.dayOn[7] = 1;
      return {"", SaveCommand, 4, 69};
    case E::IntervalSchedule:
      set.intervalSchedule = 1;
      return {"", SaveCommand, 9, 5};
    case E::LastDayRun:
      // Days count from Sunday as 1, so "tue" is stored as 3.
      set.lastDayRun = 3;
      return {"tue"};
    case E::Month:
      set.lastRunMonth = 7;
      // No TAB here or for the day, year and interval: the last digit that fits ends the editor.
      return {"07"};
    case E::Day:
      set.lastRunDay = 9;
      return {"09"};
    case E::Year:
      set.lastRunYear = 2031;
      return {"2031"};
    case E::Interval:
      set.intervalDays = 123;
      return {"123"};
    case E::Message1:
    case E::Message2:
    case E::Message3:
      // The distance from Message1 gives the line: for Message2 it is 1, plus 1 makes message[2].
      set.message[static_cast<int>(effect) - static_cast<int>(E::Message1) + 1] = Padded("hi");
      // The TAB is needed because two letters do not fill the line.
      return {"hi\t"};
    case E::Path:
      set.path = Padded("hi");
      return {"hi\t"};
    case E::Save:
      // The same command as the closing press, so only the number of polls shows that the case's
      // own press raised it.
      return {"", SaveCommand};
    case E::Next:
      return {"", NextCommand};
    case E::Back:
      return {"", BackCommand};
    case E::Clear:
      return {"", ClearCommand};
  }
  return {};
}

// Compares the character and both colours, so a blank written over a blank in another colour
// counts as a change. Writing identical content again does not.
bool SameCells(const CellGrid& a, const CellGrid& b) {
  for (int row = 0; row < kScreenRows; ++row)
    for (int column = 0; column < kScreenColumns; ++column) {
      const Cell& x = a[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
      const Cell& y = b[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
      if (x.character != y.character || x.foreground != y.foreground ||
          x.background != y.background)
        return false;
    }
  return true;
}

// These effects leave the loop at the first press, so the release and the closing press are never
// polled.
bool IsCommand(Effect effect) {
  return effect == E::Save || effect == E::Next || effect == E::Back || effect == E::Clear;
}

class MouseZones : public testing::TestWithParam<ZoneCase> {};

// Each press is followed by a release and a press on Save, which ends the run; an editor
// that opens without its keys queued ends it instead, so an unexpected editor shows up.
TEST_P(MouseZones, PressDoesWhatTheZoneSays) {
  const ZoneCase& c = GetParam();
  ParameterSet& set = StartWithOneSet(c.schedule);
  PrepareDriver();
  // Copied before the run, because set refers to the record that the loop itself will change.
  ParameterSet expectedSet = set;
  const Expected expected = Apply(c.effect, expectedSet);
  QueueKeys(expected.keys);
  // Taken after the driver is prepared, so that showing the pointer cannot count as a change made
  // by the loop.
  const ScreenModel before = Screen();
  TestDisplay& display = Input();
  display.pointer = {{c.buttons, c.x, c.y}, kRelease, kSavePress};
  const int pollsBefore = display.polls;

  // Resume leaves the buttons undrawn; drawing them would spoil the comparison for presses that
  // should do nothing.
  const Ending ending = RunMouseLoop(LoopEntry::Resume);

  EXPECT_FALSE(ending.keysRanOut) << "an editor opened and waited for keys";
  EXPECT_EQ(ending.command, expected.command);
  // One poll for a command; otherwise three, for the press, the release and the press on Save.
  EXPECT_EQ(display.polls - pollsBefore, IsCommand(c.effect) ? 1 : 3);
  EXPECT_EQ(Describe(CurrentSetRecord()), Describe(expectedSet));
  EXPECT_TRUE(display.keys.empty()) << "the editor read every key queued for it";
  // Also holds after an editor, which hides the pointer while it runs.
  EXPECT_TRUE(MousePointerShown());
  if (expected.row != 0) {
    EXPECT_EQ(CellCharacter(expected.row, expected.column), kCheckMark);
  }
  // Only these cases can demand an unchanged screen, since a toggle or an editor writes to it.
  if (c.effect == E::Nothing) {
    EXPECT_TRUE(SameCells(Screen().graphicsCells, before.graphicsCells)) << "no cell was written";
    EXPECT_TRUE(Screen().pixels == before.pixels) << "nothing was drawn";
  }
}

// The case in words: where, on which set, which buttons, what happens.
std::string ZoneCaseText(const ZoneCase& c) {
  // Gives names such as x30y111_NoSchedule_Nothing. Position, schedule and buttons together keep
  // them unique, as GoogleTest requires.
  std::string name =
      "x" + std::to_string(c.x) + "y" + std::to_string(c.y) + "_" + ScheduleName(c.schedule) + "_";
  // Left out for the plain left button, so that most names stay short.
  if (c.buttons != 1) name += "Buttons" + std::to_string(c.buttons) + "_";
  return name + EffectName(c.effect);
}

// Lives beside ZoneCase so that GoogleTest finds it and prints the words instead of the struct's
// bytes.
void PrintTo(const ZoneCase& c, std::ostream* out) {
  *out << ZoneCaseText(c);
}

std::string ZoneCaseName(const testing::TestParamInfo<ZoneCase>& info) {
  return ZoneCaseText(info.param);
}

INSTANTIATE_TEST_SUITE_P(Table, MouseZones, testing::ValuesIn(kZoneCases), ZoneCaseName);

TEST(MouseLoop, EditorsRunWithThePointerHidden) {
  const struct {
    int x, y;
    Schedule schedule;
  } fields[] = {{170, 75, S::Day},       {180, 145, S::Interval}, {220, 145, S::Interval},
                {260, 145, S::Interval}, {140, 170, S::Interval}, {300, 230, S::Day},
                {300, 330, S::Interval}};
  for (const auto& field : fields) {
    SCOPED_TRACE("press at " + std::to_string(field.x) + ", " + std::to_string(field.y));
    StartWithOneSet(field.schedule);
    PrepareDriver();
    Input().pointer = {{1, field.x, field.y}};
    const Ending ending = RunMouseLoop(LoopEntry::Resume);  // no keys: ends inside the editor
    EXPECT_TRUE(ending.keysRanOut);
    // The exception leaves from inside the editor, before the loop can show the pointer again, so
    // this is the state the editor ran in.
    EXPECT_FALSE(MousePointerShown());
  }
}

TEST(MouseLoop, StartDrawsThePlainButtonsAndResumeDoesNot) {
  for (LoopEntry entry : {LoopEntry::Start, LoopEntry::Resume}) {
    StartWithOneSet(S::None);
    PrepareDriver();
    // A single press on Save is enough to end the loop at its first poll.
    Input().pointer = {kSavePress};
    EXPECT_EQ(RunMouseLoop(entry).command, SaveCommand);
    if (entry == LoopEntry::Start) {
      EXPECT_EQ(CellText(8, 71, 4), "Save");
      EXPECT_EQ(CellText(14, 71, 5), "Clear");
      // The S of Save at row 8, column 71 keeps the form's colour, while the keyboard walk draws
      // its hotkey letters in white.
      EXPECT_EQ(Screen().graphicsCells[7][70].foreground, 1) << "no hotkey letter in white";
    } else {
      // The console was reset for this pass, so nothing is left over from the buttons drawn in the
      // one before.
      EXPECT_EQ(CellText(8, 71, 4), "    ");
    }
  }
}

TEST(MouseLoop, HeldButtonOnACheckBoxTogglesOncePerWait) {
  StartWithOneSet(S::None);
  PrepareDriver();
  TestDisplay& display = Input();
  const PointerState held{1, 30, 20};
  // Three polls find the button down, so the box is toggled three times; the loop does not wait
  // for a release in between.
  display.pointer = {held, held, held, kRelease, kSavePress};
  const double before = display.clock;
  EXPECT_EQ(RunMouseLoop(LoopEntry::Resume).command, SaveCommand);
  EXPECT_EQ(CurrentSetRecord().daySchedule, 1) << "on, off, on";
  EXPECT_EQ(CellCharacter(2, 5), kCheckMark);
  // Three waits of 0.3 seconds make 0.9, and the release and the press on Save add no wait of that
  // length.
  EXPECT_GE(display.clock - before, 0.9);
  EXPECT_LT(display.clock - before, 1.0);
}

TEST(MouseLoop, HeldButtonOnAFieldOpensItsEditorAgain) {
  StartWithOneSet(S::Interval);
  PrepareDriver();
  QueueKeys("123");   // first opening: three digits end it
  QueueKeys("45\t");  // second opening: a new number over the old one
  const PointerState held{1, 140, 170};
  // The second poll still finds the button down in the interval zone, x 132 to 160 and y 166 to
  // 182, and opens the editor again.
  Input().pointer = {held, held, kRelease, kSavePress};
  EXPECT_EQ(RunMouseLoop(LoopEntry::Resume).command, SaveCommand);
  // The second entry replaces the 123 instead of being added to its digits.
  EXPECT_EQ(CurrentSetRecord().intervalDays, 45);
  EXPECT_TRUE(Input().keys.empty());
}

TEST(MouseLoop, BlockedIntervalBoxDoesNotHinderTheNextDayBox) {
  StartWithOneSet(S::Day);
  PrepareDriver();
  // The first press hits the interval box, which the day schedule blocks; the second hits Sunday's
  // box.
  Input().pointer = {{1, 30, 115}, kRelease, {1, 60, 48}, kRelease, kSavePress};
  EXPECT_EQ(RunMouseLoop(LoopEntry::Resume).command, SaveCommand);
  EXPECT_EQ(CurrentSetRecord().intervalSchedule, 0);
  EXPECT_EQ(CurrentSetRecord().dayOn[1], 1);
}

TEST(MouseLoop, WorksOnTheCurrentSet) {
  StartWithOneSet(S::None);
  GrowTable(2);
  // Set after the table has grown, so that it names an existing record.
  currentSet = 2;
  PrepareDriver();
  Input().pointer = {{1, 30, 20}, kRelease, kSavePress};
  EXPECT_EQ(RunMouseLoop(LoopEntry::Resume).command, SaveCommand);
  EXPECT_EQ(parameterSetTable[2].daySchedule, 1);
  // The first record has to stay untouched, which shows that the loop stores through currentSet.
  EXPECT_EQ(parameterSetTable[1].daySchedule, 0);
}

TEST(MouseLoop, TextLineKeepsItsOwnContentAndIsFilledWithBlanks) {
  ParameterSet& set = StartWithOneSet(S::Day);
  set.message[2] = Padded("  second line  ");
  PrepareDriver();
  // The TAB alone closes the editor, yet the line is still stored again in its trimmed form.
  QueueKeys("\t");  // leave the line as it is
  Input().pointer = {{1, 300, 255}, kRelease, kSavePress};
  EXPECT_EQ(RunMouseLoop(LoopEntry::Resume).command, SaveCommand);
  // The leading blanks are gone and the field is full again: 11 characters and 69 blanks.
  EXPECT_EQ(Quoted(CurrentSetRecord().message[2]), Quoted(Padded("second line")));
}

}  // namespace
}  // namespace plx::test
