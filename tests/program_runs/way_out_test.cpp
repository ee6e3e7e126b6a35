// The way out through the real program, headless: the line that stays after the form (a
// Save, Ctrl-C), Ctrl-C asking only when edits would be lost and only within 3 seconds of
// the question, F1's keys over row 25, and the arguments the program takes.
#include <gtest/gtest.h>

#include <string>

#include "support/files_and_scripts.h"

namespace plx::test {
namespace {

const std::string kConfig = Record("D 246,4", "Weekly backup", "C:\\BACKUP.BAT") +
                            Record("I 03-15-1994,7", "Scan", "C:\\S");
const std::string kUnsaved = "Unsaved changes: Ctrl-C again quits without saving, Save keeps them";

RunResult Edit(const TempDir& dir, const std::string& script, bool keyboard = true) {
  RunOptions options;
  options.config = kConfig;
  options.script = script;
  if (keyboard) options.arguments = {"/M"};
  return RunPlxCfg(dir, options);
}

TEST(LastLine, AfterSaveItCountsTheSetsWritten) {
  TempDir dir;
  // Clear drops set 1: one set is left to write.
  const RunResult run = Edit(dir, Script({"key c", "key s"}));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, SavedLine(1, dir.File("plx.cfg")));
  TempDir both;
  const RunResult saved = Edit(both, Script({"key s"}));
  EXPECT_EQ(saved.err, SavedLine(2, both.File("plx.cfg")));
}

// Nothing changed (Next and Back): the first Ctrl-C quits, with the line; in the walk and
// in the mouse loop.
TEST(LastLine, CtrlCWithNothingChangedQuitsAtOnce) {
  for (const bool keyboard : {true, false}) {
    TempDir dir;
    const RunResult run = Edit(dir,
                               keyboard ? Script({"key n", "key b", "key CTRL-C"})
                                        : Script({"click 575 132", "click 575 160", "key CTRL-C"}),
                               keyboard);
    EXPECT_EQ(run.status, 130) << run.err;
    EXPECT_EQ(run.err, QuitLine(dir.File("plx.cfg")));
    EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), kConfig);
    EXPECT_FALSE(Has(run.trace, kUnsaved));
  }
}

// The cases of the question: each script ends in a Ctrl-C; asked (the run goes on to the
// script's end, status 3) or not (130).
TEST(CtrlC, AsksOnlyWhenEditsWouldBeLostAndQuitsOnTheSecondWithinThreeSeconds) {
  const struct {
    const char* what;
    std::vector<std::string> steps;
    int status;
  } cases[] = {
      {"a box switched and stored (TAB)", {"key SPACE", "key TAB", "key CTRL-C"}, 3},
      {"a box switched, not yet stored", {"key SPACE", "key CTRL-C"}, 3},
      {"switched and back again, stored as it was",
       {"key SPACE", "key SPACE", "key TAB", "key CTRL-C"},
       130},
      {"a second Ctrl-C at once", {"key SPACE", "key TAB", "key CTRL-C", "key CTRL-C"}, 130},
      {"a second after 2.9 s",
       {"key SPACE", "key TAB", "key CTRL-C", "wait 2.9", "key CTRL-C"},
       130},
      {"a second after 3.1 s asks again",
       {"key SPACE", "key TAB", "key CTRL-C", "wait 3.1", "key CTRL-C"},
       3},
      {"Next over the last set: an empty set, which Save leaves out",
       {"key n", "key n", "key CTRL-C"},
       130},
      {"Clear", {"key c", "key CTRL-C"}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const RunResult run = Edit(dir, Script(c.steps));
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), kConfig);
    if (c.status == 130) {
      EXPECT_EQ(run.err, QuitLine(dir.File("plx.cfg")));
    }
  }
}

// The question over row 25 in white on red, in the trace and on the screen, for 3 seconds.
TEST(CtrlC, TheQuestionStandsOverRow25ForThreeSeconds) {
  TempDir dir;
  const RunResult run = Edit(dir, Script({"key SPACE", "key TAB", "key CTRL-C", "snapshot asked",
                                          "wait 3.1", "key TAB", "snapshot after"}));
  EXPECT_EQ(run.status, 3);
  const std::string asked = ReadFileBytes(dir.File("asked.txt"));
  EXPECT_EQ(ScreenRow(asked, 25), kUnsaved + std::string(80 - kUnsaved.size(), ' '));
  EXPECT_TRUE(Has(run.trace, "notice \"" + kUnsaved + "\"\nnotice \"\"\n")) << run.trace;
  EXPECT_EQ(ScreenRow(ReadFileBytes(dir.File("after.txt")), 25), ScreenRow(run.screen, 25));
  EXPECT_NE(ScreenRow(ReadFileBytes(dir.File("after.txt")), 25), ScreenRow(asked, 25));
}

// F1 on a check box shows the walk's keys; the next key takes them away; in a field F1 is
// the editor's (an extended key) and shows nothing.
TEST(Hints, F1OnACheckBoxShowsTheWalksKeys) {
  TempDir dir;
  const RunResult run = Edit(dir, Script({"snapshot before", "key F1", "snapshot hint", "key TAB",
                                          "snapshot after", "key CTRL-C"}));
  EXPECT_EQ(run.status, 130) << run.err;
  const std::string keys =
      "TAB next field \xC2\xB7 SPACE switches \xC2\xB7 S N B C: Save Next Back Clear \xC2\xB7 "
      "Ctrl-C quits";
  EXPECT_EQ(ScreenRow(ReadFileBytes(dir.File("hint.txt")), 25).find(keys), 0u);
  EXPECT_EQ(ScreenRow(ReadFileBytes(dir.File("after.txt")), 25),
            ScreenRow(ReadFileBytes(dir.File("before.txt")), 25));
  // The last day run, a field: F1 there shows no hint.
  TempDir field;
  const std::string walkToLastDay =
      "key TAB\nkey TAB\nkey TAB\nkey TAB\nkey TAB\nkey TAB\nkey TAB\nkey TAB\n";
  const RunResult inField =
      Edit(field, walkToLastDay + Script({"key F1", "snapshot f", "key CTRL-C"}));
  EXPECT_FALSE(Has(inField.trace, "notice \"TAB next field")) << inField.trace;
}

TEST(Arguments, DashHIsHelpAndOtherArgumentsAreRefused) {
  TempDir dir;
  const RunResult help = RunCommand(dir.path(), PLX_BINARY, {"-h"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: plx_cfg", 0), 0u);
  EXPECT_TRUE(Has(help.out, "Keys:"));
  EXPECT_EQ(help.out, RunCommand(dir.path(), PLX_BINARY, {"--help"}).out);
  for (const std::string argument : {"help", "other.cfg"}) {
    const RunResult run = RunCommand(dir.path(), PLX_BINARY, {argument});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("plx_cfg: unknown argument '" + argument + "'", 0), 0u) << run.err;
    EXPECT_EQ(Has(run.err, "use --dir=DIR"), argument == "other.cfg") << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace plx::test
