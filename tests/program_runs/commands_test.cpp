// Next, Back and Clear through the real program: what Save writes afterwards, and what the
// form shows on the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_runs/three_sets.h"
#include "support/files_and_scripts.h"

namespace plx::test {
namespace {

// The count constructor is needed here, since a string built from a literal would end at its first
// NUL. Text lines never edited in a new set are saved as these 80 NULs.
const std::string kNul80(80, '\0');

struct CommandCase {
  const char* what;
  std::string config;
  std::vector<std::string> keys;  // on the day-of-week schedule box, where the hotkeys work
  std::string saved;
};

TEST(Commands, NextBackAndClearChangeWhatSaveWrites) {
  // Clear leaves the position where it is, so the following set slides into it. In "Clear twice in
  // the middle", n goes to B, the first c puts C in place 2 and the second deletes C, leaving A.
  // In "Next then Clear of an added set", c on the empty set 3 stays at 3, so b lands on B and the
  // last c deletes that.
  const CommandCase cases[] = {
      {"Clear in the middle", A() + B() + C(), {"n", "c"}, A() + C()},
      {"Clear the last", A() + B() + C(), {"n", "n", "c"}, A() + B()},
      {"Clear the first", A() + B() + C(), {"c"}, B() + C()},
      {"Clear the only set", A(), {"c"}, ""},
      {"Clear twice in the middle", A() + B() + C(), {"n", "c", "c"}, A()},
      {"Back on set 1 stays", A() + B(), {"b", "b", "c"}, B()},
      {"Back after Next", A() + B() + C(), {"n", "n", "b", "c"}, A() + C()},
      {"Next past the end adds empty sets, dropped on Save", A(), {"n", "n", "b", "b", "c"}, ""},
      {"Next then Clear of an added set", A() + B(), {"n", "n", "c", "b", "c"}, A()},
      {"Clear set 100", Records(100), Join(Repeat("n", 99), {"c"}), Records(99)},
      {"Next on set 100 stays", Records(100), Join(Repeat("n", 120), {"c"}), Records(99)},
  };
  for (const CommandCase& c : cases) {
    // A fresh directory for each case, so the bytes compared below can't come from an earlier run.
    TempDir dir;
    RunOptions options;
    options.arguments = {"/M"};
    options.config = c.config;
    std::vector<std::string> steps;
    for (const std::string& key : c.keys) steps.push_back("key " + key);
    // Save ends the session with status 0; the edits reach plx.cfg only through it.
    steps.push_back("key s");
    options.script = Script(steps);
    const RunResult run = RunPlxCfg(dir, options);
    // A failed ASSERT leaves the whole test function, so the cases after it don't run.
    ASSERT_EQ(run.status, 0) << c.what << ": " << run.err;
    EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), c.saved) << c.what;
  }
}

TEST(Commands, SetAddedByNextIsEmptyAndSavedWithItsNulTexts) {
  TempDir dir;
  RunOptions options;
  options.arguments = {"/M"};
  options.config = A();
  // Next, then switch the day-of-week schedule on and TAB on to Sunday's box, then Save.
  options.script =
      Script({"key n", "snapshot " + dir.File("added"), "key SPACE", "key TAB", "key s"});
  const RunResult run = RunPlxCfg(dir, options);
  ASSERT_EQ(run.status, 0) << run.err;
  // Switching the schedule on is what keeps the added set from being dropped as empty: "D ,0" has
  // no days chosen.
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")),
            A() + CrLf({"D ,0", kNul80, kNul80, kNul80, kNul80}));
  const std::string form = ReadFileBytes(dir.File("added.txt"));
  EXPECT_EQ(Columns(ScreenRow(form, 2), 75, 3), "2  ") << form;
  // The snapshot comes before any edit, so text of set A here would have been carried over by
  // Next.
  EXPECT_EQ(ScreenRow(form, 17).find("Set A"), std::string::npos) << form;
  EXPECT_EQ(ScreenRow(form, 24).find("A.BAT"), std::string::npos) << form;
}

TEST(Commands, FormShowsTheSetThatClearLeavesInPlace) {
  TempDir dir;
  RunOptions options;
  options.arguments = {"/M"};
  options.config = A() + B() + C();
  options.script = Script({"key n", "key c", "snapshot " + dir.File("cleared"), "key n",
                           "snapshot " + dir.File("last"), "key s"});
  const RunResult run = RunPlxCfg(dir, options);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string cleared = ReadFileBytes(dir.File("cleared.txt"));
  EXPECT_EQ(Columns(ScreenRow(cleared, 2), 75, 3), "2  ") << cleared;
  EXPECT_EQ(Columns(ScreenRow(cleared, 24), 1, 8), "C:\\C.BAT") << cleared;
  const std::string last = ReadFileBytes(dir.File("last.txt"));
  EXPECT_EQ(Columns(ScreenRow(last, 2), 75, 3), "3  ") << "Next past the end adds set 3";
  EXPECT_EQ(ScreenRow(last, 24), std::string(80, ' ')) << "and shows it empty";
  // The empty set 3 reached by the second Next is left out of the file.
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), A() + C());
}

}  // namespace
}  // namespace plx::test
