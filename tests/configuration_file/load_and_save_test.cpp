// plx.cfg through the real program: loading, the 100-set limit, Save, and the failures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "configuration_file/files.h"
#include "support/expected_texts.h"
#include "support/files_and_scripts.h"

namespace plx::test {
namespace {

// Keyboard operation, then Save on the first check box.
RunResult SaveAtOnce(const TempDir& dir, const std::string& config, std::string prefix = "") {
  RunOptions options;
  options.arguments = {"/M"};
  options.config = config;
  // One key is the whole script: the run ends with status 0 only if Save itself ends the program.
  // A script that runs out first ends it with status 3, as the failed save below shows.
  options.script = Script({"key s"});
  // The prefix is shell text that runs ahead of the program; the failed save uses it to set a
  // file-size limit.
  options.shellPrefix = std::move(prefix);
  return RunPlxCfg(dir, options);
}

TEST(ConfigurationFile, WritersFormatRoundTripsByteForByte) {
  // An empty example would round-trip without proving anything.
  ASSERT_FALSE(kExample.empty());
  for (const std::string& config : {kExample, Records(100)}) {
    TempDir dir;
    const RunResult run = SaveAtOnce(dir, config);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), config);
    EXPECT_TRUE(Wrote(run.trace, "graphics", 1, 1, "Saving configuration...")) << run.trace;
  }
}

TEST(ConfigurationFile, HandEditedFileIsSavedInTheWritersFormatAndThenStaysSo) {
  TempDir dir;
  RunResult run = SaveAtOnce(dir, kHandEdited);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), kHandEditedSaved);
  // A second save, in a directory of its own, must change nothing more: the saved form is a fixed
  // point.
  TempDir again;
  run = SaveAtOnce(again, kHandEditedSaved);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(again.File("plx.cfg")), kHandEditedSaved);
}

TEST(ConfigurationFile, MoreThanHundredSetsShowTheNoticeAndKeepTheFirstHundred) {
  struct Case {
    int records;
    // 100 is the last count without the notice and 101 the first with it.
    bool notice;
  } cases[] = {{100, false}, {101, true}, {150, true}};
  for (const Case& c : cases) {
    TempDir dir;
    const RunResult run = SaveAtOnce(dir, Records(c.records));
    ASSERT_EQ(run.status, 0) << run.err;
    // Save writes what was loaded, so the sets past the hundredth are gone from the file
    // afterwards.
    EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), Records(100)) << c.records;
    for (int i = 0; i < 6; ++i) {
      // Comparing with c.notice also checks that none of the six lines, on rows 8 to 13, appears
      // for exactly 100 sets.
      EXPECT_EQ(Wrote(run.trace, "text", 8 + i, 9, kLoadingFailureNotice[i]), c.notice)
          << c.records << ": " << i;
    }
  }
}

TEST(ConfigurationFile, RecordCutShortEndsWithSixtyTwoAndLeavesTheFileAlone) {
  const std::string config = Records(1) + CrLf({"D 1,1", "message"});
  TempDir dir;
  RunOptions options;
  options.arguments = {"/M"};
  options.config = config;
  options.script = Script({"key s"});
  const RunResult run = RunPlxCfg(dir, options);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Wrote(run.trace, "text", 1, 1, "Unrecoverable error : ")) << run.trace;
  // The text before the number is 22 characters long, so the number with its blanks starts in
  // column 23.
  EXPECT_TRUE(Wrote(run.trace, "text", 1, 23, " 62 ")) << run.trace;
  EXPECT_TRUE(Has(run.err, "62 (input past end of file)")) << run.err;
  EXPECT_TRUE(Has(run.err, "line 8 is missing")) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), config);
}

TEST(ConfigurationFile, NumberOutsideSixteenBitsEndsWithSixNamingTheLine) {
  // Two records take ten lines, which puts this one's first line at 11. 40000 is above 32767, the
  // largest signed 16-bit value.
  const std::string config = Records(2) + Record("I 01-02-1995,40000", "too long", "C:\\X");
  TempDir dir;
  const RunResult run = SaveAtOnce(dir, config);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Wrote(run.trace, "text", 1, 1, "Unrecoverable error : ")) << run.trace;
  EXPECT_TRUE(Wrote(run.trace, "text", 1, 23, " 6 ")) << run.trace;
  EXPECT_TRUE(Has(run.err, "6 (overflow)")) << run.err;
  EXPECT_TRUE(Has(run.err, "plx.cfg line 11")) << run.err;
  EXPECT_TRUE(Has(run.err, "40000")) << run.err;
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), config);
}

