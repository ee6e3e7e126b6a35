// Start-up through the real program: the mouse choice, its messages, and the two loops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files_and_scripts.h"

namespace plx::test {
namespace {

const std::string kDisabled = " Mouse functions disabled from command line.";
const std::string kAbsent = " Mouse absent or incompatible. Defaulting to keyboard operation.";
const std::string kConfig = Record("D 246,4", "Weekly backup", "C:\\BACKUP.BAT");

struct SwitchCase {
  std::vector<std::string> arguments;
  bool keyboard;
};

TEST(StartUp, AnySlashMInTheCommandLineSelectsTheKeyboardWithoutAskingTheDriver) {
  const SwitchCase cases[] = {
      {{"/M"}, true},      {{"/m"}, true},
      {{"/MOUSE"}, true},  {{"/mouse"}, true},
      {{"x/MOUSE"}, true}, {{"C:/my/files"}, true},  // a path with a slash before an m
      {{"/N/Many"}, true}, {{}, false},
  };
  for (const SwitchCase& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += a + " ";
    TempDir dir;
    RunOptions options;
    options.arguments = c.arguments;
    options.config = kConfig;
    // The keyboard walk saves on "s"; the mouse loop saves on a click on the Save button.
    options.script = Script({c.keyboard ? "key s" : "click 575 104"});
    const RunResult run = RunPlxCfg(dir, options);
    EXPECT_EQ(run.status, 0) << shown << run.err;
    EXPECT_EQ(Wrote(run.trace, "text", 1, 1, kDisabled), c.keyboard) << shown << run.trace;
    EXPECT_FALSE(Has(run.trace, kAbsent)) << shown;
    EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), kConfig) << shown;
  }
}

// An argument that is neither an option nor holds /M starts nothing: one line, status 2.
TEST(StartUp, AnyOtherArgumentIsAUsageErrorBeforeAnythingIsShown) {
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"M"}, "plx_cfg: unknown argument 'M' (see --help)\n"},
      {{"/M", "help"}, "plx_cfg: unknown argument 'help' (see --help)\n"},
      {{"other.cfg"},
       "plx_cfg: unknown argument 'other.cfg' (see --help); to edit a plx.cfg elsewhere use "
       "--dir=DIR\n"},
      {{"/N", "-m"},
       "plx_cfg: unknown argument '/N' (see --help); to edit a plx.cfg elsewhere use --dir=DIR\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    RunOptions options;
    options.arguments = c.arguments;
    options.config = kConfig;
    options.script = Script({"key s"});
    const RunResult run = RunPlxCfg(dir, options);
    EXPECT_EQ(run.status, 2) << c.arguments[0];
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.trace, "") << c.arguments[0];
    EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), kConfig);
  }
}

TEST(StartUp, WithoutADriverTheAbsenceMessageLeadsToTheKeyboard) {
  TempDir dir;
  RunOptions options;
  options.arguments = {"--no-mouse-driver"};
  options.config = kConfig;
  options.script = Script({"key n", "key s"});
  const RunResult run = RunPlxCfg(dir, options);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Wrote(run.trace, "text", 1, 1, kAbsent)) << run.trace;
  EXPECT_FALSE(Has(run.trace, kDisabled));
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), kConfig);
}

TEST(StartUp, MouseOperationWorksTheButtons) {
  TempDir dir;
  RunOptions options;
  options.config = kConfig + Record("I 03-15-1994,7", "Scan", "C:\\SCAN.EXE");
  // Next, then Clear on set 2, then Save: the buttons of the mouse loop.
  options.script = Script({"click 575 132", "click 575 188", "click 575 104"});
  const RunResult run = RunPlxCfg(dir, options);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), kConfig);
}

TEST(StartUp, ScriptUsedUpEndsWithoutSaving) {
  TempDir dir;
  RunOptions options;
  options.arguments = {"/M"};
  options.config = kConfig;
  options.script = Script({"key c"});
  const RunResult run = RunPlxCfg(dir, options);
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), kConfig);
}

TEST(StartUp, PausesAcrossMidnightEndOnTheVirtualClock) {
  // The 1-second pause after the switch message and the 3-second one after the not-found
  // message both run across midnight.
  for (const char* clock : {"--clock=86399.5", "--clock=86398.2", "--clock=86399.999"}) {
    TempDir dir;
    RunOptions options;
    options.arguments = {"/M", clock};
    options.withConfig = false;
    options.script = Script({"key s"});
    const RunResult run = RunPlxCfg(dir, options);
    EXPECT_EQ(run.status, 0) << clock << ": " << run.err;
    EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), "") << clock;
  }
}

}  // namespace
}  // namespace plx::test
