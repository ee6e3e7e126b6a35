// What Save can be trusted with: for any table the editors can make, the saved file loads
// back into that table (less what the file does not keep: sets without a schedule, the other
// schedule's fields, blanks around texts), and saving what was loaded gives the same bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "configuration_file/files.h"
#include "fuzz/kept_by_save.h"
#include "platform/console/console_codes.h"
#include "platform/console/failure.h"
#include "store/configuration.h"
#include "store/program_values.h"
#include "support/files_and_scripts.h"
#include "support/test_console.h"

namespace plx::test {
namespace {

const std::string kToday = "12-22-2026";

// The characters the line editor takes into a text: every key but NUL (an extended key),
// BACKSPACE, TAB, ENTER and the line feed, which the file could not hold inside a line.
bool Typeable(int c) {
  return c != 0 && c != kBackspaceKey && c != kTabKey && c != kEnterKey && c != kLineFeed;
}

// Random tables whose every value is one the toggles and editors hand back, zeros included.
class TableMaker {
 public:
  explicit TableMaker(unsigned seed) : random_(seed) {}

  std::vector<ParameterSet> Table() {
    const int count = OneIn(8) ? 0 : OneIn(8) ? kMaximumSets : Between(1, kMaximumSets);
    std::vector<ParameterSet> sets;
    for (int i = 0; i < count; ++i) sets.push_back(Set());
    return sets;
  }

 private:
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool OneIn(int n) { return Between(1, n) == 1; }
  int ZeroOr(int low, int high) { return OneIn(4) ? 0 : Between(low, high); }

  std::string Text() {
    std::string text;
    for (int length = Between(0, kTextLength); length > 0; --length) {
      if (OneIn(6)) {
        text += ' ';
      } else if (OneIn(6)) {
        int c = 0;
        while (!Typeable(c)) c = Between(1, 255);
        text += static_cast<char>(c);
      } else {
        text += static_cast<char>(Between('!', '~'));
      }
    }
    return text;
  }

  void MaybeEdit(Text80& field) {
    if (!OneIn(4)) StoreText(field, Text());  // else never edited: 80 NULs
  }

  ParameterSet Set() {
    ParameterSet set = ZeroedParameterSet();
    // A schedule switched off keeps its fields, so every field may hold a value whatever
    // the schedule; at most one schedule is on (the check-box rule).
    const int schedule = Between(0, 4);
    set.daySchedule = schedule == 1 || schedule == 2 ? 1 : 0;
    set.intervalSchedule = schedule >= 3 ? 1 : 0;
    for (int day = 1; day <= 7; ++day) set.dayOn[day] = Between(0, 1);
    set.lastDayRun = ZeroOr(1, 7);
    set.intervalDays = ZeroOr(1, 999);
    set.lastRunMonth = ZeroOr(1, 12);
    set.lastRunDay = ZeroOr(1, 31);
    set.lastRunYear = ZeroOr(1994, 9999);
    for (int i = 1; i <= 3; ++i) MaybeEdit(set.message[i]);
    MaybeEdit(set.path);
    return set;
  }

  std::mt19937 random_;
};

class RoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    before_ = here;
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(chdir(before_.c_str()), 0); }

  // Program start with the date fixed; Save is then run from the form's screen.
  void Fresh(bool graphics) {
    ResetForTest(graphics);
    Input().date = kToday;
    savedDirectory = dir_.path();
  }

  std::string SaveNow() {
    try {
      SaveConfiguration();
      ADD_FAILURE() << "Save came back";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, kExitSaved);
    }
    return ReadFileBytes(dir_.File("plx.cfg"));
  }

  std::string SaveTable(const std::vector<ParameterSet>& sets) {
    Fresh(true);
    ResetTable(static_cast<int>(sets.size()));
    for (std::size_t i = 0; i < sets.size(); ++i) {
      parameterSetTable[static_cast<int>(i) + 1] = sets[i];
    }
    return SaveNow();
  }

  // A start on the saved file: the table as LoadConfiguration leaves it.
  std::vector<ParameterSet> Load() {
    Fresh(false);
    LoadConfiguration();
    return {parameterSetTable.entries.begin() + 1, parameterSetTable.entries.end()};
  }

  TempDir dir_;

 private:
  std::string before_;
};

TEST_F(RoundTrip, SavedTablesLoadBackAndSaveToTheSameBytes) {
  for (unsigned seed = 1; seed <= 200; ++seed) {
    const std::vector<ParameterSet> table = TableMaker(seed).Table();
    const std::string first = SaveTable(table);
    const std::vector<ParameterSet> loaded = Load();
    EXPECT_EQ(model::Described(loaded), model::Described(model::TableAfterSave(table, kToday)))
        << "seed " << seed;
    EXPECT_EQ(SaveNow(), first) << "seed " << seed;
    if (HasFailure()) break;
  }
}

TEST_F(RoundTrip, ListedBackThroughApplyWritesNothing) {
  // Texts of every character the line editor takes, through JSON and the code page and back.
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    SaveTable(TableMaker(seed).Table());
    ExpectListedBackUnchanged(dir_.path(), {});
    if (HasFailure()) break;
  }
}

TEST_F(RoundTrip, RealProgramSavesWhatItLoadedByteForByte) {
  // A few of the same tables through the real program, in both loops.
  for (unsigned seed = 1; seed <= 4; ++seed) {
    const std::string first = SaveTable(TableMaker(seed).Table());
    TempDir program;
    RunOptions options;
    options.config = first;
    options.date = kToday;
    const bool keyboard = seed % 2 == 1;
    options.arguments = keyboard ? std::vector<std::string>{"/M"} : std::vector<std::string>{};
    options.script = Script({keyboard ? "key s" : "click 575 104"});
    const RunResult run = RunPlxCfg(program, options);
    EXPECT_EQ(run.status, 0) << "seed " << seed << ": " << run.err;
    EXPECT_EQ(ReadFileBytes(program.File("plx.cfg")), first) << "seed " << seed;
  }
}

}  // namespace
}  // namespace plx::test
