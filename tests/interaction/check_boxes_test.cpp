// The toggle rule, both ways of applying it, the hotkeys and the focus markers.
#include "interaction/check_boxes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "control/control.h"
#include "interaction/mouse.h"
#include "platform/console/mouse_driver.h"
#include "platform/console/screen_model.h"
#include "screen/console_screen.h"
#include "support/test_console.h"

namespace plx::test {
namespace {

// Runs the check box toggle by mouse and by key on the simulated console and compares the stored
// value, the box cell and the cursor with one rule table. A test resets the console first, then
// queues its keys, because the key toggle reads that shared queue until a TAB makes it return or a
// hotkey throws Raised. Further tests cover the mouse wait, the pointer, keys without meaning and
// the focus markers beside a box.
constexpr int kRow = 4;
constexpr int kColumn = 29;  // Tuesday's box
// Has to differ from kBlank and kCheckMark, or a blocked toggle would look like a written one.
constexpr char kUntouched = '?';

// Function 0 resets the mouse driver, which hides the pointer, so function 1 has to follow to show
// it.
void ShowPointer() {
  for (int function : {0, 1}) {
    Int16 ax = function, bx = 0, cx = 0, dx = 0;
    MouseCall(ax, bx, cx, dx);
  }
}

// Puts a character into the box cell so that a test can tell "nothing written" from
// "a blank written".
void MarkBoxCell() {
  MoveCursor(kRow, kColumn);
  WriteText(std::string(1, kUntouched));
  // Parks the cursor away from the box, so the later cursor checks prove that the toggle moved it.
  MoveCursor(1, 1);
}

struct RuleCase {
  int value;
  int otherScheduleOn;
  int valueAfter;
  // kUntouched here means that the toggle wrote nothing to the cell.
  int cellAfter;
};

constexpr RuleCase kRuleCases[] = {
    {0, 0, 1, kCheckMark},  // off goes on
    {1, 0, 0, kBlank},      // on goes off
    {1, 1, 0, kBlank},      // on goes off even while the other schedule is on
    {0, 1, 0, kUntouched},  // blocked: nothing written, no message
    {2, 0, 0, kBlank},      // any non-zero value counts as on
    {-1, 1, 0, kBlank},
};

struct Way {
  const char* name;
  std::function<void(Int16&, const Int16&)> toggle;
};

const Way kWays[] = {
    {"ToggleByMouse",
     [](Int16& value, const Int16& other) { ToggleByMouse(kRow, kColumn, value, other); }},
    {"ToggleByKey, space then TAB",
     [](Int16& value, const Int16& other) {
       // The space toggles once; the TAB makes ToggleByKey return before the queue runs out.
       QueueKeys(" \t");
       ToggleByKey(kRow, kColumn, value, other);
     }},
};

TEST(ToggleRule, SwitchesUnderTheOneScheduleRuleEitherWay) {
  for (const Way& way : kWays) {
    for (const RuleCase& c : kRuleCases) {
      SCOPED_TRACE(std::string(way.name) + ": value " + std::to_string(c.value) + ", other " +
                   std::to_string(c.otherScheduleOn));
      ResetForTest();
      ShowPointer();
      MarkBoxCell();
      Int16 value = c.value;
      way.toggle(value, c.otherScheduleOn);
      EXPECT_EQ(value, c.valueAfter);
      EXPECT_EQ(CellCharacter(kRow, kColumn), c.cellAfter);
      // The grid counts from 0, so row 4, column 29 is [3][28]. In the blocked case the colour
      // comes from MarkBoxCell's own write.
      EXPECT_EQ(Screen().graphicsCells[kRow - 1][kColumn - 1].foreground, 1)
          << "written in the form's foreground colour";
      EXPECT_EQ(CursorRow(), kRow);
      EXPECT_EQ(CursorColumn(), kColumn);
    }
  }
}

TEST(ToggleByMouse, WaitsAThirdOfASecondAndShowsThePointerAgainEvenWhenBlocked) {
  for (int other : {0, 1}) {
    SCOPED_TRACE("other schedule " + std::to_string(other));
    TestDisplay& display = ResetForTest();
    ShowPointer();
    const double before = display.clock;
    Int16 value = 0;
    ToggleByMouse(kRow, kColumn, value, other);
    EXPECT_GE(display.clock - before, 0.3);
    // A second wait would bring the total to at least 0.6 seconds.
    EXPECT_LT(display.clock - before, 0.35) << "one wait, not several";
    EXPECT_TRUE(MousePointerShown());
    EXPECT_TRUE(display.pointerShown);
  }
}

TEST(ToggleByKey, TabAloneAndKeysWithoutMeaningLeaveTheValueAsItWas) {
  // The length 7 is needed because the text holds a NUL; without it the string would end after the
  // plus sign.
  const std::string keys[] = {"\t", std::string("\r5x+\0\x1b\t", 7)};
  for (const std::string& typed : keys) {
    // A stored 2 shows that the value is not turned into 1 when no space was typed.
    for (int stored : {0, 1, 2}) {
      SCOPED_TRACE("stored " + std::to_string(stored) + ", keys of length " +
                   std::to_string(typed.size()));
      ResetForTest();
      MarkBoxCell();
      QueueKeys(typed);
      Int16 value = stored;
      ToggleByKey(kRow, kColumn, value, 0);
      EXPECT_EQ(value, stored);
      EXPECT_EQ(CellCharacter(kRow, kColumn), kUntouched);
      EXPECT_TRUE(Input().keys.empty()) << "returns at the TAB, not before";
    }
  }
}

TEST(ToggleByKey, EachSpaceTogglesAgain) {
  ResetForTest();
  // Three spaces take the value from 0 to 1, 0 and 1 again.
  QueueKeys("   \t");
  Int16 value = 0;
  ToggleByKey(kRow, kColumn, value, 0);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(CellCharacter(kRow, kColumn), kCheckMark);
}

TEST(ToggleByKey, HotkeysInEitherCaseRaiseTheirCommandsAndNothingAfterRuns) {
  const struct {
    char key;
    int command;
  } hotkeys[] = {{'s', SaveCommand}, {'S', SaveCommand}, {'n', NextCommand},  {'N', NextCommand},
                 {'b', BackCommand}, {'B', BackCommand}, {'c', ClearCommand}, {'C', ClearCommand}};
  for (const auto& hotkey : hotkeys) {
    SCOPED_TRACE(std::string("key ") + hotkey.key);
    ResetForTest();
    QueueKey(hotkey.key);
    QueueKeys(" \t");  // must stay unread
    Int16 value = 0;
    // Stays 0 if nothing is thrown, which matches no row's command.
    int raised = 0;
    try {
      ToggleByKey(kRow, kColumn, value, 0);
    } catch (const Raised& r) {
      raised = r.code;
    }
    EXPECT_EQ(raised, hotkey.command);
    EXPECT_EQ(Input().keys.size(), 2u);
    EXPECT_EQ(value, 0);
  }
}

TEST(FocusMarkers, ShowInWhiteRestoreTheColourAndClearToBlanks) {
  ResetForTest();
  // Starts from a colour other than 1, so the later check shows that ShowFocus set it.
  SetColours(4);
  ShowFocus(9, 4, 1);
  EXPECT_EQ(CellText(9, 4, 3), "> <");
  // The markers stand in columns 4 and 6, either side of a box in column 5.
  EXPECT_EQ(Screen().graphicsCells[8][3].foreground, 15);
  EXPECT_EQ(Screen().graphicsCells[8][5].foreground, 15);
  EXPECT_EQ(Screen().foreground, 1) << "the colour argument is the foreground afterwards";
  EXPECT_EQ(Screen().background, 7) << "the background is left alone";

  SetColours(3);
  ClearFocus(9, 4);
  EXPECT_EQ(CellText(9, 4, 3), "   ");
  EXPECT_EQ(Screen().foreground, 3) << "ClearFocus changes no colour";
}

}  // namespace
}  // namespace plx::test
