// The keyboard walk: without a mouse the user is led through the fields of the current
// parameter set in one fixed order. A schedule's own fields are visited only while it is
// on, and the text lines only once one of the two is on. TAB or a field's ending key moves
// on; the command hotkeys work only while a check box has the focus.
#include <string>

#include "control/command_codes.h"
#include "editors/field_editors.h"
#include "interaction/check_boxes.h"
#include "interaction/field_edits.h"
#include "interaction/loops.h"
#include "screen/form.h"
#include "screen/form_layout.h"
#include "store/program_values.h"

namespace plx {
namespace {

bool IsCommand(int code) {
  return code == SaveCommand || code == NextCommand || code == BackCommand || code == ClearCommand;
}

// One check-box stop: the markers, the box, and the value handed back. A hotkey leaves
// the walk from inside ToggleByKey; when a space changed the box first, that change is
// stored before the command runs, so that the set agrees with the check mark on screen.
template <typename Store>
Int16 CheckBoxStop(const FieldPlace& place, const Int16& field, const Int16& otherScheduleOn,
                   Store store) {
  ShowFocus(place.row, place.boxColumn, kFormForeground);
  Int16 value = field;
  try {
    ToggleByKey(place.row, place.column, value, otherScheduleOn);
  } catch (const Raised& raised) {
    if (IsCommand(raised.code) && value != field) store(value);
    throw;
  }
  store(value);
  ClearFocus(place.row, place.boxColumn);
  return value;
}

Int16 ZeroOrOne(const Int16& value) {
  return value != 0 ? 1 : 0;
}

// Whether the day-of-week schedule was left on. The other-schedule flag is taken once,
// here, and serves the seven day boxes as well.
bool DayScheduleStop(ParameterSet& set, Int16& otherScheduleOn) {
  otherScheduleOn = set.intervalSchedule == 1 ? 1 : 0;
  const Int16 value = CheckBoxStop(kDaySchedulePlace, set.daySchedule, otherScheduleOn,
                                   [&set](const Int16& v) { set.daySchedule = v; });
  return value != 0;
}

// The seven boxes again and again, until a pass ends with at least one of them on.
void DayBoxes(ParameterSet& set, const Int16& otherScheduleOn) {
  bool dayLeftOn = false;
  while (!dayLeftOn) {
    for (int day = 1; day <= 7; ++day) {
      const Int16 value =
          CheckBoxStop(DayOnPlace(day), set.dayOn[day], otherScheduleOn,
                       [&set, day](const Int16& v) { set.dayOn[day] = ZeroOrOne(v); });
      if (value != 0) dayLeftOn = true;
    }
  }
}

bool IntervalScheduleStop(ParameterSet& set) {
  const Int16 otherScheduleOn = set.daySchedule == 1 ? 1 : 0;
  const Int16 value = CheckBoxStop(kIntervalSchedulePlace, set.intervalSchedule, otherScheduleOn,
                                   [&set](const Int16& v) { set.intervalSchedule = ZeroOrOne(v); });
  return value != 0;
}

void TextLines(ParameterSet& set) {
  for (int line = 1; line <= 3; ++line) EditText(MessagePlace(line), set.message[line]);
  EditText(kPathPlace, set.path);
}

}  // namespace

void KeyboardWalk(LoopEntry entry) {
  if (entry == LoopEntry::Start) DrawButtons(true);
  for (;;) {  // the top: where the command handler resumes the walk
    ParameterSet& set = parameterSetTable[currentSet];
    Int16 otherScheduleOn = 0;
    if (DayScheduleStop(set, otherScheduleOn)) {
      DayBoxes(set, otherScheduleOn);
      EditNumber(EditWeekday, kLastDayRunPlace, set.lastDayRun);
    } else {
      if (!IntervalScheduleStop(set)) continue;  // neither schedule on: back to the top
      EditNumber(EditMonth, kLastRunMonthPlace, set.lastRunMonth);
      EditNumber(EditDay, kLastRunDayPlace, set.lastRunDay);
      EditNumber(EditYear, kLastRunYearPlace, set.lastRunYear);
      EditNumber(EditInterval, kIntervalDaysPlace, set.intervalDays);
    }
    TextLines(set);
  }
}

}  // namespace plx
