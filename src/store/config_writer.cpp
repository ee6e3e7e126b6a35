#include <string>

#include "control/control.h"
#include "interaction/mouse.h"
#include "platform/console/code_page.h"
#include "screen/console_files.h"
#include "screen/console_screen.h"
#include "screen/console_system.h"
#include "store/configuration.h"
#include "store/program_values.h"

namespace plx {

namespace {

// The reader takes the month, the day and the year from fixed columns, so each keeps its
// width: zeros after the sign, as many as it takes ("05", "0000"; a hand-edited -3 stays "-3"
// and -5 as a year becomes "-005", so they read back as they were).
std::string FixedWidth(const Int16& value, const std::size_t& width) {
  const int number = value;
  const std::string digits = std::to_string(number < 0 ? -number : number);
  const std::string sign = number < 0 ? "-" : "";
  const std::size_t used = sign.size() + digits.size();
  return sign + (used < width ? std::string(width - used, '0') : "") + digits;
}

std::string ScheduleLine(const ParameterSet& set) {
  if (set.daySchedule == 1) {
    std::string line = "D ";
    for (int day = 1; day <= 7; ++day) {
      if (set.dayOn[day] == 1) line += static_cast<char>('0' + day);
    }
    return line + "," + DecimalText(set.lastDayRun);
  }
  return "I " + LastRunDateText(set) + "," + DecimalText(set.intervalDays);
}

// Only blanks go: any other character, NUL included, is part of the text.
std::string Trimmed(const Text80& field) {
  return TrimBlanks(TextOf(field));
}

}  // namespace

std::string LastRunDateText(const ParameterSet& set) {
  // A set that never had a date is saved with the day of the Save as its last run.
  if (set.lastRunMonth == 0) return CurrentDate();
  return FixedWidth(set.lastRunMonth, 2) + "-" + FixedWidth(set.lastRunDay, 2) + "-" +
         FixedWidth(set.lastRunYear, 4);
}

bool WrittenBySave(const ParameterSet& set) {
  return set.daySchedule != 0 || set.intervalSchedule != 0;
}

std::array<std::string, 5> RecordLines(const ParameterSet& set) {
  return {ScheduleLine(set), Trimmed(set.message[1]), Trimmed(set.message[2]),
          Trimmed(set.message[3]), Trimmed(set.path)};
}

void SaveConfiguration() {
  if (mouseMode == 1) {
    MouseFunction(kHidePointer);
  }
  ShowNotice("");
  ClearScreen();
  MoveCursor(1, 1);
  WriteText("Saving configuration...", true);
  try {
    WriteConfiguration(kConfigurationFile);
  } catch (const Raised& raised) {
    if (raised.code != kEditsNotKept) throw;
    ShowNotice("Not saved nor kept anywhere (" + raised.detail + "). Make room, then Save.");
    return;
  }
  NormalEnd();
}

void WriteConfiguration(const std::string& name) {
  OpenForWriting(name);
  for (int i = 1; i <= setCount; ++i) {
    const ParameterSet& set = parameterSetTable[i];
    if (!WrittenBySave(set)) continue;
    for (const std::string& line : RecordLines(set)) WriteLine(line);
  }
  CloseFile();
}

}  // namespace plx
