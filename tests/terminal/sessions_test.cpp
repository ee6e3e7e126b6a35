// The real program in a real terminal (a tmux pane): sessions by keyboard and by mouse,
// what a hostile message line shows, the terminal put back on every way out, a terminal
// that is too small, and the same input giving the same screen as the headless display.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run_binary.h"
#include "terminal/tmux_session.h"

namespace plx::test {
namespace {

std::string Record(const std::string& schedule, const std::string& message1,
                   const std::string& message2, const std::string& message3,
                   const std::string& path) {
  return schedule + "\r\n" + message1 + "\r\n" + message2 + "\r\n" + message3 + "\r\n" + path +
         "\r\n";
}

const std::string kTwoSets = Record("D 1,0", "alpha", "", "", "C:\\A.BAT") +
                             Record("I 01-02-1999,5", "beta", "", "", "C:\\B.BAT");

// One step of input, given the way a person at the terminal gives it; the same step as
// a line of a headless script.
struct Step {
  enum Kind { kKey, kType, kClick } kind;
  std::string text;  // key: the script's name (TAB, ENTER, SPACE, ...) or one character
  int column = 0;    // click: the cell, from 1
  int row = 0;
};

Step Key(const std::string& name) {
  return {Step::kKey, name};
}
Step Type(const std::string& text) {
  return {Step::kType, text};
}
Step Click(int row, int column) {
  return {Step::kClick, "", column, row};
}

std::string ScriptLine(const Step& step) {
  switch (step.kind) {
    case Step::kKey:
      return "key " + step.text;
    case Step::kType:
      return "type " + step.text;
    case Step::kClick:
      // The centre of the cell: where a terminal's click on that cell lands.
      return "click " + std::to_string(8 * (step.column - 1) + 4) + " " +
             std::to_string(14 * (step.row - 1) + 7);
  }
  return {};
}

// The form's cell (1, 1) is the pane's cell (top + 1, left + 1).
void Send(const TmuxSession& pane, const Step& step, int top = 0, int left = 0) {
  switch (step.kind) {
    case Step::kKey: {
      const std::pair<const char*, const char*> names[] = {
          {"TAB", "Tab"},          {"ENTER", "Enter"}, {"SPACE", "Space"},
          {"BACKSPACE", "BSpace"}, {"ESC", "Escape"},  {"UP", "Up"},
          {"DOWN", "Down"},        {"HOME", "Home"},   {"END", "End"},
      };
      for (const auto& [script, tmux] : names) {
        if (step.text == script) return pane.Keys({tmux});
      }
      return pane.Type(step.text);
    }
    case Step::kType:
      return pane.Type(step.text);
    case Step::kClick:
      return pane.Click(step.column + left, step.row + top);
  }
}

// The terminal shows a headless screen when every character the grid holds is in the
// same cell, and the cells it holds blank show a blank or the edge of a box.
// Of the headless rows, the first `rows` are compared, against the pane from (top, left).
std::string Mismatch(const Rows& headless, const Rows& terminal, int top = 0, int left = 0,
                     int rows = 25) {
  const std::size_t compared = std::min(headless.size(), static_cast<std::size_t>(rows));
  if (terminal.size() < compared + static_cast<std::size_t>(top)) {
    return "the terminal shows fewer rows";
  }
  for (std::size_t r = 0; r < compared; ++r) {
    const std::u32string& shownRow = terminal[r + static_cast<std::size_t>(top)];
    for (std::size_t c = 0; c < headless[r].size(); ++c) {
      const char32_t wanted = headless[r][c];
      const std::size_t at = c + static_cast<std::size_t>(left);
      const char32_t shown = at < shownRow.size() ? shownRow[at] : U' ';
      const bool ok = wanted == U' ' ? std::u32string(U" \u2581\u2594\u258F\u2595").find(shown) !=
                                           std::u32string::npos
                                     : shown == wanted;
      if (!ok) {
        return "row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) + ": wanted '" +
               ToUtf8(std::u32string(1, wanted)) + "', shown '" + ToUtf8(std::u32string(1, shown)) +
               "'\nwanted: " + ToUtf8(headless[r]) + "\nshown:  " + ToUtf8(shownRow);
      }
    }
  }
  return {};
}

Rows RowsOf(const std::string& utf8) {
  Rows rows;
  std::istringstream in(utf8);
  for (std::string line; std::getline(in, line);) rows.push_back(FromUtf8(line));
  return rows;
}

class TerminalSession : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    std::filesystem::create_directories(dir_.File("run"));
    std::filesystem::copy_file(PLX_BINARY, dir_.File("plx_cfg"));
  }

