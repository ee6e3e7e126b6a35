// The way out, in a real terminal (a tmux pane): Ctrl-C asks before edits are lost and quits
// at once when nothing would be, a hang-up or SIGTERM keeps the edits in a rescue file, the
// keys that work shown over the form's last row and the row given back cell for cell, the
// cursor where the person works, the terminal's title kept and given back, the status line
// with the set's due text, and --list cut to the terminal's width.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/expected_texts.h"
#include "terminal/terminal_session.h"

namespace plx::test {
namespace {

namespace fs = std::filesystem;

const std::string kUnsaved = "Unsaved changes: Ctrl-C again quits without saving, Save keeps them";

std::string Row(const Rows& rows, int row) {
  return ToUtf8(rows[static_cast<std::size_t>(row - 1)]);
}

// Row `row` of the pane with its colours, as capture-pane -e gives it.
std::string RowWithAttributes(const TmuxSession& pane, int row) {
  std::istringstream lines(pane.ScreenWithAttributes());
  std::string line;
  for (int i = 0; i < row; ++i) std::getline(lines, line);
  return line;
}

void Pause(double seconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
}

class WayOut : public TerminalSession {
 protected:
  std::string Cfg() const { return dir_.File("plx.cfg"); }
  bool Running() const { return !fs::exists(dir_.File("run/status")); }
  std::vector<std::string> RescueFiles() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      if (entry.path().filename().string().rfind("plx.cfg.rescue-", 0) == 0) {
        found.push_back(entry.path().string());
      }
    }
    return found;
  }
};

// An edit on the form: the first Ctrl-C only asks, over row 25, and the editor goes on; the
// second one quits, and the line that stays says plx.cfg is unchanged.
TEST_F(WayOut, CtrlCWithAnEditAsksFirstAndTheSecondQuits) {
  WriteConfig(kTwoSets);
  TmuxSession& pane = Start("");
  ASSERT_TRUE(WaitForForm()) << pane.ScreenText();
  pane.Click(19, 4);  // Monday on
  ASSERT_TRUE(pane.WaitFor([](const Rows& rows) { return rows[3][18] == U'\u221A'; }));
  pane.Keys({"C-c"});
  ASSERT_TRUE(pane.WaitFor([&](const Rows& rows) {
    return Row(rows, 25) == kUnsaved + std::string(80 - kUnsaved.size(), ' ');
  })) << pane.ScreenText();
  Pause(0.5);
  EXPECT_TRUE(Running());
  pane.Keys({"C-c"});
  EXPECT_EQ(Status(), 130);
  EXPECT_TRUE(pane.WaitForText(QuitLine(Cfg()).substr(0, 40))) << pane.ScreenText();
  EXPECT_NE(pane.JoinedText().find(QuitLine(Cfg())), std::string::npos) << pane.JoinedText();
  EXPECT_EQ(Config(), kTwoSets);
  EXPECT_TRUE(RescueFiles().empty());
}

// The question lasts 3 seconds: then row 25 is the form's again, cell for cell, and the next
// Ctrl-C asks again.
TEST_F(WayOut, TheQuestionGoesAfterThreeSecondsAndTheRowIsTheFormsAgain) {
  WriteConfig(kTwoSets);
  TmuxSession& pane = Start("");
  ASSERT_TRUE(WaitForForm()) << pane.ScreenText();
  pane.Click(19, 4);
  ASSERT_TRUE(pane.WaitFor([](const Rows& rows) { return rows[3][18] == U'\u221A'; }));
  const std::string lastRow = RowWithAttributes(pane, 25);
  pane.Keys({"C-c"});
  ASSERT_TRUE(pane.WaitForText(kUnsaved)) << pane.ScreenText();
  ASSERT_TRUE(pane.WaitFor([&](const Rows&) { return RowWithAttributes(pane, 25) == lastRow; }, 5))
      << pane.ScreenText();
  pane.Keys({"C-c"});
  ASSERT_TRUE(pane.WaitForText(kUnsaved)) << pane.ScreenText();
  EXPECT_TRUE(Running());
  pane.Keys({"C-c"});
  EXPECT_EQ(Status(), 130);
  EXPECT_EQ(Config(), kTwoSets);
}

