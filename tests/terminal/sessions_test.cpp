// The real program in a real terminal (a tmux pane): sessions by keyboard and by mouse,
// what a hostile message line shows, and the form in the colours each terminal has.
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

TEST_F(TerminalSession, KeyboardSessionEditsAndSaves) {
  WriteConfig(kTwoSets);
  TmuxSession& pane = Start("/M");
  // The start-up message appears on the terminal's own screen, where the cursor was.
  ASSERT_TRUE(pane.WaitForText(" Mouse functions disabled from command line."))
      << pane.ScreenText();
  ASSERT_TRUE(WaitForForm()) << pane.ScreenText();
  // Sunday box and the other six, the last day run (Wednesday), a new first message line,
  // the other two kept, a new path, then Save from the first box.
  pane.Keys({"Tab", "Tab", "Space", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"});
  pane.Type("wed");
  pane.Type("Typed in a terminal");
  pane.Keys({"Tab", "Tab", "Tab"});
  pane.Type("C:\\TERM.BAT");
  pane.Keys({"Tab"});
  ASSERT_TRUE(pane.WaitForText("C:\\TERM.BAT")) << pane.ScreenText();
  pane.Type("s");
  ASSERT_EQ(Status(), 0) << pane.ScreenText();
  EXPECT_EQ(Config(), Record("D 12,4", "Typed in a terminal", "", "", "C:\\TERM.BAT") +
                          Record("I 01-02-1999,5", "beta", "", "", "C:\\B.BAT"));
  ExpectTerminalRestored();
}

TEST_F(TerminalSession, DateOptionIsTodayInTheTerminalToo) {
  // A last run without a month is saved with today's date: --date's, not the machine's.
  WriteConfig(Record("I 00-15-1994,7", "m", "", "", "C:\\A.BAT"));
  TmuxSession& pane = Start("/M --date=07-04-1996");
  ASSERT_TRUE(WaitForForm()) << pane.ScreenText();
  pane.Type("s");
  ASSERT_EQ(Status(), 0) << pane.ScreenText();
  EXPECT_EQ(Config(), Record("I 07-04-1996,7", "m", "", "", "C:\\A.BAT"));
}

TEST_F(TerminalSession, MouseSessionClicksACheckBoxAFieldAndNext) {
  WriteConfig(kTwoSets);
  TmuxSession& pane = Start("");
  ASSERT_TRUE(WaitForForm()) << pane.ScreenText();
  EXPECT_EQ(pane.Format("#{mouse_sgr_flag}#{mouse_button_flag}"), "11")
      << "SGR reports of presses, releases and drags";
  // Monday's check box.
  pane.Click(19, 4);
  ASSERT_TRUE(pane.WaitFor([](const Rows& rows) { return rows[3][18] == U'\u221A'; }))
      << pane.ScreenText();
  // The first message line: the first typed character replaces it.
  pane.Click(30, 17);
  pane.Type("clicked");
  pane.Keys({"Enter"});
  ASSERT_TRUE(pane.WaitFor([](const Rows& rows) { return rows[16].substr(0, 8) == U"clicked "; }))
      << pane.ScreenText();
  // Next shows set 2.
  pane.Click(72, 10);
  ASSERT_TRUE(pane.WaitFor([](const Rows& rows) {
    return rows[1][74] == U'2' && rows[16].substr(0, 5) == U"beta ";
  })) << pane.ScreenText();
  pane.Click(72, 8);  // Save
  ASSERT_EQ(Status(), 0) << pane.ScreenText();
  EXPECT_EQ(Config(), Record("D 12,0", "clicked", "", "", "C:\\A.BAT") +
                          Record("I 01-02-1999,5", "beta", "", "", "C:\\B.BAT"));
  ExpectTerminalRestored();
}

TEST_F(TerminalSession, ControlCharactersInAMessageShowAsGlyphs) {
  WriteConfig(Record("D 1,0", "\x1b[2J\x1b[31mRED\x07", "", "", "C:\\A.BAT"));
  TmuxSession& pane = Start("");
  ASSERT_TRUE(WaitForForm()) << pane.ScreenText();
  ASSERT_TRUE(pane.WaitForText("\u2190[2J\u2190[31mRED\u2022")) << pane.ScreenText();
  const Rows rows = pane.Screen();
  // Nothing was cleared or coloured by them: the form is whole, RED is in the form's blue.
  EXPECT_NE(ToUtf8(rows[1]).find("Parameter Set:"), std::string::npos);
  EXPECT_NE(ToUtf8(rows[7]).find("Save"), std::string::npos);
  std::istringstream attributes(pane.ScreenWithAttributes());
  std::string line;
  for (int row = 1; row <= 17; ++row) std::getline(attributes, line);
  EXPECT_EQ(line.find("\x1b[31m"), std::string::npos) << line;
}

struct TerminalType {
  const char* name;
  const char* environment;
  bool mouse;                           // terminfo says the terminal reports the mouse
  std::vector<const char*> attributes;  // how the pane stores the form's colours
};

void PrintTo(const TerminalType& type, std::ostream* out) {
  *out << type.name;
}

class TerminalTypes : public TerminalSession, public ::testing::WithParamInterface<TerminalType> {};

TEST_P(TerminalTypes, FormShowsInTheColoursTheTerminalHas) {
  const TerminalType& type = GetParam();
  WriteConfig(kTwoSets);
  TmuxSession& pane = Start("", 80, 25, std::string("export ") + type.environment + ";");
  if (!type.mouse) {
    ASSERT_TRUE(
        pane.WaitForText(" Mouse absent or incompatible. Defaulting to keyboard operation."))
        << pane.ScreenText();
  }
  ASSERT_TRUE(WaitForForm()) << pane.ScreenText();
  ASSERT_TRUE(pane.WaitForText("alpha")) << pane.ScreenText();
  EXPECT_EQ(pane.Format("#{mouse_any_flag}"), type.mouse ? "1" : "0");
  const std::string shown = pane.ScreenWithAttributes();
  for (const char* attribute : type.attributes) {
    EXPECT_NE(shown.find(attribute), std::string::npos) << shown;
  }
  // Nothing of the terminal's description shows as text (padding, for one).
  EXPECT_EQ(pane.ScreenText().find("$<"), std::string::npos) << pane.ScreenText();
  pane.Keys({"C-c"});
  EXPECT_EQ(Status(), 130);
  ExpectTerminalRestored();
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalTypes,
    ::testing::Values(
        // White on light grey would vanish with few colours: bold dark grey or bold black.
        TerminalType{"SixteenColours",
                     "TERM=xterm-16color COLORTERM=",
                     true,
                     {"\x1b[34m", "\x1b[47m", "\x1b[1m\x1b[90m", "\x1b[30m"}},
        TerminalType{"TwoHundredFiftySixColours",
                     "COLORTERM=",
                     true,
                     {"\x1b[38;5;19m", "\x1b[48;5;248m", "\x1b[38;5;240m", "\x1b[38;5;231m"}},
        TerminalType{"DirectColour",
                     "COLORTERM=truecolor",
                     true,
                     {"\x1b[38;2;0;0;170m", "\x1b[48;2;170;170;170m", "\x1b[38;2;85;85;85m"}},
        TerminalType{
            "EightColours", "TERM=xterm", true, {"\x1b[34m", "\x1b[47m", "\x1b[1m\x1b[30m"}},
        TerminalType{"NoColours", "TERM=vt100", false, {"\x1b[7m"}}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace plx::test
