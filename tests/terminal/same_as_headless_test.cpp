// The same input gives the same screen in a terminal as in the headless display, at the
// sizes people use.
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

// Plays one script twice from the same plx.cfg and arguments, in the headless display and in a
// tmux pane, and compares the two. The headless run comes first because its snapshots set the
// pace: each step goes to the pane only once the pane shows the screen recorded before that step.
// Scripts that end in Save are also compared by exit status and saved file.
struct SameScript {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<Step> steps;
  int columns = 80;  // the pane
  int rows = 25;
  bool saves = false;  // the last step is Save: then plx.cfg and the status are compared
};

void PrintTo(const SameScript& script, std::ostream* out) {
  *out << script.name;
}

// TerminalSession already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SameAsHeadless : public TerminalSession, public ::testing::WithParamInterface<SameScript> {};

TEST_P(SameAsHeadless, EveryWrittenCellShowsInTheTerminal) {
  const SameScript& script = GetParam();
  const std::string config =
      kTwoSets +
      Record("D 127,7", "\x1b[2J\x01\x7f\xfb\xb3 all of code page 437: \x80\xe9\xff", "", "", "");
  // This run has a temporary directory of its own, so a Save in it leaves the pane's plx.cfg
  // alone.
  const Headless headless = RunHeadless(script.steps, config, script.arguments);
  // There is one snapshot at the start and one after each step, but none after a Save, which ends
  // the program: Mouse has 15 steps and 16 screens, MouseOn80x25Saved 16 steps and 16 screens.
  ASSERT_EQ(headless.screens.size(), script.steps.size() + (script.saves ? 0 : 1))
      << "the headless run stopped early: " << headless.err;
  WriteConfig(config);
  std::string arguments;
  for (const std::string& argument : script.arguments) arguments += " " + argument;
  Start(arguments, script.columns, script.rows);
  // Centred, and on 24 rows without row 25 (see PlacementFor).
  const int formRows = std::min(script.rows, 25);
  // The extra row is the status line: 200 x 60 gives height 26, top 17 and left 60, while 80 x 24
  // gives 24, 0 and 0.
  const int height = formRows + (script.rows > 25 ? 1 : 0);
  const int top = (script.rows - height) / 2;
  const int left = (script.columns - 80) / 2;
  ExpectSameScreens(headless, script.steps, top, left, formRows);
  if (script.saves) {
    // Status waits for the program to end, so it must come before plx.cfg is read.
    ASSERT_EQ(Status(), headless.status) << pane_->ScreenText();
    EXPECT_EQ(Config(), headless.config);
    EXPECT_NE(Config(), config) << "the session changed nothing";
  }
}

// Click takes the row first: Click(10, 72) becomes "click 572 133" in the headless script, and
// column 132, row 27 in the 200 x 60 pane.
const std::vector<Step> kMouseSteps = {
    Click(10, 72), Click(10, 72), Click(4, 29),      Click(17, 40), Type("clicked"),
    Key("TAB"),    Click(24, 5),  Type("C:\\P.BAT"), Key("ENTER"),  Click(12, 72),
    Click(11, 24), Type("07"),    Click(9, 5),       Click(2, 5),   Click(14, 72)};

// The steps are taken by value, so kMouseSteps stays without the Save; scripts built here need
// saves set to true.
std::vector<Step> ThenSave(std::vector<Step> steps) {
  steps.push_back(Click(8, 72));
  return steps;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, SameAsHeadless,
    ::testing::Values(SameScript{"Keyboard",
                                 {"/M"},
                                 {Key("n"),
                                  Key("n"),
                                  Key("TAB"),
                                  Key("SPACE"),
                                  Key("TAB"),
                                  Key("TAB"),
                                  Key("TAB"),
                                  Key("TAB"),
                                  Key("TAB"),
                                  Key("TAB"),
                                  Key("TAB"),
                                  Type("fri"),
                                  Type("t\u00e9st \u2554\u00bd"),
                                  Key("BACKSPACE"),
                                  Key("ENTER"),
                                  Key("TAB"),
                                  Key("TAB"),
                                  Key("b"),
                                  Key("TAB"),
                                  Key("SPACE"),
                                  Key("TAB"),
                                  Key("c")}},
                      SameScript{"Mouse", {}, kMouseSteps},
                      // The rows a terminal has by default: the same edits, the same file.
                      SameScript{"MouseOn80x25Saved", {}, ThenSave(kMouseSteps), 80, 25, true},
                      SameScript{"MouseOn80x24Saved", {}, ThenSave(kMouseSteps), 80, 24, true},
                      SameScript{"KeyboardOn80x24",
                                 {"/M"},
                                 {Key("TAB"), Key("SPACE"), Key("TAB"), Key("TAB"), Key("s")},
                                 80,
                                 24,
                                 true},
                      // A large terminal: every click lands through the offset.
                      SameScript{"MouseCentredIn200x60", {}, ThenSave(kMouseSteps), 200, 60, true}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace plx::test
