// Terminals of every size: too small (the notice), larger (the form centred with its status
// line), 24 rows; and where the cursor stands.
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

TEST_F(TerminalSession, TooSmallTerminalShowsTheNoticeUntilEnlarged) {
  WriteConfig(kTwoSets);
  TmuxSession& pane = Start("", 79, 24);
  ASSERT_TRUE(
      pane.WaitForText("plx_cfg needs a terminal of at least 80 x 24; this one is 79 x 24."))
      << pane.ScreenText();
  EXPECT_TRUE(pane.WaitForText("Ctrl-C quits without saving.")) << pane.ScreenText();
  EXPECT_EQ(pane.ScreenText().find("Parameter Set:"), std::string::npos);
  pane.Resize(80, 25);
  ASSERT_TRUE(WaitForForm()) << pane.ScreenText();
  EXPECT_TRUE(pane.WaitForText("alpha"));
  EXPECT_EQ(pane.ScreenText().find("needs a terminal"), std::string::npos);
  // Larger still: the form centred (2 rows and 10 columns in), redrawn whole.
  pane.Resize(100, 30);
  ASSERT_TRUE(pane.WaitFor([](const Rows& rows) {
    return rows.size() == 30 && rows[3].find(U"Parameter Set:") == 10 + 59 &&
           rows[18].substr(10, 5) == U"alpha";
  })) << pane.ScreenText();
  pane.Resize(80, 20);
  ASSERT_TRUE(pane.WaitForText("this one is 80 x 20.")) << pane.ScreenText();
}

// A large terminal: the form in the middle, under it which set of how many, the mode and
// the way out; clicks on the centred form land where they should.
TEST_F(TerminalSession, LargeTerminalCentresTheFormWithAStatusLine) {
  WriteConfig(kTwoSets);
  TmuxSession& pane = Start("", 200, 60);
  // 26 rows (the form and the status line) in 60: 17 above; 60 columns left of it.
  constexpr int kTop = 17;
  constexpr int kLeft = 60;
  auto status = [](const Rows& rows) { return ToUtf8(rows[kTop + 25]); };
  ASSERT_TRUE(pane.WaitFor([&](const Rows& rows) {
    return rows.size() == 60 && rows[kTop + 1].find(U"Parameter Set:") == kLeft + 59 &&
           status(rows).find("Set 1 of 2 \u00B7 due ") != std::string::npos &&
           status(rows).find(" \u00B7 mouse \u00B7 Ctrl-C quits without saving") !=
               std::string::npos;
  })) << pane.ScreenText();
  // Nothing above the form, nothing left of it.
  const Rows shown = pane.Screen();
  for (int row = 0; row < kTop; ++row) {
    EXPECT_EQ(shown[row].find_first_not_of(U' '), std::u32string::npos) << "row " << row + 1;
  }
  EXPECT_EQ(shown[kTop + 16].find(U"alpha"), std::size_t{kLeft});
  // Monday's check box, then Next twice: past the last set a new one.
  pane.Click(kLeft + 19, kTop + 4);
  ASSERT_TRUE(pane.WaitFor([&](const Rows& rows) {
    return rows[kTop + 3][kLeft + 18] == U'\u221A';
  })) << pane.ScreenText();
  pane.Click(kLeft + 72, kTop + 10);
  ASSERT_TRUE(pane.WaitFor([&](const Rows& rows) {
    return status(rows).find("Set 2 of 2") != std::string::npos &&
           rows[kTop + 16].substr(kLeft, 5) == U"beta ";
  })) << pane.ScreenText();
  pane.Click(kLeft + 72, kTop + 10);
  ASSERT_TRUE(pane.WaitFor([&](const Rows& rows) {
    return status(rows).find("Set 3 of 3") != std::string::npos;
  })) << pane.ScreenText();
  // Beside the form a press does nothing, though it lies in the row of a message line.
  pane.Click(kLeft - 5, kTop + 17);
  pane.Click(kLeft + 72, kTop + 12);  // Back
  ASSERT_TRUE(pane.WaitFor([&](const Rows& rows) {
    return status(rows).find("Set 2 of 3") != std::string::npos &&
           rows[kTop + 16].substr(kLeft, 5) == U"beta ";
  })) << pane.ScreenText();
  // Monday is on: the first Ctrl-C asks, the second quits.
  pane.Keys({"C-c"});
  pane.Keys({"C-c"});
  EXPECT_EQ(Status(), 130);
  EXPECT_EQ(Config(), kTwoSets);
}

