// Input as a person gives it: clicks while a line is open, keys with no field open, a
// paste, Alt combinations, a quick click.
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

// Clicks made while a line is open do not open the lines clicked once it is done, and keys
// typed with no line open go nowhere.
TEST_F(TerminalSession, ClicksWhileALineIsOpenAreNotReplayedAfterIt) {
  WriteConfig(kThreeLines);
  TmuxSession& pane = Start("");
  ASSERT_TRUE(WaitForForm()) << pane.ScreenText();
  ASSERT_TRUE(pane.WaitForText("second")) << pane.ScreenText();
  pane.Click(30, 17);
  pane.Type("abc");
  ASSERT_TRUE(pane.WaitForText("abc")) << pane.ScreenText();
  pane.Click(30, 19);  // line 2, while line 1 is open
  pane.Type("def");
  ASSERT_TRUE(pane.WaitForText("abcdef")) << pane.ScreenText();
  pane.Click(30, 24);  // the path
  pane.Type("ghi");
  ASSERT_TRUE(pane.WaitForText("abcdefghi")) << pane.ScreenText();
  pane.Keys({"Enter"});
  ASSERT_TRUE(pane.WaitFor([](const Rows& rows) { return RowIs(rows, 17, U"abcdefghi"); }))
      << pane.ScreenText();
  pane.Type("X");  // no line is open: ignored
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  pane.Click(72, 8);  // Save
  ASSERT_EQ(Status(), 0) << pane.ScreenText();
  EXPECT_EQ(Config(), Record("D 1,0", "abcdefghi", "second", "third", "C:\\A.BAT"));
}

TEST_F(TerminalSession, DigitsTypedWithNoFieldOpenNeverReachTheFieldOpenedNext) {
  WriteConfig(Record("I 01-02-1999,5", "beta", "", "", "C:\\B.BAT"));
  TmuxSession& pane = Start("");
  ASSERT_TRUE(WaitForForm()) << pane.ScreenText();
  ASSERT_TRUE(pane.WaitForText("beta")) << pane.ScreenText();
  pane.Type("12");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  pane.Click(23, 11);  // the month
  pane.Type("07");
  pane.Keys({"Tab"});
  ASSERT_TRUE(pane.WaitFor([](const Rows& rows) { return rows[10].substr(22, 2) == U"07"; }))
      << pane.ScreenText();
  pane.Type("34");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  pane.Click(17, 13);  // the interval
  pane.Type("9");
  pane.Keys({"Tab"});
  ASSERT_TRUE(pane.WaitFor([](const Rows& rows) { return rows[12].substr(17, 3) == U"  9"; }))
      << pane.ScreenText();
  pane.Click(72, 8);
  ASSERT_EQ(Status(), 0) << pane.ScreenText();
  EXPECT_EQ(Config(), Record("I 07-02-1999,9", "beta", "", "", "C:\\B.BAT"));
}

// Bracketed paste tells a pasted line break from a typed one: in the keyboard walk too,
// where typed keys after ENTER go on into the next line, the rest of the paste does not.
TEST_F(TerminalSession, APasteGoesIntoTheOpenLineOnlyAndItsLineBreakEndsIt) {
  const std::string config = Record("D 1,0", "alpha", "two", "three", "C:\\A.BAT");
  for (const bool mouse : {true, false}) {
    SCOPED_TRACE(mouse ? "mouse" : "keyboard");
    WriteConfig(config);
    std::filesystem::remove(dir_.File("run/status"));
    TmuxSession& pane = Start(mouse ? "" : "/M");
    ASSERT_TRUE(WaitForForm()) << pane.ScreenText();
    ASSERT_TRUE(pane.WaitForText("three")) << pane.ScreenText();
    if (mouse) {
      pane.Click(30, 17);
    } else {
      // Past the seven day boxes to the last day run, then on to message line 1.
      pane.Keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"});
      pane.Type("wed");
      ASSERT_TRUE(pane.WaitForText("Wed")) << pane.ScreenText();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    pane.Paste("first\nsecond");
    ASSERT_TRUE(pane.WaitFor([](const Rows& rows) { return RowIs(rows, 17, U"first"); }))
        << pane.ScreenText();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (mouse) {
      pane.Click(72, 8);
    } else {
      pane.Keys({"Tab", "Tab", "Tab"});  // line 2, line 3 and the path as they are
      pane.Type("s");
    }
    ASSERT_EQ(Status(), 0) << pane.ScreenText();
    EXPECT_EQ(Config(), Record(mouse ? "D 1,0" : "D 1,4", "first", "two", "three", "C:\\A.BAT"));
    ExpectTerminalRestored();
  }
}

// Alt combinations come as ESC and the key; they are one extended key, which a text line
// does not take. Esc alone is the character 27, shown as its glyph.
TEST_F(TerminalSession, AltCombinationsTypeNothingIntoALine) {
  const struct {
    const char* what;
    std::vector<std::string> keys;  // tmux key names, between "ab" and "c"
    std::u32string shown;           // line 1 before the "c"
  } cases[] = {
      {"Alt-x", {"M-x"}, U"ab"},
      {"Alt-Enter", {"M-Enter"}, U"ab"},
      {"Alt-Up", {"M-Up"}, U"ab"},
      {"Esc alone", {"Escape"}, U"ab\u2190"},
  };
  WriteConfig(kThreeLines);
  TmuxSession& pane = Start("");
  ASSERT_TRUE(WaitForForm()) << pane.ScreenText();
  ASSERT_TRUE(pane.WaitForText("second")) << pane.ScreenText();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pane.Click(30, 17);
    pane.Type("ab");
    ASSERT_TRUE(pane.WaitFor([](const Rows& rows) { return rows[16].substr(0, 2) == U"ab"; }))
        << pane.ScreenText();
    pane.Keys(c.keys);
    // The key taken in before the next is typed: an Esc that something follows at once
    // would be Alt with that key.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::u32string before = c.shown + U"\u2502";
    ASSERT_TRUE(pane.WaitFor([&](const Rows& rows) {
      return rows[16].substr(0, before.size()) == before;
    })) << pane.ScreenText();
    pane.Type("c");
    const std::u32string line = c.shown + U"c";
    ASSERT_TRUE(pane.WaitFor([&](const Rows& rows) {
      return rows[16].substr(0, line.size() + 1) == line + U"\u2502";
    })) << pane.ScreenText();
    pane.Keys({"Enter"});
    ASSERT_TRUE(pane.WaitFor([&](const Rows& rows) { return RowIs(rows, 17, line); }))
        << pane.ScreenText();
  }
}

TEST_F(TerminalSession, AQuickClickTogglesACheckBoxOnce) {
  WriteConfig(kThreeLines);
  TmuxSession& pane = Start("");
  ASSERT_TRUE(WaitForForm()) << pane.ScreenText();
  pane.Click(19, 4);  // press and release in one write
  ASSERT_TRUE(pane.WaitFor([](const Rows& rows) { return rows[3][18] == U'\u221A'; }))
      << pane.ScreenText();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_EQ(pane.Screen()[3][18], U'\u221A');
  pane.Click(72, 8);
  ASSERT_EQ(Status(), 0) << pane.ScreenText();
  EXPECT_EQ(Config(), Record("D 12,0", "alpha", "second", "third", "C:\\A.BAT"));
}

}  // namespace
}  // namespace plx::test