// Nothing changed (a Next and a Back change no byte Save writes): the first Ctrl-C quits.
// So does one in the keyboard walk on a fresh start.
TEST_F(WayOut, CtrlCWithNothingChangedQuitsAtOnce) {
  for (const char* arguments : {"", "/M"}) {
    SCOPED_TRACE(arguments);
    fs::remove(dir_.File("run/status"));
    WriteConfig(kTwoSets);
    TmuxSession& pane = Start(arguments);
    ASSERT_TRUE(pane.WaitForText("C:\\A.BAT")) << pane.ScreenText();
    pane.Keys({"C-c"});
    EXPECT_EQ(Status(), 130);
    EXPECT_NE(pane.JoinedText().find(QuitLine(Cfg())), std::string::npos) << pane.JoinedText();
    EXPECT_EQ(Config(), kTwoSets);
  }
}

// A hang-up or SIGTERM with an edit not saved: plx.cfg as it was, and the bytes Save would
// have written in a rescue file of the user's alone, which the last line names.
TEST_F(WayOut, HangUpAndTerminateKeepTheEditsInARescueFile) {
  // What a Save of the same edit writes.
  const Headless saved = RunHeadless({Click(4, 19), Click(8, 73)}, kTwoSets, {});
  ASSERT_EQ(saved.status, 0) << saved.err;
  ASSERT_NE(saved.config, kTwoSets);
  for (const int signal : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(signal);
    fs::remove(dir_.File("run/status"));
    for (const std::string& old : RescueFiles()) fs::remove(old);
    WriteConfig(kTwoSets);
    TmuxSession& pane = Start("");
    ASSERT_TRUE(WaitForForm()) << pane.ScreenText();
    pane.Click(19, 4);
    ASSERT_TRUE(pane.WaitFor([](const Rows& rows) { return rows[3][18] == U'\u221A'; }));
    // No pause: the box is in the set from the moment it shows, before its 0.3 seconds.
    const int pid = pane.ChildPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, signal), 0);
    EXPECT_EQ(Status(), 128 + signal);
    EXPECT_EQ(Config(), kTwoSets);
    const std::vector<std::string> rescues = RescueFiles();
    ASSERT_EQ(rescues.size(), 1u);
    EXPECT_EQ(ReadFileBytes(rescues[0]), saved.config);
    struct stat info {};
    ASSERT_EQ(stat(rescues[0].c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    const std::string name = signal == SIGHUP ? "SIGHUP" : "SIGTERM";
    const std::string line = "plx_cfg: ended by " + name + " without saving; " + Cfg() +
                             " is unchanged; your edits were kept in " + rescues[0];
    EXPECT_TRUE(pane.WaitFor([&](const Rows&) {
      return pane.JoinedText().find(line) != std::string::npos;
    })) << pane.JoinedText();
  }
}

// Nothing to keep: a hang-up leaves no rescue file.
TEST_F(WayOut, HangUpWithNothingChangedKeepsNothing) {
  WriteConfig(kTwoSets);
  TmuxSession& pane = Start("");
  ASSERT_TRUE(WaitForForm()) << pane.ScreenText();
  ASSERT_EQ(kill(pane.ChildPid(), SIGHUP), 0);
  EXPECT_EQ(Status(), 129);
  EXPECT_TRUE(RescueFiles().empty());
  EXPECT_EQ(Config(), kTwoSets);
}

// A key in the mouse loop (which ignores it) shows at once, over row 25, what works; tmux
// cannot say whether it reports the mouse, so the hint says /M restarts without it. A click
// takes it away and row 25 is the form's again, cell for cell.
TEST_F(WayOut, AKeyInTheMouseLoopShowsTheKeysOverRow25UntilAClick) {
  WriteConfig(kTwoSets);
  TmuxSession& pane = Start("");
  ASSERT_TRUE(WaitForForm()) << pane.ScreenText();
  const Rows before = pane.Screen();
  const std::string lastRow = RowWithAttributes(pane, 25);
  pane.Type("x");
  const std::string hint =
      "Click a box or field \u00B7 No mouse? Restart with /M \u00B7 Ctrl-C quits without saving";
  ASSERT_TRUE(pane.WaitFor([&](const Rows& rows) { return Row(rows, 25).find(hint) == 0; }))
      << pane.ScreenText();
  const Rows hinted = pane.Screen();
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(Row(hinted, row), Row(before, row)) << row;
  pane.Click(19, 4);
  ASSERT_TRUE(pane.WaitFor([&](const Rows& rows) {
    return rows[3][18] == U'\u221A' && RowWithAttributes(pane, 25) == lastRow;
  })) << pane.ScreenText();
  pane.Keys({"C-c"});
  pane.Keys({"C-c"});
  EXPECT_EQ(Status(), 130);
}

