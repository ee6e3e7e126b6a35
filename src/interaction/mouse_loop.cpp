// The mouse loop: polls the driver and maps a press of the left button alone onto the
// form. The form is cut into horizontal bands, tried from the top; the first band that
// holds the pointer's y decides, and it tests only its own zones, except where it hands
// the point on to a later band's test. The buttons' zones overlap the fields' bands,
// which is why the hand-overs exist.
#include <iterator>
#include <span>
#include <string>

#include "control/command_codes.h"
#include "editors/field_editors.h"
#include "interaction/check_boxes.h"
#include "interaction/field_edits.h"
#include "interaction/loops.h"
#include "interaction/mouse.h"
#include "screen/form.h"
#include "screen/form_layout.h"
#include "store/program_values.h"

namespace plx {
namespace {

enum class Target {
  DaySchedule,
  DayOn,  // day = 1 (Sunday) ... 7 (Saturday)
  LastDayRun,
  IntervalSchedule,
  LastRunMonth,
  LastRunDay,
  LastRunYear,
  IntervalDays,
  Message,  // line = 1 ... 3
  Path,
  Save,
  Next,
  Back,
  Clear,
};

// The schedule a zone needs before it reacts.
enum class Needs { Nothing, DaySchedule, IntervalSchedule, EitherSchedule };

struct Zone {
  int xLow, xHigh;  // inclusive
  Target target;
  Needs needs;
  int index;  // the day or the message line, where the target has several
};

// When no zone of the band holds x: the point goes to another band's test if it lies
// inside this window.
struct HandOn {
  int band;  // 0: none
  int xLow, xHigh, yLow, yHigh;
};

struct Band {
  int yLow, yHigh;  // inclusive
  std::span<const Zone> zones;
  HandOn handOn;
};

constexpr int kAnyXLow = 0;
constexpr int kAnyXHigh = 639;
constexpr HandOn kNoHandOn{0, 0, 0, 0, 0};

constexpr Zone kDayScheduleZones[] = {{20, 48, Target::DaySchedule, Needs::Nothing, 0}};
constexpr Zone kDayOnZones[] = {
    {52, 80, Target::DayOn, Needs::DaySchedule, 1},
    {132, 160, Target::DayOn, Needs::DaySchedule, 2},
    {212, 240, Target::DayOn, Needs::DaySchedule, 3},
    {292, 320, Target::DayOn, Needs::DaySchedule, 4},
    {372, 400, Target::DayOn, Needs::DaySchedule, 5},
    {452, 480, Target::DayOn, Needs::DaySchedule, 6},
    {532, 560, Target::DayOn, Needs::DaySchedule, 7},
};
constexpr Zone kLastDayRunZones[] = {{164, 192, Target::LastDayRun, Needs::DaySchedule, 0}};
constexpr Zone kSaveZones[] = {{550, 605, Target::Save, Needs::Nothing, 0}};
constexpr Zone kIntervalScheduleZones[] = {{20, 48, Target::IntervalSchedule, Needs::Nothing, 0}};
constexpr Zone kNextZones[] = {{550, 605, Target::Next, Needs::Nothing, 0}};
constexpr Zone kDateZones[] = {
    {171, 192, Target::LastRunMonth, Needs::IntervalSchedule, 0},
    {212, 233, Target::LastRunDay, Needs::IntervalSchedule, 0},
    {252, 289, Target::LastRunYear, Needs::IntervalSchedule, 0},
};
constexpr Zone kBackZones[] = {{550, 605, Target::Back, Needs::Nothing, 0}};
constexpr Zone kIntervalDaysZones[] = {
    {132, 160, Target::IntervalDays, Needs::IntervalSchedule, 0}};
constexpr Zone kClearZones[] = {{550, 605, Target::Clear, Needs::Nothing, 0}};
constexpr Zone kMessage1Zones[] = {
    {kAnyXLow, kAnyXHigh, Target::Message, Needs::EitherSchedule, 1}};
constexpr Zone kMessage2Zones[] = {
    {kAnyXLow, kAnyXHigh, Target::Message, Needs::EitherSchedule, 2}};
constexpr Zone kMessage3Zones[] = {
    {kAnyXLow, kAnyXHigh, Target::Message, Needs::EitherSchedule, 3}};
constexpr Zone kPathZones[] = {{kAnyXLow, kAnyXHigh, Target::Path, Needs::EitherSchedule, 0}};

// Band n is kBands[n - 1], in the order they are tried.
constexpr Band kBands[] = {
    {11, 27, kDayScheduleZones, kNoHandOn},                                  // 1
    {40, 56, kDayOnZones, kNoHandOn},                                        // 2
    {67, 83, kLastDayRunZones, kNoHandOn},                                   // 3
    {96, 112, kSaveZones, kNoHandOn},                                        // 4
    {110, 126, kIntervalScheduleZones, {6, kAnyXLow, kAnyXHigh, 124, 126}},  // 5
    {124, 140, kNextZones, kNoHandOn},                                       // 6
    {138, 154, kDateZones, {8, 549, 606, 138, 154}},                         // 7
    {152, 168, kBackZones, {9, kAnyXLow, kAnyXHigh, 166, 168}},              // 8
    {166, 182, kIntervalDaysZones, kNoHandOn},                               // 9
    {180, 196, kClearZones, kNoHandOn},                                      // 10
    {221, 237, kMessage1Zones, kNoHandOn},                                   // 11
    {250, 266, kMessage2Zones, kNoHandOn},                                   // 12
    {278, 294, kMessage3Zones, kNoHandOn},                                   // 13
    {320, 336, kPathZones, kNoHandOn},                                       // 14
};

// The poll's words, kept from one poll to the next (the driver ignores what goes in).
Int16 pollFunction;
Int16 pollButtons;
Int16 pollX;
Int16 pollY;

Int16 IsOne(const Int16& field) {
  return field == 1 ? 1 : 0;
}

bool Satisfied(Needs needs, const ParameterSet& set) {
  switch (needs) {
    case Needs::Nothing:
      return true;
    case Needs::DaySchedule:
      return set.daySchedule == 1;
    case Needs::IntervalSchedule:
      return set.intervalSchedule == 1;
    case Needs::EitherSchedule:
      return set.daySchedule == 1 || set.intervalSchedule == 1;
  }
  return false;
}

// The set holds the box's new value from the moment it is drawn, not only after the pause
// that follows: a signal in that pause keeps the switch that the person saw.
void Toggle(const FieldPlace& place, Int16& field, const Int16& otherScheduleOn) {
  ToggleByMouse(place.row, place.column, field, otherScheduleOn);
}

// The pointer is hidden while an editor draws.
void EditNumberByMouse(NumberEditor editor, const FieldPlace& place, Int16& field) {
  MouseFunction(kHidePointer);
  EditNumber(editor, place, field);
  MouseFunction(kShowPointer);
}

void EditTextByMouse(const FieldPlace& place, Text80& field) {
  MouseFunction(kHidePointer);
  EditText(place, field);
  MouseFunction(kShowPointer);
}

void Act(const Zone& zone) {
  ParameterSet& set = parameterSetTable[currentSet];
  if (!Satisfied(zone.needs, set)) return;
  switch (zone.target) {
    case Target::DaySchedule:
      Toggle(kDaySchedulePlace, set.daySchedule, IsOne(set.intervalSchedule));
      break;
    case Target::DayOn:
      Toggle(DayOnPlace(zone.index), set.dayOn[zone.index], IsOne(set.intervalSchedule));
      break;
    case Target::LastDayRun:
      EditNumberByMouse(EditWeekday, kLastDayRunPlace, set.lastDayRun);
      break;
    case Target::IntervalSchedule:
      Toggle(kIntervalSchedulePlace, set.intervalSchedule, IsOne(set.daySchedule));
      break;
    case Target::LastRunMonth:
      EditNumberByMouse(EditMonth, kLastRunMonthPlace, set.lastRunMonth);
      break;
    case Target::LastRunDay:
      EditNumberByMouse(EditDay, kLastRunDayPlace, set.lastRunDay);
      break;
    case Target::LastRunYear:
      EditNumberByMouse(EditYear, kLastRunYearPlace, set.lastRunYear);
      break;
    case Target::IntervalDays:
      EditNumberByMouse(EditInterval, kIntervalDaysPlace, set.intervalDays);
      break;
    case Target::Message:
      EditTextByMouse(MessagePlace(zone.index), set.message[zone.index]);
      break;
    case Target::Path:
      EditTextByMouse(kPathPlace, set.path);
      break;
    case Target::Save:
      Raise(SaveCommand);
    case Target::Next:
      Raise(NextCommand);
    case Target::Back:
      Raise(BackCommand);
    case Target::Clear:
      Raise(ClearCommand);
  }
}

// One band's test; a point that no zone of the band holds may go on to a later band.
void TestBand(int number, int x, int y) {
  const Band& band = kBands[number - 1];
  for (const Zone& zone : band.zones) {
    if (x >= zone.xLow && x <= zone.xHigh) {
      Act(zone);
      return;
    }
  }
  const HandOn& handOn = band.handOn;
  if (handOn.band != 0 && x >= handOn.xLow && x <= handOn.xHigh && y >= handOn.yLow &&
      y <= handOn.yHigh)
    TestBand(handOn.band, x, y);
}

void Press(int x, int y) {
  for (int number = 1; number <= static_cast<int>(std::size(kBands)); ++number) {
    const Band& band = kBands[number - 1];
    if (y >= band.yLow && y <= band.yHigh) {
      TestBand(number, x, y);
      return;
    }
  }
}

}  // namespace

void MouseLoop(LoopEntry entry) {
  if (entry == LoopEntry::Start) DrawButtons(false);
  for (;;) {
    pollFunction = kPollMouse;
    MouseCall(pollFunction, pollButtons, pollX, pollY);
    // Right or middle, also together with the left one, is no press; and the loop does
    // not wait for a release, so a held button acts again on the next poll.
    if (pollButtons == kLeftButton) Press(pollX, pollY);
  }
}

}  // namespace plx