  // plx_cfg in a pane of its own; the shell around it records the terminal's modes before
  // and after, and the exit status, then stays so that the screen can be read.
  TmuxSession& Start(const std::string& arguments, int columns = 80, int rows = 25,
                     const std::string& shellSetUp = "") {
    const std::string command =
        "cd '" + dir_.path() + "' && ulimit -c 0; trap : INT QUIT; " + shellSetUp +
        " stty -g > run/stty.before; ./plx_cfg " + arguments +
        "; s=$?; stty -g > run/stty.after; echo $s > run/status.new; mv run/status.new "
        "run/status; [ -n \"$NO_WAIT\" ] || exec sleep 100000";
    pane_ = std::make_unique<TmuxSession>(dir_.path(), columns, rows, command);
    return *pane_;
  }

  void WriteConfig(const std::string& bytes) { WriteFileBytes(dir_.File("plx.cfg"), bytes); }
  std::string Config() const { return ReadFileBytes(dir_.File("plx.cfg")); }

  bool WaitForForm() const { return pane_->WaitForText("Parameter Set:"); }

  // The exit status once the program has ended, or -1.
  int Status() const {
    if (!pane_->WaitForFile(dir_.File("run/status"))) return -1;
    return std::stoi(ReadFileBytes(dir_.File("run/status")));
  }

  // The terminal as the shell left it for the program.
  void ExpectTerminalRestored() const {
    EXPECT_EQ(pane_->Format("#{alternate_on}"), "0") << "still on the alternate screen";
    EXPECT_EQ(pane_->Format("#{mouse_any_flag}#{mouse_button_flag}#{mouse_standard_flag}"), "000")
        << "mouse reporting still on";
    EXPECT_EQ(pane_->Format("#{mouse_sgr_flag}"), "0");
    EXPECT_EQ(pane_->Format("#{cursor_flag}"), "1") << "cursor hidden";
    EXPECT_EQ(pane_->Format("#{keypad_cursor_flag}#{keypad_flag}"), "00");
    EXPECT_EQ(ReadFileBytes(dir_.File("run/stty.after")),
              ReadFileBytes(dir_.File("run/stty.before")))
        << "terminal modes not put back";
    EXPECT_EQ(pane_->ScreenText().find("Parameter Set:"), std::string::npos)
        << "the form is still on the screen:\n"
        << pane_->ScreenText();
  }

  // The same steps in the headless display, with the screen after each one.
  struct Headless {
    std::vector<Rows> screens;  // after the start, then after each step
    std::string config;         // plx.cfg at the end
    int status = -1;
    std::string err;
  };
  Headless RunHeadless(const std::vector<Step>& steps, const std::string& config,
                       const std::vector<std::string>& arguments) {
    TempDir dir;
    RunOptions options;
    options.config = config;
    options.arguments = arguments;
    options.script = "snapshot s0\n";
    for (std::size_t i = 0; i < steps.size(); ++i) {
      options.script += ScriptLine(steps[i]) + "\nsnapshot s" + std::to_string(i + 1) + "\n";
    }
    const RunResult result = RunPlxCfg(dir, options);
    Headless headless;
    headless.status = result.status;
    headless.err = result.err;
    headless.config = ReadFileBytes(dir.File("plx.cfg"));
    for (std::size_t i = 0; i <= steps.size(); ++i) {
      const std::string path = dir.File("s" + std::to_string(i) + ".txt");
      if (!std::filesystem::exists(path)) break;
      headless.screens.push_back(RowsOf(ReadFileBytes(path)));
    }
    return headless;
  }

