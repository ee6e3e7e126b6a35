// The terminal put back as it was on every way out: signals, a closed terminal, Ctrl-Z and
// the way back.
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

struct Ending {
  const char* name;
  int signal;  // 0: Ctrl-C typed at the terminal
  int status;
};

void PrintTo(const Ending& ending, std::ostream* out) {
  *out << ending.name;
}

class TerminalRestored : public TerminalSession, public ::testing::WithParamInterface<Ending> {};

TEST_P(TerminalRestored, AfterTheProgramIsStoppedAndTheFileIsUntouched) {
  const Ending& ending = GetParam();
  WriteConfig(kTwoSets);
  TmuxSession& pane = Start("");
  ASSERT_TRUE(WaitForForm()) << pane.ScreenText();
  ASSERT_EQ(pane.Format("#{alternate_on}#{mouse_any_flag}"), "11");
  // An edit that only Save would keep.
  pane.Click(19, 4);
  ASSERT_TRUE(pane.WaitFor([](const Rows& rows) { return rows[3][18] == U'\u221A'; }));
  if (ending.signal == 0) {
    // The first Ctrl-C asks, since the edit would be lost; the second quits.
    pane.Keys({"C-c"});
    pane.Keys({"C-c"});
  } else {
    const int pid = pane.ChildPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, ending.signal), 0);
  }
  EXPECT_EQ(Status(), ending.status) << pane.ScreenText();
  EXPECT_EQ(Config(), kTwoSets);
  ExpectTerminalRestored();
}

INSTANTIATE_TEST_SUITE_P(Endings, TerminalRestored,
                         ::testing::Values(Ending{"CtrlC", 0, 130}, Ending{"Term", SIGTERM, 143},
                                           Ending{"HangUp", SIGHUP, 129},
                                           Ending{"Quit", SIGQUIT, 131},
                                           Ending{"Segfault", SIGSEGV, 128 + SIGSEGV},
                                           Ending{"Abort", SIGABRT, 128 + SIGABRT},
                                           Ending{"BusError", SIGBUS, 128 + SIGBUS},
                                           Ending{"FloatingPoint", SIGFPE, 128 + SIGFPE}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Started with hang-ups ignored (nohup), the program cannot hear the terminal go: it
// notices the closed terminal itself and ends unsaved instead of spinning on it.
TEST_F(TerminalSession, TerminalClosedUnderAnIgnoredHangUpEndsTheProgram) {
  WriteConfig(kTwoSets);
  // The shell ignores hang-ups too, so that it can record the status, and then ends.
  TmuxSession& pane = Start("", 80, 25, "trap '' HUP; NO_WAIT=1;");
  ASSERT_TRUE(WaitForForm()) << pane.ScreenText();
  pane.Click(19, 4);
  ASSERT_TRUE(pane.WaitFor([](const Rows& rows) { return rows[3][18] == U'\u221A'; }));
  pane.ClosePane();
  EXPECT_EQ(Status(), 128 + SIGHUP);
  EXPECT_EQ(Config(), kTwoSets);
}

TEST_F(TerminalSession, SuspendedWithCtrlZAndRedrawnOnResume) {
  if (std::system("command -v bash >/dev/null 2>&1") != 0) GTEST_SKIP() << "no bash";
  WriteConfig(kTwoSets);
  // A shell with job control, as a person's is.
  pane_ = std::make_unique<TmuxSession>(
      dir_.path(), 80, 25,
      "cd '" + dir_.path() + "' && PS1='ready$ ' exec bash --norc --noprofile -i");
  TmuxSession& pane = *pane_;
  ASSERT_TRUE(pane.WaitForText("ready$")) << pane.ScreenText();
  pane.Type("./plx_cfg");
  pane.Keys({"Enter"});
  ASSERT_TRUE(WaitForForm()) << pane.ScreenText();
  pane.Keys({"C-z"});
  ASSERT_TRUE(pane.WaitFor([](const Rows& rows) {
    for (const auto& row : rows)
      if (ToUtf8(row).find("Stopped") != std::string::npos) return true;
    return false;
  })) << pane.ScreenText();
  EXPECT_EQ(pane.Format("#{alternate_on}#{mouse_any_flag}#{cursor_flag}"), "001");
  pane.Type("fg");
  pane.Keys({"Enter"});
  ASSERT_TRUE(pane.WaitFor([](const Rows& rows) {
    return ToUtf8(rows[1]).find("Parameter Set:") != std::string::npos &&
           rows[16].substr(0, 5) == U"alpha" && ToUtf8(rows[7]).find("Save") != std::string::npos;
  })) << pane.ScreenText();
  EXPECT_EQ(pane.Format("#{alternate_on}#{mouse_any_flag}"), "11");
  pane.Keys({"C-c"});
  ASSERT_TRUE(pane.WaitForText("ready$")) << pane.ScreenText();
  EXPECT_EQ(pane.Format("#{alternate_on}#{mouse_any_flag}#{cursor_flag}"), "001");
}

}  // namespace
}  // namespace plx::test
