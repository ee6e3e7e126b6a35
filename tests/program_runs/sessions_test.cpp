// Whole sessions through the real program in the headless display: a configuration made
// from nothing by keyboard and by mouse, checked byte for byte, and a held mouse button.
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace plx::test {
namespace {

std::string Script(std::initializer_list<const char*> steps) {
  std::string text;
  for (const char* step : steps) text += std::string(step) + "\n";
  return text;
}

const std::string kNever(80, '\0');  // a line never edited in a new set

std::string Record(const std::string& schedule, const std::string& message1,
                   const std::string& message2, const std::string& message3,
                   const std::string& path) {
  return schedule + "\r\n" + message1 + "\r\n" + message2 + "\r\n" + message3 + "\r\n" + path +
         "\r\n";
}

// Both sessions build the same two sets: a day-of-week set (Sunday and Wednesday, last
// run on a Monday) and an interval set (every 7 days, last run 15 March 1994).
const std::string kTwoSets =
    Record("D 14,2", "Back up the disk", kNever, kNever, "C:\\BACKUP\\RUN.BAT") +
    Record("I 03-15-1994,7", "Weekly report", "indented second line", kNever, "D:\\REPORT.EXE");

RunResult RunFromNothing(const std::string& script, std::initializer_list<std::string> args,
                         TempDir& dir) {
  RunOptions options;
  options.script = script;
  options.withConfig = false;
  options.arguments = args;
  return RunPlxCfg(dir, options);
}

TEST(KeyboardSession, CreatesBothKindsOfSetFromNothingAndSavesThem) {
  const std::string script = Script({
      "# set 1 at the top: the day-of-week schedule on",
      "key SPACE",
      "key TAB",
      "# Sunday on, Monday and Tuesday passed, Wednesday on, Thursday to Saturday passed",
      "key SPACE",
      "key TAB",
      "key TAB",
      "key TAB",
      "key SPACE",
      "key TAB",
      "key TAB",
      "key TAB",
      "key TAB",
      "type mon",
      "type Back up the disk",
      "key TAB",
      "key TAB",
      "key ENTER",
      "type C:\\BACKUP\\RUN.BAT",
      "key TAB",
      "# back at the top of set 1: on to a new set",
      "key n",
      "# set 2: past the day-of-week box to the interval box",
      "key TAB",
      "key SPACE",
      "key TAB",
      "type 03",
      "type 15",
      "type 1994",
      "type 7",
      "key ENTER",
      "type Weekly report",
      "key TAB",
      "type   indented second line  ",
      "key TAB",
      "key TAB",
      "type D:\\REPORT.EXE",
      "key TAB",
      "key S",
  });
  TempDir dir;
  const RunResult result = RunFromNothing(script, {"/M"}, dir);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), kTwoSets);
}

TEST(MouseSession, CreatesBothKindsOfSetFromNothingAndSavesThem) {
  const std::string script = Script({
      "# set 1: day-of-week schedule, Sunday, Wednesday, last run Monday",
      "click 30 20",
      "click 60 48",
      "click 300 48",
      "click 170 75",
      "type mon",
      "click 300 230",
      "type Back up the disk",
      "key TAB",
      "click 10 330",
      "type C:\\BACKUP\\RUN.BAT",
      "key ENTER",
      "click 570 130",
      "# set 2: interval schedule",
      "click 30 118",
      "click 180 145",
      "type 03",
      "click 220 145",
      "type 15",
      "click 270 145",
      "type 1994",
      "click 140 175",
      "type 7",
      "key ENTER",
      "click 300 230",
      "type Weekly report",
      "key TAB",
      "click 600 258",
      "type   indented second line  ",
      "key TAB",
      "click 300 330",
      "type D:\\REPORT.EXE",
      "key TAB",
      "click 570 104",
  });
  TempDir dir;
  const RunResult result = RunFromNothing(script, {}, dir);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), kTwoSets);
}

// Space then a hotkey on the same box: the saved set has the box as the screen showed it.
TEST(KeyboardSession, HotkeyRightAfterASpaceSavesTheBoxAsShown) {
  TempDir dir;
  const RunResult result = RunFromNothing(Script({"key SPACE", "key s"}), {"/M"}, dir);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), Record("D ,0", kNever, kNever, kNever, kNever));
}