TEST(ConfigurationFile, MissingFileStartsEmptyAndSaveWritesAnEmptyFile) {
  TempDir dir;
  RunOptions options;
  options.arguments = {"/M"};
  // Keeps the harness from supplying a plx.cfg, which is what sets this test apart from the next
  // one with its empty file.
  options.withConfig = false;
  // The snapshot must come before the Save, which ends the run; it is read back below as
  // empty.txt.
  options.script = Script({"snapshot " + dir.File("empty"), "key s"});
  const RunResult run = RunPlxCfg(dir, options);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Wrote(run.trace, "text", 2, 1, "Configuration file not found, creating new one."))
      << run.trace;
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), "");
  // The 80 blanks on row 17 are drawn when a set is shown, so their absence tells the untouched
  // form from a shown set of empty texts.
  EXPECT_FALSE(Wrote(run.trace, "graphics", 17, 1, std::string(80, ' ')))
      << "set 1 is not shown: the form stays empty";
  const std::string form = ReadFileBytes(dir.File("empty.txt"));
  // Columns 75 to 77 of row 2 hold the set number, which is 1 even with no sets.
  EXPECT_EQ(Columns(ScreenRow(form, 2), 75, 3), "1  ") << form;
}

TEST(ConfigurationFile, FileWithoutRecordsStartsLikeANewOneWithoutTheMessage) {
  TempDir dir;
  RunOptions options;
  options.arguments = {"/M"};
  options.config = "";
  options.script = Script({"snapshot " + dir.File("empty"), "key s"});
  const RunResult run = RunPlxCfg(dir, options);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(Has(run.trace, "Configuration file not found")) << run.trace;
  EXPECT_TRUE(Wrote(run.trace, "graphics", 17, 1, std::string(80, ' ')))
      << "the file was found: the zeroed set 1 is shown";
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), "");
  EXPECT_EQ(Columns(ScreenRow(ReadFileBytes(dir.File("empty.txt")), 2), 75, 3), "1  ");
}

// Everything in a directory but the program, its configuration and the harness's files.
std::vector<std::string> Leftovers(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    // A further file that the harness puts into the directory has to be added here, or it would
    // count as left behind by the program.
    if (name != "plx_cfg" && name != "plx.cfg" && name != "run" && name != "real.cfg")
      names.push_back(name);
  }
  return names;
}

TEST(ConfigurationFile, FailedSaveLeavesTheOldFileByteForByte) {
  // The file-size limit makes the new content fail on its way to the disk; with SIGXFSZ
  // ignored the write fails instead of the process dying.
  // About 34 KB of configuration against a limit of 16 KB, which the trace and the screen
  // text of the run stay well below.
  const std::string config = FullLines();
  TempDir dir;
  // The program inherits both settings from the shell: an ignored signal stays ignored across
  // exec, and so does the limit.
  const RunResult run = SaveAtOnce(dir, config, "trap '' XFSZ; ulimit -f 16;");
  // The limit stops every rescue file as well: the editor goes back to the form with the
  // reason over its last row (so that the user can make room and save again), and the
  // script, used up, ends the run there.
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_FALSE(Has(run.trace, "Unrecoverable error")) << run.trace;
  EXPECT_TRUE(Wrote(run.trace, "graphics", 1, 1, "Saving configuration...")) << run.trace;
  const std::string notice = "Not saved nor kept anywhere (disk full). Make room, then Save.";
  EXPECT_TRUE(Has(run.trace, "notice \"" + notice + "\"\n")) << run.trace;
  // The notice is padded to 80 columns, so nothing of the form's last row may show behind it.
  EXPECT_EQ(ScreenRow(run.screen, 25), notice + std::string(80 - notice.size(), ' '));
  EXPECT_TRUE(Has(ScreenRow(run.screen, 2), "Parameter Set:")) << run.screen;
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), config);
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(Leftovers(dir).empty()) << Leftovers(dir).front();
}

TEST(ConfigurationFile, SaveKeepsPermissionBitsAndALinkStaysALink) {
  TempDir dir;
  const std::string old = Records(2);
  WriteFileBytes(dir.File("real.cfg"), old);
  ASSERT_EQ(::chmod(dir.File("real.cfg").c_str(), 0640), 0);
  // The link's target is relative and resolves from the link's own directory.
  ASSERT_EQ(::symlink("real.cfg", dir.File("plx.cfg").c_str()), 0);
  RunOptions options;
  options.arguments = {"/M"};
  options.withConfig = false;  // the link made above is the configuration
  // The key c before Save takes out the first set, so the content changes and the target must
  // really be rewritten.
  options.script = Script({"key c", "key s"});
  const RunResult run = RunPlxCfg(dir, options);
  ASSERT_EQ(run.status, 0) << run.err;
  struct stat link {};
  // lstat looks at the link itself, where stat would follow it and miss a link replaced by a plain
  // file.
  ASSERT_EQ(::lstat(dir.File("plx.cfg").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  struct stat target {};
  ASSERT_EQ(::stat(dir.File("real.cfg").c_str(), &target), 0);
  EXPECT_EQ(target.st_mode & 07777, 0640u);
  // The old text minus its first record is what must remain, read from the target and not through
  // the link.
  EXPECT_EQ(ReadFileBytes(dir.File("real.cfg")), Records(2).substr(Records(1).size()));
  EXPECT_TRUE(Leftovers(dir).empty());
}

}  // namespace
}  // namespace plx::test
