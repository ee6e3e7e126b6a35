// The real program in a real terminal (a tmux pane): the fixture every session test of
// this folder shares, and the steps of input given as a person gives them or as a headless
// script's lines.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "terminal/tmux_session.h"

namespace plx::test {

inline std::string Record(const std::string& schedule, const std::string& message1,
                          const std::string& message2, const std::string& message3,
                          const std::string& path) {
  return schedule + "\r\n" + message1 + "\r\n" + message2 + "\r\n" + message3 + "\r\n" + path +
         "\r\n";
}

inline const std::string kTwoSets = Record("D 1,0", "alpha", "", "", "C:\\A.BAT") +
                                    Record("I 01-02-1999,5", "beta", "", "", "C:\\B.BAT");

// One step of input, given the way a person at the terminal gives it; the same step as
// a line of a headless script.
struct Step {
  enum Kind { kKey, kType, kClick } kind;
  std::string text;  // key: the script's name (TAB, ENTER, SPACE, ...) or one character
  int column = 0;    // click: the cell, from 1
  int row = 0;
};

inline Step Key(const std::string& name) {
  return {Step::kKey, name};
}
inline Step Type(const std::string& text) {
  return {Step::kType, text};
}
inline Step Click(int row, int column) {
  return {Step::kClick, "", column, row};
}

inline std::string ScriptLine(const Step& step) {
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
inline void Send(const TmuxSession& pane, const Step& step, int top = 0, int left = 0) {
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
inline std::string Mismatch(const Rows& headless, const Rows& terminal, int top = 0, int left = 0,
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

inline Rows RowsOf(const std::string& utf8) {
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

inline const std::string kThreeLines = Record("D 1,0", "alpha", "second", "third", "C:\\A.BAT");

// Row `row` (from 1) begins with `text` and holds nothing else.
inline bool RowIs(const Rows& rows, int row, const std::u32string& text) {
  const std::u32string& shown = rows[static_cast<std::size_t>(row - 1)];
  return shown.substr(0, text.size()) == text &&
         shown.find_first_not_of(U' ', text.size()) == std::u32string::npos;
}

}  // namespace plx::test
