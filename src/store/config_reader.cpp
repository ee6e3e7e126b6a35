#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "control/control.h"
#include "platform/console/code_page.h"
#include "screen/console_files.h"
#include "screen/console_screen.h"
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

// The number conversion, fed one character at a time, so that a piece as long as a line is
// never held: blanks before it skipped, an optional sign, digits, one digit of a fraction
// rounding away from zero. Its first characters are kept for the overflow report.
struct NumberScan {
  enum class Stage { kBlanks, kSign, kDigits, kFraction, kDone };
  Stage stage = Stage::kBlanks;
  bool negative = false;
  bool anyDigit = false;
  long magnitude = 0;
  std::string start;  // the piece's first kShown + 1 characters
};

// The report shows this much of a piece, and "..." when there is more.
constexpr std::size_t kShown = 20;
// The magnitude stops growing once it is past any 16-bit value; the sign and the check still
// see it as too large.
constexpr long kPastRange = 40000;

void Feed(NumberScan& scan, const char& c) {
  if (scan.start.size() <= kShown) scan.start += c;
  using Stage = NumberScan::Stage;
  const bool digit = c >= '0' && c <= '9';
  switch (scan.stage) {
    case Stage::kBlanks:
      if (c == ' ') return;
      if (c == '+' || c == '-') {
        scan.negative = c == '-';
        scan.stage = Stage::kSign;
        return;
      }
      [[fallthrough]];
    case Stage::kSign:
    case Stage::kDigits:
      if (digit) {
        scan.anyDigit = true;
        if (scan.magnitude < kPastRange) scan.magnitude = scan.magnitude * 10 + (c - '0');
        scan.stage = Stage::kDigits;
      } else {
        scan.stage = c == '.' ? Stage::kFraction : Stage::kDone;
      }
      return;
    case Stage::kFraction:
      // Halves round away from zero, so only the first digit of the fraction matters.
      if (digit) {
        scan.anyDigit = true;
        if (c >= '5') ++scan.magnitude;
      }
      scan.stage = Stage::kDone;
      return;
    case Stage::kDone:
      return;
  }
}

Int16 ValueOf(const NumberScan& scan) {
  if (!scan.anyDigit) return 0;
  const long value = scan.negative ? -scan.magnitude : scan.magnitude;
  if (value < -32768 || value > 32767) {
    const std::string shown =
        scan.start.size() > kShown ? scan.start.substr(0, kShown) + "..." : scan.start;
    Raise(kOverflow, "the number \"" + shown + "\" is outside -32768..32767");
  }
  return static_cast<int>(value);
}

// The schedule line, taken in as it is read: the kind from column 1, the weekday digits up
// to the first comma and the last character, or the interval line's four numbers from their
// fixed columns (the last from column 14 to the end of the line).
struct ScheduleScan {
  std::size_t column = 0;  // of the last character taken in, from 1
  char kind = '\0';
  bool pastComma = false;
  std::array<bool, 8> dayOn{};
  char last = '\0';
  NumberScan month, day, year, interval;
};

// One character of the schedule line, at column scan.column.
void TakeScheduleCharacter(ScheduleScan& scan, const char& c) {
  if (scan.column == 1) {
    scan.kind = static_cast<char>(UpperCaseLetter(static_cast<unsigned char>(c)));
  } else if (scan.kind == 'D') {
    // A hand-edited line without a comma ends the weekday scan at its end.
    if (scan.column < 3 || scan.pastComma) return;
    if (c == ',') {
      scan.pastComma = true;
    } else if (c >= '1' && c <= '7') {
      scan.dayOn[static_cast<std::size_t>(c - '0')] = true;
    }
  } else if (scan.kind == 'I') {
    if (scan.column == 3 || scan.column == 4) Feed(scan.month, c);
    if (scan.column == 6 || scan.column == 7) Feed(scan.day, c);
    if (scan.column >= 9 && scan.column <= 12) Feed(scan.year, c);
    if (scan.column >= 14) Feed(scan.interval, c);
  }
}

// The interval's number once nothing after it can change it any more: decided, and as
// much of it kept as its report shows.
bool Settled(const NumberScan& scan) {
  return scan.stage == NumberScan::Stage::kDone && scan.start.size() > kShown;
}

// Where in [from, to) the characters stop being what the number scan is at now without
// changing it: blanks before the number, digits once the magnitude is past any 16-bit value.
const char* PastUnchanging(const NumberScan& scan, const char* from, const char* to) {
  using Stage = NumberScan::Stage;
  if (scan.start.size() <= kShown) return from;  // still kept for the report
  if (scan.stage == Stage::kBlanks) {
    while (from < to && *from == ' ') ++from;
  } else if (scan.stage == Stage::kDigits && scan.magnitude >= kPastRange) {
    while (from < to && *from >= '0' && *from <= '9') ++from;
  }
  return from;
}

