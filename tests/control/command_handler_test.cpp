/*
 * Calls CommandHandler with command codes and error codes, then checks the set table, the current
 * set, the screen and the clock it leaves behind. These are program-wide, so a case begins with
 * ResetForTest, and a test that needs its own display installs it after that reset. The handler is
 * left in three ways: it returns after Next, Back, Clear and a missing file, throws ProgramEnd
 * after Save, and throws Raised for an unrecoverable code. Waits run on the display's virtual
 * clock, so their length is checked exactly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "control/control.h"
#include "interaction/mouse.h"
#include "platform/console/display.h"
#include "platform/console/mouse_driver.h"
#include "platform/console/screen_model.h"
#include "screen/console_screen.h"
#include "screen/console_system.h"
#include "screen/form_layout.h"
#include "store/program_values.h"
#include "support/run_binary.h"
#include "support/test_console.h"

namespace plx {
namespace {

// A display that keeps the text of the screen as it stood when a timed wait began, so that
// a message cleared again before the end can still be read.
class PauseWatcher : public test::TestDisplay {
 public:
  // The first clock reading is taken as the start of the wait, and the flag keeps later readings
  // from replacing the picture. Row n of the screen lands in shown[n - 1].
  double SecondsSinceMidnight() override {
    if (!watching_) {
      watching_ = true;
      for (int row = 1; row <= kScreenRows; ++row) shown.push_back(test::CellText(row, 1, 80));
      startedAt = clock;
    }
    return TestDisplay::SecondsSinceMidnight();
  }
  std::vector<std::string> shown;  // rows 1..25 of the first pause
  double startedAt = -1;

 private:
  bool watching_ = false;
};

// The display is owned by the console once handed over. The reference stays good because moving
// the pointer does not move the object, but only while this display stays installed.
PauseWatcher& WatchPauses() {
  auto display = std::make_unique<PauseWatcher>();
  PauseWatcher& watcher = *display;
  UseDisplay(std::move(display));
  return watcher;
}

// Cuts blanks and NULs alike, because a zeroed path is 80 NULs while unused screen cells may be
// blanks.
std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

// Sets tagged by the path "SET<n>"; tag 0 stands for a zeroed set.
void FillTable(int count) {
  ResetTable(count);
  for (int i = 1; i <= count; ++i) {
    // Sets are numbered from 1, so entry 0 is left alone.
    parameterSetTable[i].daySchedule = 1;
    StoreText(parameterSetTable[i].path, "SET" + std::to_string(i));
  }
}

// Reads the number behind "SET": "SET12" gives 12, an empty path gives 0. Any other text without
// digits from its fourth character on makes std::stoi throw.
int TagOf(int entry) {
  const std::string path = Trimmed(TextOf(parameterSetTable[entry].path));
  return path.empty() ? 0 : std::stoi(path.substr(3));
}

// Tags 1..upTo, then the given ones.
std::vector<int> Tags(int upTo, std::vector<int> then = {}) {
  std::vector<int> tags;
  for (int i = 1; i <= upTo; ++i) tags.push_back(i);
  // Tags(3, {0}) gives 1, 2, 3, 0: three old sets and a zeroed one behind them.
  tags.insert(tags.end(), then.begin(), then.end());
  return tags;
}

// count and current describe the table before the command. The length of tagsAfter is also the set
// count expected afterwards.
struct CommandCase {
  const char* what;
  int count;
  int current;
  int code;
  int currentAfter;
  std::vector<int> tagsAfter;  // entries 1..setCount afterwards
};

// Clear closes the gap, so clearing set 2 of 3 leaves tags 1 and 3 with set 2 still current, now
// showing the old set 3. Clearing the last set puts a zeroed one in its place, so the count stays
// and the table is never left empty.
TEST(CommandHandler, NextBackAndClearMoveThroughTheTableAndRedraw) {
  const CommandCase cases[] = {
      {"Next in the middle", 3, 2, NextCommand, 3, Tags(3)},
      {"Next on the last set adds a zeroed one", 3, 3, NextCommand, 4, Tags(3, {0})},
      {"Next on set 99 adds set 100", 99, 99, NextCommand, 100, Tags(99, {0})},
      {"Next on set 100 stays", 100, 100, NextCommand, 100, Tags(100)},
      {"Back in the middle", 3, 2, BackCommand, 1, Tags(3)},
      {"Back on set 1 stays", 3, 1, BackCommand, 1, Tags(3)},
      {"Clear in the middle", 3, 2, ClearCommand, 2, {1, 3}},
      {"Clear the first", 3, 1, ClearCommand, 1, {2, 3}},
      {"Clear the last", 3, 3, ClearCommand, 3, {1, 2, 0}},
      {"Clear the only set", 1, 1, ClearCommand, 1, {0}},
      {"Clear set 100", 100, 100, ClearCommand, 100, Tags(99, {0})},
  };
  for (const CommandCase& c : cases) {
    test::ResetForTest(true);
    FillTable(c.count);
    currentSet = c.current;
    CommandHandler(c.code);
    const std::vector<int>& expected = c.tagsAfter;
    EXPECT_EQ(currentSet, c.currentAfter) << c.what;
    // Must stop the test on a mismatch, because the loop below indexes expected by entry number
    // and would read past its end.
    ASSERT_EQ(setCount, static_cast<int>(expected.size())) << c.what;
    ASSERT_EQ(parameterSetTable.entries.size(), expected.size() + 1) << c.what;
    for (int entry = 1; entry <= setCount; ++entry)
      EXPECT_EQ(TagOf(entry), expected[static_cast<std::size_t>(entry - 1)])
          << c.what << ": " << entry;
    // The redraw shows the set now current: its number and its path.
    EXPECT_EQ(Trimmed(test::CellText(kSetNumberPlace.row, kSetNumberPlace.column, 3)),
              std::to_string(c.currentAfter))
        << c.what;
    // Compared without trimming: for a zeroed set the row must hold the 80 NULs themselves.
    EXPECT_EQ(test::CellText(kPathPlace.row, 1, 80), TextOf(parameterSetTable[currentSet].path))
        << c.what;
  }
}

TEST(CommandHandler, MissingFileAnnouncesANewOneAndStartsWithOneZeroedSet) {
  test::ResetForTest(false);
  PauseWatcher& watcher = WatchPauses();
  // From row 2 the two messages fall on rows 2 and 3, which are shown[1] and shown[2], and the
  // cursor ends on row 4.
  MoveCursor(2, 1);  // below a start-up message
  // Set to 1 first so that the 0 checked below can only come from the handler.
  configFound = 1;
  CommandHandler(kFileNotFound);
  ASSERT_EQ(watcher.shown.size(), 25u);
  EXPECT_EQ(watcher.shown[1],
            "Configuration file not found, creating new one." + std::string(33, ' '));
  // And where: an installed editor keeps plx.cfg in a directory of its own.
  const std::string where = "plx.cfg will be created in " + ProgramDirectory() + " by Save.";
  // A longer text would make the unsigned 80 - where.size() wrap round to a huge count of blanks.
  ASSERT_LE(where.size(), 80u);
  EXPECT_EQ(watcher.shown[2], where + std::string(80 - where.size(), ' '));
  EXPECT_EQ(CursorRow(), 4);
  EXPECT_GE(watcher.clock - watcher.startedAt, 3.0);
  EXPECT_LT(watcher.clock - watcher.startedAt, 3.1);
  EXPECT_EQ(configFound, 0);
  EXPECT_EQ(setCount, 1);
  EXPECT_EQ(parameterSetTable.entries.size(), 2u);
  EXPECT_EQ(TextOf(parameterSetTable[1].path), std::string(80, '\0'));
}

// The raise an unrecoverable end hands on to the frame, which prints its report and exits 1.
Raised EndingRaise(const Int16& code) {
  try {
    CommandHandler(code);
  } catch (const Raised& raised) {
    return raised;
  }
  // No case uses -1, so a handler that returns without raising fails the caller's check of the
  // code.
  return Raised{-1, "no raise"};
}

TEST(CommandHandler, AnyOtherCodeShowsTheMessageForThreeSecondsThenHandsTheFailureOn) {
  struct Case {
    int code;
    // The number is followed by a blank and has a blank in the sign's place when it is not
    // negative: " 62 " but "-3 ".
    std::string shown;
  } cases[] = {
      {62, "Unrecoverable error :  62 "},       {6, "Unrecoverable error :  6 "},
      {-3, "Unrecoverable error : -3 "},        {0, "Unrecoverable error :  0 "},
      {32767, "Unrecoverable error :  32767 "},
  };
  for (const Case& c : cases) {
    test::ResetForTest(true);
    PauseWatcher& watcher = WatchPauses();
    // The handler is passed the code alone, so the raise has to pick up this text from the shared
    // variable.
    raisedDetail = "plx.cfg ends inside the record at line 6";
    const Raised raised = EndingRaise(c.code);
    EXPECT_EQ(raised.code, c.code);
    EXPECT_EQ(raised.detail, "plx.cfg ends inside the record at line 6");
    ASSERT_EQ(watcher.shown.size(), 25u);
    // Read from the watcher's copy, since the screen itself is blank again by the time the raise
    // arrives.
    EXPECT_EQ(watcher.shown[0], c.shown + std::string(80 - c.shown.size(), ' ')) << c.code;
    EXPECT_EQ(watcher.shown[1], std::string(80, ' ')) << "the line was ended";
    EXPECT_GE(watcher.clock - watcher.startedAt, 3.0);
    EXPECT_LT(watcher.clock - watcher.startedAt, 3.1);
    EXPECT_FALSE(Screen().graphicsMode);
    EXPECT_EQ(test::CellText(1, 1, 80), std::string(80, ' ')) << "cleared at the end";
  }
}

TEST(CommandHandler, UnrecoverableEndInMouseOperationHidesThePointer) {
  test::ResetForTest(true);
  mouseMode = 1;
  Int16 ax = 0, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  ax = 1;
  MouseCall(ax, bx, cx, dx);
  // Without a pointer on the screen beforehand, the last check would pass whatever the handler
  // did.
  ASSERT_TRUE(MousePointerShown());
  EXPECT_EQ(EndingRaise(57).code, 57);
  EXPECT_FALSE(MousePointerShown());
}

// A button held on Next: the handler sleeps until the command is 0.3 s old, in one wait,
// also across midnight, and a release meanwhile ends the wait at once. Its polls between
// add no wait of their own (the clock was read before each).
TEST(CommandHandler, AHeldButtonRepeatsAfterOneWaitToThePace) {
  struct Case {
    const char* what;
    double start;
    bool released;
    // The clock afterwards, wrapped at 86400: 86399.9 + 0.3 gives 0.2. The release arrives halfway
    // through the 300 ms wait, hence 43200.15.
    double end;
  } cases[] = {
      {"held", 43200, false, 43200.3},
      {"held across midnight", 86399.9, false, 0.2},
      {"released meanwhile", 43200, true, 43200.15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ResetForTest(true);
    auto display = std::make_unique<test::SleepingClock>();
    test::SleepingClock& clock = *display;
    clock.clock = c.start;
    UseDisplay(std::move(display));
    EnterGraphicsMode();
    FillTable(3);
    currentSet = 1;
    mouseMode = 1;
    Int16 ax = kResetMouse, bx = 0, cx = 0, dx = 0;
    MouseCall(ax, bx, cx, dx);
    ax = kShowPointer;
    MouseCall(ax, bx, cx, dx);
    // The mouse loop's poll has reported the press on Next.
    plx::Input().PushPointer({kLeftButton, 560, 130});
    ax = kPollMouse;
    MouseCall(ax, bx, cx, dx);
    // Drops the waits of the setup calls, so that the count below covers the handler's own polls.
    clock.pointerWaits.clear();
    if (c.released) clock.duringNextWait = PointerState{0, 560, 130};
    CommandHandler(NextCommand);
    EXPECT_EQ(currentSet, 2);
    EXPECT_NEAR(clock.clock, c.end, 0.0015);
    ASSERT_EQ(clock.timedWaits.size(), 1u);
    EXPECT_NEAR(clock.timedWaits[0], 300, 1);
    // Polls have a time limit of 0: two when the button stays down, one when the release ends the
    // wait.
    EXPECT_EQ(clock.pointerWaits, std::vector<int>(c.released ? 1 : 2, 0));
  }
}

TEST(CommandHandler, SaveWritesTheFileAndEndsInTheStartDirectoryWithStatusZero) {
  test::TempDir dir;
  test::ResetForTest(true);
  // Noted before moving to the temporary directory. The other way round both would be the same
  // place, and the return could not be told from staying put.
  savedDirectory = CurrentDirectory();
  ChangeDirectory(dir.path());
  ResetTable(1);
  parameterSetTable[1].daySchedule = 1;
  // Stays -1, and fails the check, if the handler returns instead of ending the program.
  int status = -1;
  try {
    CommandHandler(SaveCommand);
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(CurrentDirectory(), savedDirectory) << "back in the start-up directory";
  // None of the four texts was edited, so each is written as 80 NULs.
  const std::string nul80(80, '\0');
  EXPECT_EQ(test::ReadFileBytes(dir.File("plx.cfg")),
            "D ,0\r\n" + nul80 + "\r\n" + nul80 + "\r\n" + nul80 + "\r\n" + nul80 + "\r\n");
}

}  // namespace
}  // namespace plx
