// Mouse or keyboard in a real terminal: the Linux console without gpm. (The hint to restart
// with /M where the terminal cannot say whether it reports the mouse: way_out_test.cpp.)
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

}  // namespace
}  // namespace plx::test