// The schedule line, a piece at a time: character by character only where a character
// can still change what is taken in; the rest of a piece is passed over whole, the
// weekday digits found by searching for each day still missing and for the comma.
void Feed(ScheduleScan& scan, const std::string_view& piece) {
  if (piece.empty()) return;
  scan.last = piece.back();
  const char* at = piece.data();
  const char* const end = at + piece.size();
  while (at < end) {
    const auto left = static_cast<std::size_t>(end - at);
    if (scan.column >= 1 && scan.kind != 'D' && scan.kind != 'I') {
      scan.column += left;  // a line without a schedule: only its length counts
      return;
    }
    // Columns 3 on of a weekday line: the digits up to the first comma.
    if (scan.kind == 'D' && scan.column >= 2) {
      if (scan.pastComma) {
        scan.column += left;
        return;
      }
      const auto* comma = static_cast<const char*>(std::memchr(at, ',', left));
      const char* const digitsEnd = comma != nullptr ? comma : end;
      const auto span = static_cast<std::size_t>(digitsEnd - at);
      for (std::size_t day = 1; day <= 7; ++day) {
        if (!scan.dayOn[day] && std::memchr(at, static_cast<int>('0' + day), span) != nullptr) {
          scan.dayOn[day] = true;
        }
      }
      scan.column += span;
      if (comma == nullptr) return;
      scan.pastComma = true;
      ++scan.column;
      at = comma + 1;
      continue;
    }
    // Column 14 on of an interval line: the interval's number.
    if (scan.kind == 'I' && scan.column >= 13) {
      if (Settled(scan.interval)) {
        scan.column += left;
        return;
      }
      const char* const skipped = PastUnchanging(scan.interval, at, end);
      scan.column += static_cast<std::size_t>(skipped - at);
      at = skipped;
      if (at == end) return;
    }
    ++scan.column;
    TakeScheduleCharacter(scan, *at);
    ++at;
  }
}

void ParseScheduleLine(const ScheduleScan& scan, ParameterSet& set) {
  if (scan.kind == 'D') {
    set.daySchedule = 1;
    for (int day = 1; day <= 7; ++day) {
      if (scan.dayOn[static_cast<std::size_t>(day)]) set.dayOn[day] = 1;
    }
    set.lastDayRun = ConvertNumber(std::string(1, scan.last));
  } else if (scan.kind == 'I') {
    set.intervalSchedule = 1;
    set.lastRunMonth = ValueOf(scan.month);
    set.lastRunDay = ValueOf(scan.day);
    set.lastRunYear = ValueOf(scan.year);
    set.intervalDays = ValueOf(scan.interval);
  }
}

// The first 80 characters of a text line are all a text field keeps.
constexpr std::size_t kTextKept = 80;

// The line that starts a record, counted from 1 in the file.
int FirstLineOf(const Int16& record) {
  return (record - 1) * kLinesPerRecord + 1;
}

// Reads line `index` of the record that starts at `firstLine`, handing each piece on.
template <typename Take>
void ReadRecordLine(const std::string& name, const int& firstLine, const std::size_t& index,
                    Take take) {
  std::string_view piece;
  bool ended = false;
  while (!ended) {
    try {
      ended = ReadLinePiece(piece);
    } catch (const Raised& raised) {
      if (raised.code != kInputPastEndOfFile) throw;
      Raise(kInputPastEndOfFile,
            name + " ends inside the record at line " + std::to_string(firstLine) + ": line " +
                std::to_string(firstLine + static_cast<int>(index)) + " is missing");
    }
    take(piece);
  }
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
    ScheduleScan schedule;
    ReadRecordLine(name, firstLine, 0,
                   [&](const std::string_view& piece) { Feed(schedule, piece); });
    std::array<std::string, kLinesPerRecord> texts;
    for (std::size_t i = 1; i < texts.size(); ++i) {
      ReadRecordLine(name, firstLine, i, [&](const std::string_view& piece) {
        if (texts[i].size() < kTextKept) texts[i] += piece.substr(0, kTextKept - texts[i].size());
      });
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
      ParseScheduleLine(schedule, set);
    } catch (const Raised& raised) {
      if (raised.code != kOverflow) throw;
      Raise(kOverflow, name + " line " + std::to_string(firstLine) + ": " + raised.detail);
    }
    StoreText(set.message[1], texts[1]);
    StoreText(set.message[2], texts[2]);
    StoreText(set.message[3], texts[3]);
    StoreText(set.path, texts[4]);
  }
  CloseFile();
}

ParameterSet SetFromRecord(const std::array<std::string, 5>& lines) {
  ParameterSet set = ZeroedParameterSet();
  ScheduleScan schedule;
  Feed(schedule, lines[0]);
  ParseScheduleLine(schedule, set);
  StoreText(set.message[1], lines[1]);
  StoreText(set.message[2], lines[2]);
  StoreText(set.message[3], lines[3]);
  StoreText(set.path, lines[4]);
  return set;
}

Int16 ConvertNumber(const std::string& piece) {
  NumberScan scan;
  for (const char c : piece) Feed(scan, c);
  return ValueOf(scan);
}

}  // namespace plx