// At 80x24 the hint is over row 24, the form's last row shown there, and goes by itself
// after 5 seconds.
TEST_F(WayOut, On24RowsTheHintIsOverRow24AndGoesAfterFiveSeconds) {
  WriteConfig(kTwoSets);
  TmuxSession& pane = Start("", 80, 24);
  ASSERT_TRUE(pane.WaitForText("C:\\A.BAT")) << pane.ScreenText();
  const std::string lastRow = RowWithAttributes(pane, 24);
  pane.Type("x");
  ASSERT_TRUE(pane.WaitFor([](const Rows& rows) {
    return Row(rows, 24).find("Click a box or field") == 0;
  })) << pane.ScreenText();
  const auto shownAt = std::chrono::steady_clock::now();
  ASSERT_TRUE(pane.WaitFor([&](const Rows&) { return RowWithAttributes(pane, 24) == lastRow; }, 8))
      << pane.ScreenText();
  EXPECT_GE(std::chrono::steady_clock::now() - shownAt, std::chrono::milliseconds(4500));
  pane.Keys({"C-c"});
  EXPECT_EQ(Status(), 130);
}

// F1 on a check box of the walk (where it does nothing else) shows the walk's keys; the next
// key takes them away, and the walk goes on as before.
TEST_F(WayOut, F1OnACheckBoxOfTheWalkShowsTheWalksKeys) {
  WriteConfig(kTwoSets);
  TmuxSession& pane = Start("/M");
  ASSERT_TRUE(pane.WaitForText("C:\\A.BAT")) << pane.ScreenText();
  const std::string lastRow = RowWithAttributes(pane, 25);
  pane.Keys({"F1"});
  const std::string keys =
      "TAB next field \u00B7 SPACE switches \u00B7 S N B C: Save Next Back Clear \u00B7 Ctrl-C "
      "quits";
  ASSERT_TRUE(pane.WaitFor([&](const Rows& rows) { return Row(rows, 25).find(keys) == 0; }))
      << pane.ScreenText();
  pane.Keys({"Tab"});
  ASSERT_TRUE(pane.WaitFor([&](const Rows& rows) {
    // The focus is on Sunday now: its markers at columns 8 and 10.
    return RowWithAttributes(pane, 25) == lastRow && rows[3][7] == U'>' && rows[3][9] == U'<';
  })) << pane.ScreenText();
  pane.Keys({"C-c"});
  EXPECT_EQ(Status(), 130);
  EXPECT_EQ(Config(), kTwoSets);
}

// The cursor follows the person: after each TAB of the walk on the focused box or on the
// bar of the field being edited (as the terminal reports its cursor).
TEST_F(WayOut, InTheWalkTheCursorIsOnTheFocusedBoxAndOnTheBarOfAField) {
  WriteConfig(kTwoSets);
  TmuxSession& pane = Start("/M");
  ASSERT_TRUE(pane.WaitForText("C:\\A.BAT")) << pane.ScreenText();
  auto cursorAt = [&](int row, int column) {
    const std::string want = std::to_string(column - 1) + "," + std::to_string(row - 1);
    return pane.WaitFor([&](const Rows&) {
      return pane.Format("#{cursor_flag} #{cursor_x},#{cursor_y}") == "1 " + want;
    });
  };
  // The day-of-week schedule box, then Sunday to Saturday.
  EXPECT_TRUE(cursorAt(2, 5)) << pane.Format("#{cursor_x},#{cursor_y}");
  for (int day = 0; day < 7; ++day) {
    pane.Keys({"Tab"});
    EXPECT_TRUE(cursorAt(4, 9 + 10 * day)) << day << ": " << pane.Format("#{cursor_x},#{cursor_y}");
  }
  // Sunday is on: the last day run, a field; its bar, and after a letter the bar after it.
  pane.Keys({"Tab"});
  EXPECT_TRUE(cursorAt(6, 22)) << pane.Format("#{cursor_x},#{cursor_y}");
  pane.Type("m");
  EXPECT_TRUE(cursorAt(6, 23)) << pane.Format("#{cursor_x},#{cursor_y}") << pane.ScreenText();
  pane.Keys({"C-c"});
  pane.Keys({"C-c"});
  EXPECT_EQ(Status(), 130);
}

