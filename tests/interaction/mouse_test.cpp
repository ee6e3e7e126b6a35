// The driver interface: detection and the register copying of MouseCall.
#include "interaction/mouse.h"

#include <gtest/gtest.h>

#include "platform/console/mouse_driver.h"
#include "store/program_values.h"
#include "support/test_console.h"

namespace plx::test {
namespace {

// Only zero against non-zero is checked, so the test does not depend on which non-zero value means
// yes.
TEST(DetectMouse, AnswersNonZeroOnlyWhenADriverIsThere) {
  for (bool present : {true, false}) {
    SCOPED_TRACE(present ? "driver present" : "no driver");
    ResetForTest(false).present = present;
    const Int16 answer = DetectMouse();
    if (present)
      EXPECT_NE(answer, 0);
    else
      EXPECT_EQ(answer, 0);
  }
}

// The starting values of bx, cx and dx all differ from the expected ones, so a register that is
// not copied back fails the test.
TEST(MouseCall, HandsBackButtonsAndPositionAndLeavesThemInTheBlock) {
  TestDisplay& display = ResetForTest();
  display.pointer = {{3, 123, 234}};
  Int16 ax = 3;
  Int16 bx = 7;  // whatever the previous poll left: the driver overwrites it
  Int16 cx = -5;
  Int16 dx = 999;
  MouseCall(ax, bx, cx, dx);
  EXPECT_EQ(bx, 3);
  EXPECT_EQ(cx, 123);
  EXPECT_EQ(dx, 234);
  // Compared with ax as the call left it, not with a number: what matters here is that block and
  // variable agree.
  EXPECT_EQ(registerBlock.ax, ax);
  EXPECT_EQ(registerBlock.bx, 3);
  EXPECT_EQ(registerBlock.cx, 123);
  EXPECT_EQ(registerBlock.dx, 234);
}

TEST(MouseCall, ShowAndHideReachTheDriver) {
  ResetForTest();
  Int16 ax = 0, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);  // reset: the pointer is hidden afterwards
  EXPECT_NE(ax, 0) << "reset answers that a driver is there";
  EXPECT_FALSE(MousePointerShown());
  // All four are set again before each call, because MouseCall writes its results over its
  // arguments.
  ax = 1, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  EXPECT_TRUE(MousePointerShown());
  ax = 2, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  EXPECT_FALSE(MousePointerShown());
}

}  // namespace
}  // namespace plx::test
