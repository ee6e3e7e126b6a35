// --dir through the real program: the editor loads and saves the plx.cfg of the directory
// named, not the one beside the program, and refuses a directory that is not there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/files_and_scripts.h"

namespace plx::test {
namespace {

TEST(Dir, TheEditorSavesThePlxCfgOfTheDirectoryNamed) {
  // Relative to the directory current at start (the harness starts the program in dir), or
  // absolute, with or without a trailing separator.
  for (const bool absolute : {false, true}) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("scheduler"));
    WriteFileBytes(dir.File("scheduler/plx.cfg"), Records(3));
    RunOptions options;
    options.config = Records(1);  // beside the program: must stay as it is
    options.arguments = {"/M", absolute ? "--dir=" + dir.File("scheduler/") : "--dir=scheduler"};
    options.script = Script({"key c", "key s"});  // Clear set 1, then Save
    const RunResult run = RunPlxCfg(dir, options);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(dir.File("scheduler/plx.cfg")), Records(3).substr(Records(1).size()))
        << absolute;
    EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), Records(1));
    EXPECT_TRUE(Has(run.trace, "file open-write plx.cfg")) << run.trace;
  }
}

TEST(Dir, AMissingDirectoryOrAFileIsAUsageError) {
  struct Case {
    std::string argument;
    std::string err;
  };
  const Case cases[] = {
      {"--dir=missing", "plx_cfg: --dir: missing: No such file or directory (see --help)\n"},
      {"--dir=plx.cfg", "plx_cfg: --dir: plx.cfg is not a directory (see --help)\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    RunOptions options;
    options.config = Records(1);
    options.arguments = {"/M", c.argument};
    options.script = Script({"key s"});
    const RunResult run = RunPlxCfg(dir, options);
    EXPECT_EQ(run.status, 2) << c.argument;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.trace, "") << "refused before anything was shown or opened";
    EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), Records(1));
  }
}

}  // namespace
}  // namespace plx::test
