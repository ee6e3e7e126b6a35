#include <array>
#include <string>

#include "control/control.h"
#include "platform/code_page.h"
#include "screen/console_services.h"
#include "store/configuration.h"
#include "store/program_values.h"

namespace plx {

namespace {

constexpr int kLinesPerRecord = 5;

// The loading-failure notice, 64 characters a row, rows 8 to 13 from column 9.
constexpr int kNoticeRow = 8;
constexpr int kNoticeColumn = 9;
constexpr std::array<const char*, 6> kNoticeLines = {
    "                       Loading Failure                          ",
    "                                                                ",
    "   Maximum number of programs in configuration file exceeded.   ",
    "     Only the first 100 program parameters will be loaded.      ",
    "           For additional help see the documentation.           ",
    "                                                                ",
};

void ShowLoadingFailureNotice() {
  ClearScreen();
  MoveCursor(kNoticeRow, kNoticeColumn);
  SetColours(7, 4);
  for (std::size_t i = 0; i < kNoticeLines.size(); ++i) {
    MoveCursor(kNoticeRow + static_cast<int>(i), kNoticeColumn);
    WriteText(kNoticeLines[i], true);
  }
  SetColours(7, 0);
  Pause(5);
}

// The characters of columns first..last (counted from 1), as far as the line reaches.
std::string Columns(const std::string& line, std::size_t first, std::size_t last) {
  if (line.size() < first) return {};
  return line.substr(first - 1, last - first + 1);
}

void ParseScheduleLine(const std::string& line, ParameterSet& set) {
  char kind = line.empty() ? '\0' : line[0];
  kind = static_cast<char>(UpperCaseLetter(static_cast<unsigned char>(kind)));
  if (kind == 'D') {
    set.daySchedule = 1;
    // The weekday digits run from column 3 to the first comma; a hand-edited line
    // without one ends the scan at its end.
    for (std::size_t p = 2; p < line.size() && line[p] != ','; ++p) {
      const Int16 day = ConvertNumber(std::string(1, line[p]));
      if (day >= 1 && day <= 7) set.dayOn[day] = 1;
    }
    set.lastDayRun = ConvertNumber(line.substr(line.size() - 1));
  } else if (kind == 'I') {
    set.intervalSchedule = 1;
    set.lastRunMonth = ConvertNumber(Columns(line, 3, 4));
    set.lastRunDay = ConvertNumber(Columns(line, 6, 7));
    set.lastRunYear = ConvertNumber(Columns(line, 9, 12));
    set.intervalDays = ConvertNumber(Columns(line, 14, line.size()));
  }
}

// The line that starts a record, counted from 1 in the file.
int FirstLineOf(const Int16& record) {
  return (record - 1) * kLinesPerRecord + 1;
}

}  // namespace

void LoadConfiguration() {
  ReadConfiguration(kConfigurationFile, ShowLoadingFailureNotice);
  // A file without records (as a Save with no scheduled set writes) still needs set 1
  // for the form; it starts like a new configuration but without the not-found message.
  if (setCount == 0) ResetTable(1);
}

void ReadConfiguration(const std::string& name, void (*tooMany)()) {
  OpenForReading(name);
  configFound = 1;
  while (!AtEndOfFile()) {
    const int firstLine = FirstLineOf(setCount + 1);
    std::array<std::string, kLinesPerRecord> lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      try {
        lines[i] = ReadLine();
      } catch (const Raised& raised) {
        if (raised.code != kInputPastEndOfFile) throw;
        Raise(kInputPastEndOfFile,
              name + " ends inside the record at line " + std::to_string(firstLine) + ": line " +
                  std::to_string(firstLine + static_cast<int>(i)) + " is missing");
      }
    }
    setCount += 1;
    if (setCount > kMaximumSets) {
      setCount = kMaximumSets;
      if (tooMany != nullptr) tooMany();
      break;
    }
    GrowTable(setCount);
    ParameterSet& set = parameterSetTable[setCount];
    try {
      ParseScheduleLine(lines[0], set);
    } catch (const Raised& raised) {
      if (raised.code != kOverflow) throw;
      Raise(kOverflow, name + " line " + std::to_string(firstLine) + ": " + raised.detail);
    }
    StoreText(set.message[1], lines[1]);
    StoreText(set.message[2], lines[2]);
    StoreText(set.message[3], lines[3]);
    StoreText(set.path, lines[4]);
  }
  CloseFile();
}

Int16 ConvertNumber(const std::string& piece) {
  std::size_t p = 0;
  while (p < piece.size() && piece[p] == ' ') ++p;
  bool negative = false;
  if (p < piece.size() && (piece[p] == '+' || piece[p] == '-')) {
    negative = piece[p] == '-';
    ++p;
  }
  auto isDigit = [&](std::size_t at) {
    return at < piece.size() && piece[at] >= '0' && piece[at] <= '9';
  };
  // The magnitude stops growing once it is past any 16-bit value; the sign and the check
  // below still see it as too large.
  constexpr long kPastRange = 40000;
  long magnitude = 0;
  bool anyDigit = false;
  for (; isDigit(p); ++p) {
    anyDigit = true;
    if (magnitude < kPastRange) magnitude = magnitude * 10 + (piece[p] - '0');
  }
  if (p < piece.size() && piece[p] == '.') {
    ++p;
    // Halves round away from zero, so only the first digit of the fraction matters.
    if (isDigit(p)) {
      anyDigit = true;
      if (piece[p] >= '5') ++magnitude;
    }
  }
  if (!anyDigit) return 0;
  const long value = negative ? -magnitude : magnitude;
  if (value < -32768 || value > 32767) {
    // The piece can be as long as the line; the report shows only its start.
    constexpr std::size_t kShown = 20;
    const std::string shown = piece.size() > kShown ? piece.substr(0, kShown) + "..." : piece;
    Raise(kOverflow, "the number \"" + shown + "\" is outside -32768..32767");
  }
  return static_cast<int>(value);
}

}  // namespace plx