TEST_F(TerminalSession, StatusLineOnlyWhereARowIsFreeBelowTheForm) {
  const struct {
    int columns, rows;
    const char* arguments;
    const char* status;  // nothing: no status line anywhere
  } cases[] = {
      {80, 25, "", nullptr},
      {80, 24, "", nullptr},
      {80, 26, "", "\u00B7 Ctrl-C quits without saving"},
      {120, 40, "/M", "\u00B7 keyboard \u00B7 Ctrl-C quits without saving"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    WriteConfig(kTwoSets);
    TmuxSession& pane = Start(c.arguments, c.columns, c.rows);
    ASSERT_TRUE(pane.WaitForText("alpha")) << pane.ScreenText();
    if (c.status != nullptr) {
      EXPECT_TRUE(pane.WaitForText(c.status)) << pane.ScreenText();
    } else {
      // Given time to appear, it does not.
      EXPECT_FALSE(pane.WaitForText("Ctrl-C quits", 0.5)) << pane.ScreenText();
      EXPECT_EQ(pane.Screen().size(), static_cast<std::size_t>(c.rows));
    }
    pane.Keys({"C-c"});
    EXPECT_EQ(Status(), 130);
    std::filesystem::remove(dir_.File("run/status"));
  }
}

// 24 rows, as most terminals open: every label, value and button at its place, and the
// path, the last row, in full.
TEST_F(TerminalSession, On24RowsTheFormShowsRowsOneTo24) {
  WriteConfig(kTwoSets);
  TmuxSession& pane = Start("", 80, 24);
  ASSERT_TRUE(pane.WaitForText("C:\\A.BAT")) << pane.ScreenText();
  const Rows rows = pane.Screen();
  ASSERT_EQ(rows.size(), 24u);
  const struct {
    int row, column;
    const char32_t* text;
  } cells[] = {
      {2, 8, U"Day of Week Schedule"},
      {2, 60, U"Parameter Set:"},
      {2, 75, U"1"},
      {2, 5, U"\u221A"},
      {4, 12, U"Sun"},
      {4, 72, U"Sat"},
      {6, 8, U"Last Day Run:"},
      {8, 71, U"Save"},
      {10, 71, U"Next"},
      {12, 71, U"Back"},
      {14, 71, U"Clear"},
      {9, 8, U"Interval Schedule"},
      {11, 8, U"Last Date Run:"},
      {13, 8, U"Interval:"},
      {13, 22, U"days"},
      {16, 2, U"Message"},
      {17, 1, U"alpha"},
      {23, 2, U"Path"},
      {24, 1, U"C:\\A.BAT"},
  };
  for (const auto& cell : cells) {
    const std::u32string text(cell.text);
    EXPECT_EQ(rows[cell.row - 1].substr(cell.column - 1, text.size()), text)
        << "row " << cell.row << " column " << cell.column << ": " << ToUtf8(rows[cell.row - 1]);
  }
  pane.Keys({"C-c"});
  EXPECT_EQ(Status(), 130);
  ExpectTerminalRestored();
}

// With --hide-cursor the cursor never stands on the form: hidden where the terminal can hide
// it, else parked on the form's first cell, which is always empty (vt100 has no way to hide
// it). Without it, it stands where the person works: in the walk on the focused box.
TEST_F(TerminalSession, CursorOnTheFocusOrWithHideCursorHiddenOrParked) {
  const struct {
    const char* term;
    int columns, rows;
    const char* arguments;
    const char* shown;  // #{cursor_flag}, then where it is when shown
  } cases[] = {
      {"xterm", 80, 25, "--hide-cursor /M", "0"},
      {"vt100", 80, 25, "--hide-cursor /M", "1 0,0"},
      {"vt100", 100, 30, "--hide-cursor /M", "1 10,2"},
      // The day-of-week schedule box, (2, 5), where the walk starts.
      {"xterm", 80, 25, "/M", "1 4,1"},
      {"vt100", 100, 30, "/M", "1 14,3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " " + std::to_string(c.columns) + "x" +
                 std::to_string(c.rows) + " " + c.arguments);
    WriteConfig(kTwoSets);
    std::filesystem::remove(dir_.File("run/status"));
    TmuxSession& pane =
        Start(c.arguments, c.columns, c.rows, std::string("export TERM=") + c.term + ";");
    ASSERT_TRUE(pane.WaitForText("C:\\A.BAT")) << pane.ScreenText();
    const std::string want = c.shown;
    EXPECT_TRUE(pane.WaitFor([&](const Rows&) {
      const std::string flag = pane.Format("#{cursor_flag}");
      return flag == "0" ? want == "0"
                         : want == flag + " " + pane.Format("#{cursor_x},#{cursor_y}");
    })) << pane.Format("#{cursor_flag} #{cursor_x},#{cursor_y}");
    pane.Keys({"C-c"});
    EXPECT_EQ(Status(), 130);
  }
}

}  // namespace
}  // namespace plx::test