std::vector<std::string> Rows(const std::string& screen) {
  std::vector<std::string> rows;
  std::istringstream in(screen);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

// After Next, Back and Clear the walk starts again at the top of the set now current, and
// the buttons drawn when the walk began are still there.
TEST(KeyboardSession, CommandsResumeAtTheTopOfTheNewSet) {
  const std::string config = Record("D 1,0", "alpha", "", "", "") +
                             Record("I 01-02-1999,5", "beta", "", "", "") +
                             Record("D 7,3", "gamma", "", "", "");
  const struct {
    const char* name;
    std::string script;
    const char* setNumber;
    const char* message;
    const char* focus;  // columns 4 to 6 of row 2
  } cases[] = {
      {"Next", Script({"key n"}), "2", "beta", "> <"},
      {"NextThenBack", Script({"key n", "key b"}), "1", "alpha", ">\u221a<"},
      {"Clear", Script({"key c"}), "1", "beta", "> <"},
      {"NextFromTheMiddleOfTheWalk", Script({"key TAB", "key TAB", "key n"}), "2", "beta", "> <"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    RunOptions options;
    options.script = c.script;
    options.config = config;
    options.arguments = {"/M"};
    const RunResult result = RunPlxCfg(dir, options);
    EXPECT_EQ(result.status, 3) << "ends waiting for a key: " << result.err;
    const std::vector<std::string> rows = Rows(result.screen);
    ASSERT_EQ(rows.size(), 25u);
    // Column 75, counted past the label, since a check mark before it takes three bytes.
    const std::size_t label = rows[1].find("Parameter Set:");
    ASSERT_NE(label, std::string::npos) << rows[1];
    EXPECT_EQ(rows[1].substr(label + 15, 3), std::string(c.setNumber) + "  ") << rows[1];
    EXPECT_EQ(rows[1].substr(3, std::string(c.focus).size()), c.focus) << rows[1];
    EXPECT_EQ(rows[16].substr(0, std::string(c.message).size()), c.message);
    const struct {
      int row;
      const char* caption;
    } buttons[] = {{8, "Save"}, {10, "Next"}, {12, "Back"}, {14, "Clear"}};
    for (const auto& button : buttons)
      EXPECT_NE(rows[static_cast<std::size_t>(button.row - 1)].find(button.caption),
                std::string::npos)
          << button.caption;
  }
}

int WritesAt(const std::string& trace, int row, int column) {
  const std::string prefix =
      "text graphics " + std::to_string(row) + " " + std::to_string(column) + " \"";
  int count = 0;
  for (std::size_t at = trace.find(prefix); at != std::string::npos;
       at = trace.find(prefix, at + 1)) {
    if (at == 0 || trace[at - 1] == '\n') ++count;
  }
  return count;
}

// The toggle waits 0.3 seconds and the loop acts on every poll that finds the button down,
// so a held button toggles once at the press and once more per started 0.3 seconds.
TEST(MouseSession, HeldButtonOnACheckBoxTogglesAgainAfterEachWait) {
  const struct {
    const char* wait;  // how long the button stays down after the press
    int toggles;
    const char* schedule;
  } cases[] = {
      {nullptr, 1, "D 1,0"},    {"wait 0.15", 2, "D ,0"},  {"wait 0.45", 3, "D 1,0"},
      {"wait 0.75", 4, "D ,0"}, {"wait 1.05", 5, "D 1,0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wait != nullptr ? c.wait : "no wait");
    std::string script = Script({"click 30 20", "press 70 50"});
    if (c.wait != nullptr) script += std::string(c.wait) + "\n";
    script += Script({"release", "click 570 104"});
    TempDir dir;
    const RunResult result = RunFromNothing(script, {}, dir);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(WritesAt(result.trace, 4, 9), c.toggles);
    EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")),
              Record(c.schedule, kNever, kNever, kNever, kNever));
  }
}

}  // namespace
}  // namespace plx::test
