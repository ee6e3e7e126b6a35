/*
 * Fills the parameter set table, saves it and compares the bytes of plx.cfg with the expected
 * lines. SaveConfiguration finishes by throwing ProgramEnd, which Save turns into an exit status,
 * so one test can save several times. The table, the start directory and the date are global
 * state: Fresh sets the last two, and a test sizes the table before it fills it. One test goes the
 * whole way round, from file through reader and writer back to the same bytes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "interaction/mouse.h"
#include "platform/console/mouse_driver.h"
#include "platform/console/screen_model.h"
#include "screen/console_system.h"
#include "store/configuration.h"
#include "store/program_values.h"
#include "store/store_fixture.h"

namespace plx {
namespace {

using test::CrLf;

// Adds the state that a save needs to the temporary directory. The working directory is where
// plx.cfg is expected, and savedDirectory is where the program goes back to afterwards.
class Writer : public test::InTempDirectory {
 protected:
  void SetUp() override {
    InTempDirectory::SetUp();
    Fresh();
  }

  // Program start, then the form's graphics screen as Save finds it.
  void Fresh() {
    test::ResetForTest(true);
    // A fixed date, since an interval set without a month is written with today's date.
    test::Input().date = "07-04-1996";
    savedDirectory = dir_.path();
  }

  // Saves; gives the exit status the program ended with.
  int Save() {
    try {
      SaveConfiguration();
    } catch (const ProgramEnd& end) {
      return end.status;
    }
    // Reached only when SaveConfiguration returns instead of ending the program, so it never
    // passes for the status 0 that the tests ask for.
    return -1;
  }

  static ParameterSet DaySet(const std::string& days, int lastDayRun) {
    ParameterSet set = ZeroedParameterSet();
    set.daySchedule = 1;
    // The characters must be digits from 1 to 7, since other indexes raise. Their order does not
    // matter: "7654321" is written as 1234567.
    for (char d : days) set.dayOn[d - '0'] = 1;
    set.lastDayRun = lastDayRun;
    return set;
  }

  static ParameterSet IntervalSet(int month, int day, int year, int interval) {
    ParameterSet set = ZeroedParameterSet();
    set.intervalSchedule = 1;
    set.lastRunMonth = month;
    set.lastRunDay = day;
    set.lastRunYear = year;
    set.intervalDays = interval;
    return set;
  }

  static void WithTexts(ParameterSet& set, const std::string& m1, const std::string& m2,
                        const std::string& m3, const std::string& path) {
    StoreText(set.message[1], m1);
    StoreText(set.message[2], m2);
    StoreText(set.message[3], m3);
    StoreText(set.path, path);
  }
};

const std::string kNul80(80, '\0');

// Month 0 means that there is no date yet, so day 17 and year 2001 are replaced as well and the
// line reads 07-04-1996. Negative values keep the width of their field, with the sign in it: -3
// takes two characters and -5 as a year becomes -005.
TEST_F(Writer, EachKindOfSetIsWrittenInTheReadersFormat) {
  struct Case {
    const char* what;
    ParameterSet set;
    std::string schedule;
  } cases[] = {
      {"three days", DaySet("135", 2), "D 135,2"},
      {"no day", DaySet("", 0), "D ,0"},
      {"every day", DaySet("7654321", 7), "D 1234567,7"},
      {"day fields kept beside",
       [] {
         ParameterSet s = DaySet("26", 4);
         s.lastRunMonth = 5;
         s.intervalDays = 9;
         return s;
       }(),
       "D 26,4"},
      {"interval", IntervalSet(3, 5, 1994, 14), "I 03-05-1994,14"},
      {"two-digit month and day", IntervalSet(12, 31, 9999, 999), "I 12-31-9999,999"},
      {"year below 1000", IntervalSet(6, 1, 0, 7), "I 06-01-0000,7"},
      {"year of three digits", IntervalSet(6, 1, 994, 7), "I 06-01-0994,7"},
      {"no date yet: today", IntervalSet(0, 17, 2001, 30), "I 07-04-1996,30"},
      {"negative interval", IntervalSet(1, 2, 1995, -5), "I 01-02-1995,-5"},
      // A hand-edited negative date keeps the fixed columns, so it reads back unchanged.
      {"negative month and day", IntervalSet(-3, -4, 1994, 7), "I -3--4-1994,7"},
      {"negative year", IntervalSet(5, 6, -5, 7), "I 05-06--005,7"},
  };
  for (Case& c : cases) {
    // A save changes the directory and the screen mode, so each case starts anew.
    Fresh();
    ResetTable(1);
    parameterSetTable[1] = c.set;
    WithTexts(parameterSetTable[1], "one", "two", "three", "C:\\RUN.BAT");
    ASSERT_EQ(Save(), 0) << c.what;
    EXPECT_EQ(Config(), CrLf({c.schedule, "one", "two", "three", "C:\\RUN.BAT"})) << c.what;
  }
}

TEST_F(Writer, TextsLoseTheirBlanksAtBothEndsButKeepEveryOtherCharacter) {
  ResetTable(1);
  parameterSetTable[1] = DaySet("1", 1);
  WithTexts(parameterSetTable[1], "   leading and inner  blanks", "", std::string("\0x\0", 3),
            std::string(80, 'p'));
  // The last character is now a NUL, which is not trimmed, and so it also protects the blanks in
  // front of it: 3 characters, 76 blanks and this NUL make the full 80.
  parameterSetTable[1].message[3][79] = '\0';  // a NUL where a blank would stand
  ASSERT_EQ(Save(), 0);
  const std::string third = std::string("\0x\0", 3) + std::string(76, ' ') + '\0';
  EXPECT_EQ(Config(),
            CrLf({"D 1,1", "leading and inner  blanks", "", third, std::string(80, 'p')}));
}

TEST_F(Writer, NeverEditedTextsOfANewSetAreWrittenAsNuls) {
  ResetTable(1);
  parameterSetTable[1].intervalSchedule = 1;
  // A month other than 0 keeps today's date out of the line, so the zero day and year appear as 00
  // and 0000.
  parameterSetTable[1].lastRunMonth = 2;
  ASSERT_EQ(Save(), 0);
  EXPECT_EQ(Config(), CrLf({"I 02-00-0000,0", kNul80, kNul80, kNul80, kNul80}));
}

TEST_F(Writer, SetsWithoutAScheduleAreLeftOutAndTheOthersCloseUp) {
  ResetTable(5);
  parameterSetTable[0] = DaySet("1", 1);  // entry 0 is never written
  parameterSetTable[2] = DaySet("2", 2);
  WithTexts(parameterSetTable[2], "second", "", "", "B");
  parameterSetTable[4] = IntervalSet(4, 4, 1994, 4);
  WithTexts(parameterSetTable[4], "fourth", "", "", "D");
  ASSERT_EQ(Save(), 0);
  EXPECT_EQ(Config(),
            CrLf({"D 2,2", "second", "", "", "B", "I 04-04-1994,4", "fourth", "", "", "D"}));
}

TEST_F(Writer, NoScheduledSetGivesAnEmptyFile) {
  // Older content must be gone after the save, even when no set is written in its place.
  WriteConfig(CrLf({"D 1,1", "old", "", "", "old"}));
  ResetTable(2);
  WithTexts(parameterSetTable[1], "no schedule", "", "", "C:\\X");
  ASSERT_EQ(Save(), 0);
  EXPECT_EQ(Config(), "");
}

TEST_F(Writer, FileOfTheWritersFormatRoundTripsByteForByte) {
  const std::string example = test::ReadFileBytes(PLX_SOURCE_DIR "/examples/plx.cfg");
  ASSERT_FALSE(example.empty());
  WriteConfig(example);
  test::ResetForTest(false);
  savedDirectory = dir_.path();
  LoadConfiguration();
  // Guards against an example file too small to prove much: an almost empty one would round trip
  // easily.
  ASSERT_GT(setCount, 5);
  ASSERT_EQ(Save(), 0);
  EXPECT_EQ(Config(), example);
}

TEST_F(Writer, SaveHidesThePointerAndReturnsToTheStartDirectory) {
  ASSERT_EQ(::mkdir(dir_.File("start").c_str(), 0755), 0);
  // Differs from the working directory, so the test can tell that the file is written to the one
  // and the program ends in the other.
  savedDirectory = dir_.File("start");
  mouseMode = 1;
  // The mouse driver takes its function number in ax: 0 resets the driver, 1 shows the pointer.
  Int16 ax = 0, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);  // reset
  ax = 1;
  MouseCall(ax, bx, cx, dx);  // shown, as in the mouse loop
  ASSERT_TRUE(MousePointerShown());
  ResetTable(1);
  parameterSetTable[1] = DaySet("3", 3);
  ASSERT_EQ(Save(), 0);
  EXPECT_FALSE(MousePointerShown());
  EXPECT_EQ(Config(), CrLf({"D 3,3", kNul80, kNul80, kNul80, kNul80}));
  EXPECT_EQ(CurrentDirectory(), dir_.File("start"));
  EXPECT_FALSE(Screen().graphicsMode);
}

}  // namespace
}  // namespace plx