  // Gives each step to the terminal once it shows what the headless display showed
  // before it; true when every screen was reached. The form sits at (top, left) of the
  // pane and shows `rows` of its rows.
  void ExpectSameScreens(const Headless& headless, const std::vector<Step>& steps, int top = 0,
                         int left = 0, int rows = 25) {
    for (std::size_t i = 0; i < headless.screens.size(); ++i) {
      std::string mismatch;
      const bool reached = pane_->WaitFor([&](const Rows& shown) {
        mismatch = Mismatch(headless.screens[i], shown, top, left, rows);
        return mismatch.empty();
      });
      ASSERT_TRUE(reached) << "after step " << i << " (" << (i ? ScriptLine(steps[i - 1]) : "start")
                           << "): " << mismatch;
      if (i < steps.size()) Send(*pane_, steps[i], top, left);
    }
  }

  TempDir dir_;
  std::unique_ptr<TmuxSession> pane_;
};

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
    [](const auto& info) { return std::string(info.param.name); });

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
                         [](const auto& info) { return std::string(info.param.name); });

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

class SameAsHeadless : public TerminalSession, public ::testing::WithParamInterface<SameScript> {};

TEST_P(SameAsHeadless, EveryWrittenCellShowsInTheTerminal) {
  const SameScript& script = GetParam();
  const std::string config =
      kTwoSets +
      Record("D 127,7", "\x1b[2J\x01\x7f\xfb\xb3 all of code page 437: \x80\xe9\xff", "", "", "");
  const Headless headless = RunHeadless(script.steps, config, script.arguments);
  ASSERT_EQ(headless.screens.size(), script.steps.size() + (script.saves ? 0 : 1))
      << "the headless run stopped early: " << headless.err;
  WriteConfig(config);
  std::string arguments;
  for (const std::string& argument : script.arguments) arguments += " " + argument;
  Start(arguments, script.columns, script.rows);
  // Centred, and on 24 rows without row 25 (see PlacementFor).
  const int formRows = std::min(script.rows, 25);
  const int height = formRows + (script.rows > 25 ? 1 : 0);
  const int top = (script.rows - height) / 2;
  const int left = (script.columns - 80) / 2;
  ExpectSameScreens(headless, script.steps, top, left, formRows);
  if (script.saves) {
    ASSERT_EQ(Status(), headless.status) << pane_->ScreenText();
    EXPECT_EQ(Config(), headless.config);
    EXPECT_NE(Config(), config) << "the session changed nothing";
  }
}

const std::vector<Step> kMouseSteps = {
    Click(10, 72), Click(10, 72), Click(4, 29),      Click(17, 40), Type("clicked"),
    Key("TAB"),    Click(24, 5),  Type("C:\\P.BAT"), Key("ENTER"),  Click(12, 72),
    Click(11, 24), Type("07"),    Click(9, 5),       Click(2, 5),   Click(14, 72)};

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
    [](const auto& info) { return std::string(info.param.name); });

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

// --- input as a person gives it ---

const std::string kThreeLines = Record("D 1,0", "alpha", "second", "third", "C:\\A.BAT");

// Row `row` (from 1) begins with `text` and holds nothing else.
bool RowIs(const Rows& rows, int row, const std::u32string& text) {
  const std::u32string& shown = rows[static_cast<std::size_t>(row - 1)];
  return shown.substr(0, text.size()) == text &&
         shown.find_first_not_of(U' ', text.size()) == std::u32string::npos;
}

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
