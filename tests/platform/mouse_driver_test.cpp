// The mouse driver behind interrupt 33h: each function, and the visibility counter.
#include "platform/console/mouse_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/console_system.h"
#include "support/test_console.h"

namespace plx {
namespace {

using test::ResetForTest;

// Drives the mouse functions through SoftwareInterrupt and checks the registers that come back,
// MousePointerShown and what the test display was told. A test first calls ResetForTest, because
// driver and display keep state between calls, and then function 0 where it needs the driver
// reset. Functions 1 and 2 show and hide the pointer, and 3 reads it from the states queued on the
// display.
constexpr int kMouseInterruptNumber = 0x33;

RegisterBlock Call(int ax, int bx = 0, int cx = 0, int dx = 0) {
  RegisterBlock block{};
  block.ax = ax;
  block.bx = bx;
  block.cx = cx;
  block.dx = dx;
  SoftwareInterrupt(kMouseInterruptNumber, block);
  return block;
}

// Gives the raised code, or -1 when the call returns normally, which is how the last check below
// shows that function 0 is accepted.
int CodeOf(int interrupt, int ax) {
  RegisterBlock block{};
  block.ax = ax;
  try {
    SoftwareInterrupt(interrupt, block);
  } catch (const Raised& raised) {
    return raised.code;
  }
  return -1;
}

TEST(MouseDriver, ResetReportsTheDriverAndItsButtonsWhenAPointingDeviceIsThere) {
  test::TestDisplay& display = ResetForTest();
  const RegisterBlock block = Call(0);
  EXPECT_EQ(block.ax, -1);
  EXPECT_EQ(block.bx, 3);
  EXPECT_FALSE(MousePointerShown());
  EXPECT_FALSE(display.pointerShown);
}

TEST(MouseDriver, ResetReportsNoDriverWithoutAPointingDevice) {
  // The device has to be gone before function 0 runs, as its reply in ax depends on it.
  ResetForTest().present = false;
  EXPECT_EQ(Call(0).ax, 0);
}

TEST(MouseDriver, ResetHidesAPointerThatWasShown) {
  test::TestDisplay& display = ResetForTest();
  Call(0);
  Call(1);
  ASSERT_TRUE(display.pointerShown);
  Call(0);
  EXPECT_FALSE(MousePointerShown());
  EXPECT_FALSE(display.pointerShown);
}

TEST(MouseDriver, ThePointerIsShownOnlyWhileTheCounterIsZero) {
  struct Step {
    int function;
    bool shown;
  };
  // Shows never take the counter above 0; every hide needs its own show back.
  const std::vector<Step> steps = {{0, false}, {1, true}, {1, true},  {2, false}, {2, false},
                                   {1, false}, {1, true}, {2, false}, {1, true}};
  test::TestDisplay& display = ResetForTest();
  // A counter that is -1 after the reset explains the table: it runs -1, 0, 0, -1, -2, -1, 0, -1,
  // 0, and the pointer shows at the zeros.
  for (std::size_t i = 0; i < steps.size(); ++i) {
    Call(steps[i].function);
    EXPECT_EQ(MousePointerShown(), steps[i].shown) << "after step " << i;
    EXPECT_EQ(display.pointerShown, steps[i].shown) << "the display, after step " << i;
  }
}

TEST(MouseDriver, StatusGivesButtonsAndPositionFromTheDisplay) {
  struct Case {
    PointerState pointer;
    int bx, cx, dx;
  };
  const Case cases[] = {
      {{1, 100, 200}, 1, 100, 200},
      {{6, 0, 349}, 6, 0, 349},
      {{0, 639, 0}, 0, 639, 0},
      {{15, 700, -5}, 7, 639, 0},  // kept inside the pixel space and the three buttons
  };
  test::TestDisplay& display = ResetForTest();
  Call(0);
  for (const Case& c : cases) display.pointer.push_back(c.pointer);
  for (const Case& c : cases) {
    // The 99s go in so that a register the function failed to fill would be noticed.
    const RegisterBlock block = Call(3, 99, 99, 99);
    EXPECT_EQ(block.bx, c.bx);
    EXPECT_EQ(block.cx, c.cx);
    EXPECT_EQ(block.dx, c.dx);
  }
  // Four status calls took the four queued states; the reset polled nothing.
  EXPECT_EQ(display.polls, 4);
}

TEST(MouseDriver, TextCursorFunctionChangesNothing) {
  test::TestDisplay& display = ResetForTest();
  Call(0);
  Call(1);
  const RegisterBlock block = Call(10, 0, 0x7000, 0x0F04);
  EXPECT_EQ(block.ax, 10);
  EXPECT_EQ(block.bx, 0);
  EXPECT_EQ(block.cx, 0x7000);
  EXPECT_EQ(block.dx, 0x0F04);
  EXPECT_TRUE(MousePointerShown());
  EXPECT_EQ(display.polls, 0);
}

TEST(MouseDriver, UnknownFunctionsAndInterruptsRaise) {
  ResetForTest();
  for (int function : {4, 9, 11, -1, 0x21}) {
    EXPECT_EQ(CodeOf(kMouseInterruptNumber, function), kIllegalFunctionCall) << function;
  }
  EXPECT_EQ(CodeOf(0x21, 0x5100), kIllegalFunctionCall);
  EXPECT_EQ(CodeOf(0x10, 0), kIllegalFunctionCall);
  EXPECT_EQ(CodeOf(kMouseInterruptNumber, 0), -1);
}

}  // namespace
}  // namespace plx
