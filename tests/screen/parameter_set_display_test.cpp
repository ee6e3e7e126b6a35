// What ShowParameterSet writes into the form, one case per row of the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/screen_model.h"
#include "screen/console_screen.h"
#include "screen/form.h"
#include "store/program_values.h"
#include "support/test_console.h"

namespace plx {
namespace {

using test::CellText;
using test::ResetForTest;

// The check mark as a one-character string, so that it compares directly with what CellText gives.
const std::string kCheck(1, static_cast<char>(kCheckMark));

// The length of text decides how many cells are compared: "1  " at column 75 covers columns 75 to
// 77, so the blanks after the digit are checked too.
struct CellExpectation {
  int row, column;
  std::string text;  // blanks where nothing may show
};

struct DisplayCase {
  const char* name;
  int setNumber;
  // Gets a fresh ParameterSet{}, so a case names just the fields it changes. The lambdas below
  // convert to this plain function pointer because they capture nothing.
  void (*fill)(ParameterSet&);
  std::vector<CellExpectation> cells;
};

void IntervalOn(ParameterSet& set) {
  set.intervalSchedule = 1;
}

const DisplayCase kCases[] = {
    {"month, day and year in full",
     1,
     [](ParameterSet& s) {
       IntervalOn(s);
       s.lastRunMonth = 7;
       s.lastRunDay = 4;
       s.lastRunYear = 1996;
       s.intervalDays = 5;
     },
     {{2, 75, "1  "},
      {9, 5, kCheck},
      {2, 5, " "},
      {11, 23, "07"},
      {11, 28, "04"},
      {11, 33, "1996"},
      {13, 18, "  5"}}},
    {"zero month, day and year; two-digit interval",
     1,
     [](ParameterSet& s) {
       // Month, day and year stay 0: the first two are padded to "00", while the year is a lone 0
       // with blanks after it.
       IntervalOn(s);
       s.intervalDays = 45;
     },
     {{11, 23, "00"}, {11, 28, "00"}, {11, 33, "0   "}, {13, 18, " 45"}}},
    {"negative month keeps its zero; three-digit interval",
     1,
     [](ParameterSet& s) {
       IntervalOn(s);
       // The zero goes in front of the sign, which makes three characters, so the text runs over
       // columns 23 to 25 instead of 23 and 24.
       s.lastRunMonth = -3;
       s.lastRunDay = 10;
       s.lastRunYear = 2024;
       s.intervalDays = 365;
     },
     {{11, 23, "0-3"}, {11, 28, "10"}, {13, 18, "365"}}},
    {"negative interval of two characters",
     1,
     [](ParameterSet& s) {
       IntervalOn(s);
       s.lastRunYear = 1996;
       s.intervalDays = -5;
     },
     {{13, 18, " -5"}, {11, 37, " "}}},
    {"four-digit interval follows the year",
     1,
     [](ParameterSet& s) {
       IntervalOn(s);
       s.lastRunYear = 1996;
       // Four digits do not fit columns 18 to 20 of row 13. The year takes columns 33 to 36 of row
       // 11 and the interval goes on from column 37, while its own box stays blank.
       s.intervalDays = 1000;
     },
     {{11, 33, "19961000"}, {13, 18, "   "}}},
    {"days on, a flag of 2 shows nothing, last run Saturday",
     1,
     [](ParameterSet& s) {
       s.daySchedule = 1;
       s.dayOn[1] = 1;
       // Day d has its box at column 10 * d - 1, so this flag belongs to column 19. Just the value
       // 1 counts as on.
       s.dayOn[2] = 2;
       s.dayOn[4] = 1;
       s.dayOn[7] = 1;
       s.lastDayRun = 7;
     },
     {{2, 5, kCheck},
      {9, 5, " "},
      {4, 9, kCheck},
      {4, 19, " "},
      {4, 29, " "},
      {4, 39, kCheck},
      {4, 49, " "},
      {4, 59, " "},
      {4, 69, kCheck},
      {6, 22, "Sat"}}},
    {"last day run 0 writes nothing",
     1,
     [](ParameterSet& s) { s.daySchedule = 1; },
     {{2, 5, kCheck}, {6, 22, "   "}}},
    {"last day run 9 writes nothing",
     1,
     [](ParameterSet& s) {
       s.daySchedule = 1;
       s.lastDayRun = 9;
     },
     {{6, 22, "   "}}},
    {"set number 100 fills its box",
     100,
     [](ParameterSet&) {},
     {{2, 75, "100"}, {2, 5, " "}, {9, 5, " "}, {11, 23, "  "}, {13, 18, "   "}}},
    {"both schedules on: only the day part",
     1,
     [](ParameterSet& s) {
       s.daySchedule = 1;
       s.dayOn[3] = 1;
       s.lastDayRun = 2;
       IntervalOn(s);
       s.lastRunMonth = 7;
       s.lastRunDay = 4;
       s.lastRunYear = 1996;
       s.intervalDays = 45;
     },
     {{2, 5, kCheck},
      {4, 29, kCheck},
      {6, 22, "Mon"},
      {9, 5, " "},
      {11, 23, "  "},
      {11, 28, "  "},
      {11, 33, "    "},
      {13, 18, "   "}}},
    {"text lines in full, blanks included",
     1,
     [](ParameterSet& s) {
       s.message[1].fill(' ');
       s.message[1][0] = 'R';
       // Marks in the first and last position show that all 80 columns are written and that none
       // is shifted.
       s.message[1][79] = '!';
       s.message[2].fill('m');
       s.message[3].fill(' ');
       // The alphabet repeats every 26 characters; 80 is 3 * 26 + 2, so the expected text ends in
       // "ab".
       for (std::size_t i = 0; i < s.path.size(); ++i)
         s.path[i] = static_cast<char>('a' + static_cast<int>(i % 26));
     },
     {{17, 1, "R" + std::string(78, ' ') + "!"},
      {19, 1, std::string(80, 'm')},
      {21, 1, std::string(80, ' ')},
      {24, 1,
       "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz"
       "abcdefghijklmnopqrstuvwxyzab"}}},
};

TEST(ShowParameterSet, WritesEachValueWhereTheFormExpectsIt) {
  for (const DisplayCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case begins with a reset and a newly drawn form. Otherwise a value left by the case
    // before could fill a cell that is expected blank.
    ResetForTest();
    ClearScreen();
    DrawForm(7, 16);
    // Entry 0 exists beside the numbered sets, so set 100 needs 101 entries.
    parameterSetTable.entries.assign(static_cast<std::size_t>(c.setNumber + 1), ParameterSet{});
    c.fill(parameterSetTable.entries[static_cast<std::size_t>(c.setNumber)]);
    setCount = c.setNumber;
    currentSet = c.setNumber;

    ShowParameterSet();

    for (const CellExpectation& cell : c.cells) {
      EXPECT_EQ(CellText(cell.row, cell.column, static_cast<int>(cell.text.size())), cell.text)
          << "at (" << cell.row << ", " << cell.column << ")";
    }
    // The cell arrays count from 0: [1][74] is row 2, column 75, the first digit of the set
    // number.
    const Cell& number = Screen().graphicsCells[1][74];
    EXPECT_EQ(number.foreground, 1) << "written in the form's colours";
    EXPECT_EQ(number.background, 7);
  }
}

}  // namespace
}  // namespace plx
