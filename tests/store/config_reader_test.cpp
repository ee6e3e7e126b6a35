/*
 * Writes a plx.cfg into a temporary directory, loads it and compares the parameter set table, the
 * raise or the screen with what the bytes should give. Most tests go through Load, which turns a
 * raise into its code and keeps the detail text for the checks on line numbers. A record is five
 * lines: a schedule line, three messages and a path. The loader works on global values, so tests
 * that load several files reset them in between. The ConvertNumber tests need no file and pin down
 * the number rules that the interval fields rest on.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/console/failure.h"
#include "platform/console/screen_model.h"
#include "platform/files/text_file.h"
#include "store/configuration.h"
#include "store/program_values.h"
#include "store/store_fixture.h"
#include "support/expected_texts.h"

namespace plx {
namespace {

using test::CrLf;

// Runs the loader inside the temporary directory. SetUp changes the directory first and then
// resets the program values, so a test begins with an empty table and no plx.cfg.
class Reader : public test::InTempDirectory {
 protected:
  void SetUp() override {
    InTempDirectory::SetUp();
    test::ResetForTest(false);  // the start-up text screen
  }

  // Loads and gives the code of a raise, or -1.
  int Load(const std::string& bytes) {
    // The file is replaced on each call, but the table is not cleared here; a test that loads
    // twice calls ResetForTest in between.
    WriteConfig(bytes);
    try {
      LoadConfiguration();
    } catch (const Raised& raised) {
      AbandonTextFile();  // the program would end here; the next test opens a file again
      detail_ = raised.detail;
      return raised.code;
    }
    return -1;
  }

  // The default tag leaves a trailing blank, as in "first ", which makes no difference once the
  // text is padded to 80 characters.
  static std::string Record(const std::string& scheduleLine, const std::string& tag = "") {
    return CrLf({scheduleLine, "first " + tag, "second " + tag, "third " + tag, "path " + tag});
  }

  // Detail of the latest raise. A load that succeeds leaves it as it was, so it means something
  // only after Load has given a code other than -1.
  std::string detail_;
};

// The text must not be longer than 80 characters: the subtraction is unsigned and would wrap round
// to a huge length.
std::string Padded(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

// Longer than a piece, with nothing in it that a schedule line reads.
const std::string kLong(70000, 'x');

// One schedule line and the fields it must give. The kind of schedule not named by the line is
// expected to stay 0 throughout.
struct ScheduleCase {
  std::string line;
  int daySchedule;
  std::string dayOn;  // flags for Sunday..Saturday
  int lastDayRun;
  int intervalSchedule;
  int month, day, year, interval;
};

TEST_F(Reader, ScheduleLineGrammar) {
  // Interval fields sit in fixed columns: month 3-4, day 6-7, year 9-12, interval from 14 on. In
  // "I 3-5-1994,14" these hold "3-", "-1", "94,1" and nothing, hence 3, -1, 94 and 0. For a D line
  // the days are the digits 1 to 7 before the first comma, and the last day run is the last
  // character of the whole line: "D 12,3,5" gives days 1 and 2 and last day 5. In "D 819,7" the 8
  // and 9 name no day.
  const ScheduleCase cases[] = {
      {"D 135,2", 1, "1010100", 2, 0, 0, 0, 0, 0},
      {"d 24,0", 1, "0101000", 0, 0, 0, 0, 0, 0},
      {"D ,0", 1, "0000000", 0, 0, 0, 0, 0, 0},
      {"D 819,7", 1, "1000000", 7, 0, 0, 0, 0, 0},
      {"D 1234567,7", 1, "1111111", 7, 0, 0, 0, 0, 0},
      {"D 7a 7x1,3", 1, "1000001", 3, 0, 0, 0, 0, 0},  // letters and repeats passed over
      {"DX135,4", 1, "1010100", 4, 0, 0, 0, 0, 0},     // column 2 is not read
      {"D 12,3,5", 1, "1100000", 5, 0, 0, 0, 0, 0},    // digits stop at the first comma
      {"D 13,x", 1, "1010000", 0, 0, 0, 0, 0, 0},      // a last character that is no digit
      {"D 135", 1, "1010100", 5, 0, 0, 0, 0, 0},       // no comma: the scan stops at the end
      {"D", 1, "0000000", 0, 0, 0, 0, 0, 0},
      {"I 12-31-1994,30", 0, "0000000", 0, 1, 12, 31, 1994, 30},
      {"i 03-15-1994,7", 0, "0000000", 0, 1, 3, 15, 1994, 7},
      {"I 12-31-1994,", 0, "0000000", 0, 1, 12, 31, 1994, 0},
      {"I 12-31-1994", 0, "0000000", 0, 1, 12, 31, 1994, 0},
      {"I 12-31-9999,999", 0, "0000000", 0, 1, 12, 31, 9999, 999},
      {"I 3-5-1994,14", 0, "0000000", 0, 1, 3, -1, 94, 0},  // fixed columns misread short fields
      {"I", 0, "0000000", 0, 1, 0, 0, 0, 0},
      {"IX01/02/0003 +7.5", 0, "0000000", 0, 1, 1, 2, 3, 8},  // only the columns count
      {"X", 0, "0000000", 0, 0, 0, 0, 0, 0},
      {"", 0, "0000000", 0, 0, 0, 0, 0, 0},
      {" D 135,2", 0, "0000000", 0, 0, 0, 0, 0, 0},
      // Lines longer than the pieces a line is read in (64 KiB): what lies beyond the first
      // piece counts as it would in a short line.
      {"D 1" + kLong + "5,3", 1, "1000100", 3, 0, 0, 0, 0, 0},
      {"D 1" + kLong + "7", 1, "1000001", 7, 0, 0, 0, 0, 0},  // no comma, in the last piece
      {"D 3," + std::string(70000, '5') + "4", 1, "0010000", 4, 0, 0, 0, 0, 0},
      {"D 12" + std::string(70000, '6') + "," + kLong, 1, "1100010", 0, 0, 0, 0, 0, 0},
      {"D " + std::string(70000, ' ') + "1234567,1", 1, "1111111", 1, 0, 0, 0, 0, 0},
      {"I 01-02-1995," + std::string(70000, ' ') + "7", 0, "0000000", 0, 1, 1, 2, 1995, 7},
      {"I 01-02-1995,42" + kLong, 0, "0000000", 0, 1, 1, 2, 1995, 42},
      {"I 01-02-1995,0" + std::string(70000, '0') + "9", 0, "0000000", 0, 1, 1, 2, 1995, 9},
      {"X" + kLong + "D 1,1", 0, "0000000", 0, 0, 0, 0, 0, 0},
  };
  for (const ScheduleCase& c : cases) {
    test::ResetForTest(false);
    // A fatal check, because the lines below read entry 1, which need not exist after a failed
    // load.
    ASSERT_EQ(Load(Record(c.line, "x")), -1) << c.line << ": " << detail_;
    ASSERT_EQ(setCount, 1) << c.line;
    const ParameterSet& set = parameterSetTable[1];
    std::string dayOn;
    // The seven flags become one string such as "1010100", so a failure shows the whole week at
    // once.
    for (int d = 1; d <= 7; ++d) dayOn += static_cast<char>('0' + set.dayOn[d]);
    EXPECT_EQ(set.daySchedule, c.daySchedule) << c.line;
    EXPECT_EQ(dayOn, c.dayOn) << c.line;
    EXPECT_EQ(set.lastDayRun, c.lastDayRun) << c.line;
    EXPECT_EQ(set.intervalSchedule, c.intervalSchedule) << c.line;
    EXPECT_EQ(set.lastRunMonth, c.month) << c.line;
    EXPECT_EQ(set.lastRunDay, c.day) << c.line;
    EXPECT_EQ(set.lastRunYear, c.year) << c.line;
    EXPECT_EQ(set.intervalDays, c.interval) << c.line;
    // The texts are checked even though only the schedule line varies: a line of several pieces
    // must be consumed up to its end, or its rest would be taken for the first message.
    EXPECT_EQ(TextOf(set.message[1]), Padded("first x")) << c.line;
    EXPECT_EQ(TextOf(set.path), Padded("path x")) << c.line;
  }
}

// The file is read 64 KiB at a time: a record whose lines straddle the end of a read loads
// as it would anywhere else, wherever in the record that end falls.
TEST_F(Reader, ARecordAcrossTheEndOfAReadLoadsTheSame) {
  const std::string second = CrLf({"I 01-02-1995,42", "first", "second", "third", "path"});
  // Moves the end of the read through the second record one byte at a time, from just before it to
  // just after it. At 16, for example, the end falls between the CR and the LF of the schedule
  // line.
  for (std::size_t at = 0; at <= second.size(); ++at) {
    test::ResetForTest(false);
    const std::string lead = CrLf({"D 135,2", "", "", "", ""});
    // The lead is the first record without its message, 17 bytes. With the filler the first record
    // is 64 KiB less `at` bytes long, so exactly `at` bytes of the second record belong to the
    // first read.
    const std::string filler(64 * 1024 - lead.size() - at, 'm');
    const std::string first = CrLf({"D 135,2", filler, "", "", ""});
    ASSERT_EQ(Load(first + second), -1) << at << ": " << detail_;
    ASSERT_EQ(setCount, 2) << at;
    const ParameterSet& set = parameterSetTable[2];
    EXPECT_EQ(set.intervalSchedule, 1) << at;
    EXPECT_EQ(set.lastRunMonth, 1) << at;
    EXPECT_EQ(set.lastRunDay, 2) << at;
    EXPECT_EQ(set.lastRunYear, 1995) << at;
    EXPECT_EQ(set.intervalDays, 42) << at;
    EXPECT_EQ(TextOf(set.message[1]), Padded("first")) << at;
    EXPECT_EQ(TextOf(set.path), Padded("path")) << at;
    EXPECT_EQ(TextOf(parameterSetTable[1].message[1]), std::string(80, 'm')) << at;
  }
}

TEST_F(Reader, TextLinesArePaddedOrCutToEightyCharacters) {
  const std::string hundred(100, 'm');
  // The explicit length 3 keeps the NUL and the b; without it the string would end after the a.
  // The NUL must be stored like other characters.
  ASSERT_EQ(Load(CrLf({"D 1,1", hundred, "", std::string("a\0b", 3), "C:\\"})), -1) << detail_;
  const ParameterSet& set = parameterSetTable[1];
  EXPECT_EQ(TextOf(set.message[1]), std::string(80, 'm'));
  EXPECT_EQ(TextOf(set.message[2]), std::string(80, ' '));
  EXPECT_EQ(TextOf(set.message[3]), Padded(std::string("a\0b", 3)));
  EXPECT_EQ(TextOf(set.path), Padded("C:\\"));
}

TEST_F(Reader, RecordsFillTheTableInFileOrder) {
  // The middle record has no schedule, yet it takes up an entry like the others. Dropping such
  // sets is left to the writer.
  ASSERT_EQ(Load(Record("D 1,1", "a") + Record("X", "b") + Record("I 01-02-1995,3", "c")), -1);
  EXPECT_EQ(setCount, 3);
  EXPECT_EQ(configFound, 1);
  EXPECT_EQ(TextOf(parameterSetTable[1].path), Padded("path a"));
  EXPECT_EQ(TextOf(parameterSetTable[2].path), Padded("path b"));
  EXPECT_EQ(parameterSetTable[2].daySchedule + parameterSetTable[2].intervalSchedule, 0);
  EXPECT_EQ(parameterSetTable[3].intervalDays, 3);
}

TEST_F(Reader, LineFeedAloneEndsALineToo) {
  // The third line is a bare CR LF among lines ended by LF alone: the CR must not end up in the
  // message, which is expected to be all blanks.
  ASSERT_EQ(Load("D 26,6\nmessage one\n\r\nthree\nC:\\DOS\\DEFRAG.EXE\n"), -1) << detail_;
  EXPECT_EQ(setCount, 1);
  EXPECT_EQ(parameterSetTable[1].lastDayRun, 6);
  EXPECT_EQ(TextOf(parameterSetTable[1].message[1]), Padded("message one"));
  EXPECT_EQ(TextOf(parameterSetTable[1].message[2]), Padded(""));
  EXPECT_EQ(TextOf(parameterSetTable[1].path), Padded("C:\\DOS\\DEFRAG.EXE"));
}

TEST_F(Reader, RecordCutShortRaisesSixtyTwoNamingTheMissingLine) {
  struct Case {
    std::string bytes;
    std::string where;
  } cases[] = {
      {Record("D 1,1") + CrLf({"D 2,2"}), "line 7 is missing"},
      {Record("D 1,1") + CrLf({"D 2,2", "a", "b", "c"}), "line 10 is missing"},
      {Record("D 1,1") + "\r\n", "line 7 is missing"},  // one empty line after the last record
      {CrLf({"I 01-01-1995,1", "only"}), "line 3 is missing"},
  };
  for (const Case& c : cases) {
    test::ResetForTest(false);
    EXPECT_EQ(Load(c.bytes), 62);
    EXPECT_NE(detail_.find("plx.cfg"), std::string::npos) << detail_;
    EXPECT_NE(detail_.find(c.where), std::string::npos) << detail_;
  }
}

TEST_F(Reader, MissingFileRaisesFiftyThreeBeforeAnythingChanges) {
  // LoadConfiguration is called directly because Load would create the file first.
  try {
    LoadConfiguration();
    ADD_FAILURE() << "no raise";
  } catch (const Raised& raised) {
    EXPECT_EQ(raised.code, 53);
  }
  EXPECT_EQ(configFound, 0);
  EXPECT_EQ(setCount, 0);
  EXPECT_TRUE(parameterSetTable.entries.empty());
}

TEST_F(Reader, FileWithoutRecordsStartsWithOneZeroedSet) {
  ASSERT_EQ(Load(""), -1);
  EXPECT_EQ(configFound, 1);
  EXPECT_EQ(setCount, 1);
  EXPECT_EQ(parameterSetTable[1].daySchedule, 0);
  // No line was read into this set, so its texts are NULs and not the blanks that an empty line
  // would give.
  EXPECT_EQ(TextOf(parameterSetTable[1].path), std::string(80, '\0'));
  EXPECT_EQ(test::CellText(1, 1, 80), std::string(80, ' ')) << "no message on the screen";
}

std::string Records(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) {
    // The day runs through 1 to 7 (record 7 gives 1), and the number in the message tells which
    // record ended up in which entry.
    bytes += CrLf({"D " + std::to_string(i % 7 + 1) + ",1", "set " + std::to_string(i), "", "",
                   "C:\\P" + std::to_string(i)});
  }
  return bytes;
}

TEST_F(Reader, HundredRecordsLoadWithoutTheNotice) {
  ASSERT_EQ(Load(Records(100)), -1) << detail_;
  EXPECT_EQ(setCount, 100);
  EXPECT_EQ(TextOf(parameterSetTable[100].message[1]), Padded("set 100"));
  // Exactly 100 records are still within the limit, so all 25 rows must be blank.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(test::CellText(row, 1, 80), std::string(80, ' '));
}

TEST_F(Reader, MoreThanHundredRecordsShowTheNoticeAndKeepTheFirstHundred) {
  // The record past the limit is read whole and dropped; a cut-short tail behind it is
  // never reached.
  const double before = test::Input().clock;
  ASSERT_EQ(Load(Records(101) + CrLf({"D 1,1"})), -1) << detail_;
  EXPECT_EQ(setCount, 100);
  // Entry 0 and the 100 sets; the record past the limit leaves no entry behind.
  EXPECT_EQ(parameterSetTable.entries.size(), 101u);
  EXPECT_EQ(TextOf(parameterSetTable[100].message[1]), Padded("set 100"));
  for (int i = 0; i < 6; ++i) {
    const int row = 8 + i;
    EXPECT_EQ(test::CellText(row, 9, 64), test::kLoadingFailureNotice[i]) << "row " << row;
    EXPECT_EQ(test::CellText(row, 1, 8), std::string(8, ' '));
    // The 64 characters of a notice row cover columns 9 to 72. Cells count from 0, hence the - 1
    // in both indexes.
    for (int column = 9; column <= 72; ++column) {
      const Cell& cell = Screen().textCells[row - 1][column - 1];
      ASSERT_EQ(cell.foreground, 7) << row << "," << column;
      ASSERT_EQ(cell.background, 4) << row << "," << column;
    }
  }
  // After the notice the current colours must be back at 7 on 0, or later text would appear in the
  // colours of the notice.
  EXPECT_EQ(Screen().foreground, 7);
  EXPECT_EQ(Screen().background, 0);
  EXPECT_GE(test::Input().clock - before, 5.0) << "the notice stays for 5 seconds";
  EXPECT_LT(test::Input().clock - before, 5.1);
}

TEST(ConvertNumber, DecimalNumbersWithSignAndFraction) {
  struct Case {
    std::string piece;
    int value;
  } cases[] = {
      {"", 0},
      {"  ", 0},
      {"x", 0},
      {"7", 7},
      {"007", 7},
      {"  42", 42},
      {"12-", 12},
      {"1994,", 1994},
      {"30 days", 30},
      {"+5", 5},
      {"-5", -5},
      {"-", 0},
      {"2.4", 2},
      {"2.5", 3},
      {"-2.5", -3},
      {".6", 1},
      {"7.", 7},
      {"1e3", 1},
      {"&H10", 0},
      {"32767", 32767},
      {"-32768", -32768},
      {"32766.5", 32767},
      {"-32768.4", -32768},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertNumber(c.piece), c.value) << '"' << c.piece << '"';
  }
}

TEST(ConvertNumber, ValuesOutsideSixteenBitsRaiseSix) {
  // The range is judged after rounding: 32767.5 becomes 32768 and raises, while -32768.4 in the
  // test above still fits. The twenty nines would not fit a 64-bit integer either.
  for (const char* piece : {"32768", "-32769", "32767.5", "99999999999999999999", "-40000"}) {
    try {
      ConvertNumber(piece);
      ADD_FAILURE() << piece << " gave no raise";
    } catch (const Raised& raised) {
      EXPECT_EQ(raised.code, 6) << piece;
      EXPECT_NE(raised.detail.find(piece), std::string::npos) << raised.detail;
    }
  }
}

TEST_F(Reader, NumberTooLargeInTheFileRaisesSixNamingTheLine) {
  EXPECT_EQ(Load(Record("D 1,1") + Record("I 01-02-1995,40000")), 6);
  EXPECT_NE(detail_.find("plx.cfg line 6"), std::string::npos) << detail_;
  EXPECT_NE(detail_.find("40000"), std::string::npos) << detail_;
  // Digits past the first piece of the line: the number's first 20 characters shown.
  test::ResetForTest(false);
  // The number has 70001 digits; the detail shows the leading 1, 19 of the twos and then the dots.
  EXPECT_EQ(Load(Record("I 01-02-1995,1" + std::string(70000, '2'))), 6);
  EXPECT_NE(detail_.find("plx.cfg line 1: the number \"1" + std::string(19, '2') + "...\""),
            std::string::npos)
      << detail_;
}

}  // namespace
}  // namespace plx
