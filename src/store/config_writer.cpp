#include <string>

#include "control/control.h"
#include "interaction/mouse.h"
#include "screen/console_services.h"
#include "store/configuration.h"
#include "store/program_values.h"

namespace plx {

namespace {

// Digits with a leading minus sign for a negative value, no blanks.
std::string Decimal(const Int16& value) {
  return std::to_string(static_cast<int>(value));
}

// Month and day: a "0" goes before every value below 10, negative ones included, as on
// the form.
std::string TwoDigits(const Int16& value) {
  return (value < 10 ? "0" : "") + Decimal(value);
}

// The reader takes the interval from a fixed column after the year, so the year keeps four
// characters.
std::string FourDigitYear(const Int16& value) {
  std::string digits = Decimal(value);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return digits;
}

std::string ScheduleLine(const ParameterSet& set) {
  if (set.daySchedule == 1) {
    std::string line = "D ";
    for (int day = 1; day <= 7; ++day) {
      if (set.dayOn[day] == 1) line += static_cast<char>('0' + day);
    }
    return line + "," + Decimal(set.lastDayRun);
  }
  // A set that never had a date is saved with the day of the Save as its last run.
  std::string date = CurrentDate();
  if (set.lastRunMonth != 0) {
    date = TwoDigits(set.lastRunMonth) + "-" + TwoDigits(set.lastRunDay) + "-" +
           FourDigitYear(set.lastRunYear);
  }
  return "I " + date + "," + Decimal(set.intervalDays);
}

// Only blanks go: any other character, NUL included, is part of the text.
std::string Trimmed(const Text80& field) {
  const std::string text = TextOf(field);
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

void SaveConfiguration() {
  if (mouseMode == 1) {
    MouseFunction(kHidePointer);
  }
  ClearScreen();
  MoveCursor(1, 1);
  WriteText("Saving configuration...", true);
  OpenForWriting(kConfigurationFile);
  for (int i = 1; i <= setCount; ++i) {
    const ParameterSet& set = parameterSetTable[i];
    if (set.daySchedule == 0 && set.intervalSchedule == 0) continue;
    WriteLine(ScheduleLine(set));
    WriteLine(Trimmed(set.message[1]));
    WriteLine(Trimmed(set.message[2]));
    WriteLine(Trimmed(set.message[3]));
    WriteLine(Trimmed(set.path));
  }
  CloseFile();
  NormalEnd();
}

}  // namespace plx
