// The values of the set on the form. Only writes: every value cell lies inside a sunken box
// that DrawForm has just filled, so nothing needs blanking first.
#include <string>

#include "screen/console_screen.h"
#include "screen/form.h"
#include "screen/form_layout.h"
#include "store/program_values.h"

namespace plx {
namespace {

// Below 10 a "0" goes first, negative values included: -3 shows as "0-3".
void WriteTwoDigits(const Int16& number) {
  if (number < 10) WriteText("0");
  WriteText(DecimalText(number));
}

void WriteCheckMark(const FieldPlace& place) {
  MoveCursor(place.row, place.column);
  WriteText(std::string(1, static_cast<char>(kCheckMark)));
}

void WriteTextLine(const FieldPlace& place, const Text80& field) {
  MoveCursor(place.row, place.column);
  WriteText(std::string(field.begin(), field.end()));
}

void ShowDaySchedule(const ParameterSet& set) {
  WriteCheckMark(kDaySchedulePlace);
  for (Int16 k = 1; k <= 7; ++k) {
    if (set.dayOn[k] == 1) WriteCheckMark(DayOnPlace(k));
  }
  if (set.lastDayRun != 0) {
    MoveCursor(kLastDayRunPlace.row, kLastDayRunPlace.column);
    if (set.lastDayRun >= 1 && set.lastDayRun <= 7)
      WriteText(kDayNameTexts[static_cast<std::size_t>(set.lastDayRun)]);
  }
}

void ShowIntervalSchedule(const ParameterSet& set) {
  WriteCheckMark(kIntervalSchedulePlace);
  MoveCursor(kLastRunMonthPlace.row, kLastRunMonthPlace.column);
  WriteTwoDigits(set.lastRunMonth);
  MoveCursor(kLastRunDayPlace.column);
  WriteTwoDigits(set.lastRunDay);
  MoveCursor(kLastRunYearPlace.column);
  WriteText(DecimalText(set.lastRunYear));

  // Right-aligned in its box; a text too long for the box goes where the cursor stands.
  const std::string days = DecimalText(set.intervalDays);
  const int width = kIntervalDaysPlace.boxWidth;
  if (static_cast<int>(days.size()) <= width) {
    const Int16 lastColumn = kIntervalDaysPlace.boxColumn + width - 1;
    const Int16 length = static_cast<int>(days.size());
    MoveCursor(kIntervalDaysPlace.row, lastColumn - length + 1);
  }
  WriteText(days, true);
}

}  // namespace

void ShowParameterSet() {
  const ParameterSet& set = parameterSetTable[currentSet];

  MoveCursor(kSetNumberPlace.row, kSetNumberPlace.column);
  WriteText(DecimalText(currentSet));
  ShowSetPosition(currentSet, setCount);

  if (set.daySchedule == 1) {
    ShowDaySchedule(set);
  } else if (set.intervalSchedule == 1) {
    ShowIntervalSchedule(set);
  }

  for (Int16 i = 1; i <= 3; ++i) WriteTextLine(MessagePlace(i), set.message[i]);
  WriteTextLine(kPathPlace, set.path);
}

}  // namespace plx
