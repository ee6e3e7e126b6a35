// Mouse or keyboard in a real terminal: the Linux console without gpm, and the hint to
// restart with /M where the terminal cannot say whether it reports the mouse.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "terminal/terminal_session.h"

namespace plx::test {
namespace {

// The Linux console without the gpm daemon has no mouse, whatever terminfo says: the
// message of a missing driver, then the keyboard walk.
TEST_F(TerminalSession, LinuxConsoleWithoutMouseDaemonStartsTheKeyboardWalk) {
  if (std::filesystem::exists("/dev/gpmctl")) GTEST_SKIP() << "a gpm daemon is running here";
  WriteConfig(kTwoSets);
  // As on the console itself: TERM=linux and no multiplexer around.
  TmuxSession& pane = Start("", 80, 25, "export TERM=linux; unset TMUX;");
  ASSERT_TRUE(pane.WaitForText(" Mouse absent or incompatible. Defaulting to keyboard operation."))
      << pane.ScreenText();
  ASSERT_TRUE(WaitForForm()) << pane.ScreenText();
  EXPECT_EQ(pane.Format("#{mouse_any_flag}#{mouse_button_flag}#{mouse_standard_flag}"), "000");
  // The first stop is the day-of-week box: SPACE switches it off, S saves.
  pane.Keys({"Space"});
  ASSERT_TRUE(pane.WaitFor([](const Rows& rows) { return rows[1][4] == U' '; }))
      << pane.ScreenText();
  pane.Type("s");
  ASSERT_EQ(Status(), 0) << pane.ScreenText();
  EXPECT_EQ(Config(), Record("I 01-02-1999,5", "beta", "", "", "C:\\B.BAT"));
}

// Where the terminal cannot say whether it reports the mouse (tmux answers no mode
// request), keys pressed in the mouse loop show how to restart with /M; the pointer moving
// takes the hint away again.
TEST_F(TerminalSession, KeysInTheMouseLoopShowHowToRestartWithTheKeyboard) {
  WriteConfig(kTwoSets);
  TmuxSession& pane = Start("", 80, 25);
  ASSERT_TRUE(WaitForForm()) << pane.ScreenText();
  // Keys for a while, as someone whose clicks do nothing presses them: one every 0.4 s
  // until the hint shows (after a second and a half of them).
  auto hinted = [](const Rows& rows) {
    return ToUtf8(rows[24]).find("Restart with /M") != std::string::npos;
  };
  bool shown = false;
  for (int key = 0; key < 25 && !shown; ++key) {
    pane.Keys({"Tab"});
    shown = pane.WaitFor(hinted, 0.4);
  }
  ASSERT_TRUE(shown) << pane.ScreenText();
  pane.Click(19, 4);
  ASSERT_TRUE(pane.WaitFor([](const Rows& rows) {
    return ToUtf8(rows[24]).find("Restart with /M") == std::string::npos &&
           rows[3][18] == U'\u221A';
  })) << pane.ScreenText();
  pane.Keys({"C-c"});
  EXPECT_EQ(Status(), 130);
}

}  // namespace
}  // namespace plx::test