// The terminal's title while the form shows, given back at the end: tmux and an xterm keep
// a stack of titles; the Linux console and vt100 are never sent one.
TEST_F(WayOut, TitleWhileTheFormShowsWhereTheTerminalKeepsAStack) {
  const struct {
    const char* name;
    const char* setUp;
    bool titled;
  } cases[] = {
      {"tmux", "", true},
      {"xterm", "unset TMUX; export TERM=xterm-256color XTERM_VERSION='XTerm(379)';", true},
      {"linux", "unset TMUX; export TERM=linux;", false},
      {"vt100", "unset TMUX; export TERM=vt100;", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_.File("run/status"));
    WriteConfig(kTwoSets);
    TmuxSession& pane =
        Start("/M", 80, 25, std::string("printf '\\033]2;the shell\\007'; ") + c.setUp);
    ASSERT_TRUE(pane.WaitForText("C:\\A.BAT")) << pane.ScreenText();
    const std::string first = c.titled ? "plx_cfg: plx.cfg, set 1 of 2" : "the shell";
    EXPECT_TRUE(pane.WaitFor([&](const Rows&) { return pane.Format("#{pane_title}") == first; }))
        << pane.Format("#{pane_title}");
    pane.Type("n");  // Next
    const std::string second = c.titled ? "plx_cfg: plx.cfg, set 2 of 2" : "the shell";
    ASSERT_TRUE(pane.WaitForText("C:\\B.BAT")) << pane.ScreenText();
    EXPECT_TRUE(pane.WaitFor([&](const Rows&) { return pane.Format("#{pane_title}") == second; }))
        << pane.Format("#{pane_title}");
    pane.Keys({"C-c"});
    EXPECT_EQ(Status(), 130);
    EXPECT_EQ(pane.Format("#{pane_title}"), "the shell");
  }
}

// A terminal larger than the form: the status line says when the set shown is due, and
// says it anew when a weekday box is clicked.
TEST_F(WayOut, TheStatusLineSaysWhenTheSetIsDueAndFollowsTheSchedule) {
  WriteConfig(kTwoSets);
  TmuxSession& pane = Start("--date=12-22-2026", 100, 30);
  // 26 rows in 30: 2 above; 10 columns left of the form.
  constexpr int kTop = 2;
  constexpr int kLeft = 10;
  const std::string sunday =
      "Set 1 of 2 \u00B7 due Sun 12-27-2026 (in 5 days) \u00B7 mouse \u00B7 Ctrl-C quits without "
      "saving";
  ASSERT_TRUE(pane.WaitFor([&](const Rows& rows) {
    return Row(rows, kTop + 26).find(sunday) != std::string::npos;
  })) << pane.ScreenText();
  pane.Click(kLeft + 39, kTop + 4);  // Wednesday
  const std::string wednesday = "Set 1 of 2 \u00B7 due Wed 12-23-2026 (in 1 day) \u00B7 mouse";
  EXPECT_TRUE(pane.WaitFor([&](const Rows& rows) {
    return Row(rows, kTop + 26).find(wednesday) != std::string::npos;
  })) << pane.ScreenText();
  pane.Keys({"C-c"});
  pane.Keys({"C-c"});
  EXPECT_EQ(Status(), 130);
}

// --list in an 80-column terminal: no line longer than the terminal, the message cut with
// "…"; into a pipe the table is whole, as --list=wide gives it anywhere.
TEST_F(WayOut, ListFitsTheTerminalAndIsWholeIntoAPipe) {
  const std::string examples = PLX_SOURCE_DIR "/examples";
  const std::string options = "--list --dir=" + examples + " --date=12-22-2026";
  TmuxSession& pane = Start(options, 80, 25);
  ASSERT_EQ(Status(), 0) << pane.ScreenText();
  std::istringstream lines(pane.JoinedText());
  int table = 0;
  bool cut = false;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(FromUtf8(line).size(), 80u) << line;
    if (line.find("SCHEDULE") != std::string::npos || line.find("  ") != std::string::npos) {
      ++table;
    }
    cut = cut || line.find("\u2026") != std::string::npos;
  }
  EXPECT_GE(table, 8);
  EXPECT_TRUE(cut);
  const RunResult piped = RunCommand(dir_.path(), dir_.File("plx_cfg"),
                                     {"--list", "--dir=" + examples, "--date=12-22-2026"});
  const RunResult wide = RunCommand(dir_.path(), dir_.File("plx_cfg"),
                                    {"--list=wide", "--dir=" + examples, "--date=12-22-2026"});
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out, wide.out);
  EXPECT_EQ(piped.out.find("\u2026"), std::string::npos);
  bool longer = false;
  std::istringstream whole(piped.out);
  for (std::string line; std::getline(whole, line);) longer = longer || FromUtf8(line).size() > 80;
  EXPECT_TRUE(longer) << piped.out;
}

}  // namespace
}  // namespace plx::test
