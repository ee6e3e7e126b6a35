// plx.cfg changed by another program while the editor is open: Save does not overwrite it,
// and the edits are kept in a rescue file beside it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#include "saving/saving_fixture.h"

namespace plx::test {
namespace {

namespace fs = std::filesystem;

const std::string kTheirs = Record("D 246,5", "Written by the scheduler", "C:\\RUN\\NEW.BAT");

struct Change {
  const char* name;
  bool fileAtStart;
  void (*change)(const std::string& cfg);
  const char* said;                 // in the line on standard error
  std::optional<std::string> left;  // plx.cfg afterwards; none: not there
};

void PrintTo(const Change& c, std::ostream* out) {
  *out << c.name;
}

const Change kChanges[] = {
    {"ReplacedByRename", true,
     [](const std::string& cfg) {
       WriteFileBytes(cfg + ".theirs", kTheirs);
       fs::rename(cfg + ".theirs", cfg);
     },
     "plx.cfg was changed by another program since it was loaded", kTheirs},
    {"AppendedTo", true,
     [](const std::string& cfg) {
       std::FILE* file = std::fopen(cfg.c_str(), "ab");
       std::fputs(kTheirs.c_str(), file);
       std::fclose(file);
     },
     "plx.cfg was changed by another program since it was loaded", kConfig + kTheirs},
    // Same size, same inode, and the modification time put back: only the bytes tell.
    {"RewrittenInPlaceWithItsTimeKept", true,
     [](const std::string& cfg) {
       struct stat before {};
       stat(cfg.c_str(), &before);
       std::string same = kConfig;
       same[same.find("First")] = 'W';
       const int fd = open(cfg.c_str(), O_WRONLY);
       ASSERT_EQ(pwrite(fd, same.data(), same.size(), 0), static_cast<ssize_t>(same.size()));
       close(fd);
       const timespec times[2] = {before.st_atim, before.st_mtim};
       utimensat(AT_FDCWD, cfg.c_str(), times, 0);
     },
     "plx.cfg was changed by another program since it was loaded",
     std::string(kConfig).replace(kConfig.find("First"), 1, "W")},
    {"Removed", true, [](const std::string& cfg) { fs::remove(cfg); },
     "plx.cfg was removed by another program since it was loaded", std::nullopt},
    {"CreatedWhileTheEditorHadNone", false,
     [](const std::string& cfg) { WriteFileBytes(cfg, kTheirs); },
     "plx.cfg was created by another program since the start", kTheirs},
};

class ChangedOnDisk : public ::testing::TestWithParam<Change> {};

TEST_P(ChangedOnDisk, SaveKeepsWhatIsThereAndTheEditsInARescueFile) {
  const Change& c = GetParam();
  TempDir program(0755);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  if (c.fileAtStart) PutFile(cfg, kConfig);
  TempDir harness(01777);
  // The editor stops at its snapshot, the form up, until the test has made the change.
  ASSERT_EQ(mkfifo(harness.File("held.txt").c_str(), 0666), 0);
  // Without a file: the day-of-week schedule switched on in the empty set, then Save.
  const std::string edit = c.fileAtStart ? "key c" : "key SPACE";
  RunOptions setUp = Editor(program, harness, Script({"snapshot held", edit, "key s"}));
  ProgramRun editor(setUp);
  // Only once the editor has read plx.cfg (or found none) may the other program change it.
  const std::string loaded = c.fileAtStart ? "file close plx.cfg\n"
                                           : "\"Configuration file not found, creating new one.\"";
  for (int i = 0; i < 2000 && !Has(ReadFileBytes(harness.File("trace")), loaded); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(Has(ReadFileBytes(harness.File("trace")), loaded)) << "never loaded";
  c.change(cfg);
  const int held = open(harness.File("held.txt").c_str(), O_RDONLY);
  char drain[4096];
  while (read(held, drain, sizeof drain) > 0) {
  }
  close(held);
  const RunResult run = editor.Wait();

  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(
      run.err, "plx_cfg: unrecoverable error 75 (path/file access error): " + std::string(c.said) +
                   "; your edits were kept in " + program.path() + "/plx.cfg.rescue-"))
      << run.err;
  EXPECT_EQ(LineCount(run.err), 1) << run.err;
  if (c.left) {
    EXPECT_EQ(ReadFileBytes(cfg), *c.left);
  } else {
    EXPECT_FALSE(fs::exists(cfg));
  }
  const std::string rescue = RescueNamedIn(run.err);
  const std::string nothing(80, '\0');
  const std::string newSet = CrLf({"D ,0", nothing, nothing, nothing, nothing});
  EXPECT_EQ(ReadFileBytes(rescue), c.fileAtStart ? kWithoutFirst : newSet);
  EXPECT_EQ(Stat(rescue).st_mode & 07777, 0600u);
}

INSTANTIATE_TEST_SUITE_P(Saving, ChangedOnDisk, ::testing::ValuesIn(kChanges),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Another program puts its file at the name the moment after Save's rename: Save sees that
// the name no longer leads to its file and says so, with the edits in a rescue file.
TEST(ChangedOnDisk, AFileRenamedOverTheNewOneAtOnceIsSaidAndTheEditsKept) {
  TempDir program(0755), harness(01777);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig);
  RunOptions setUp = Editor(program, harness, kClearFirst);
  // The rename's return is held back for a moment, while the other program acts.
  setUp.wrapper = UnderStrace({"-o", "/dev/null", "-e", "trace=renameat,renameat2,rename", "-e",
                               "inject=renameat,renameat2,rename:delay_exit=500000"});
  ProgramRun editor(setUp);
  for (int i = 0; i < 4000 && ReadFileBytes(cfg) != kWithoutFirst; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(ReadFileBytes(cfg), kWithoutFirst) << "the rename never came";
  WriteFileBytes(cfg + ".theirs", kTheirs);
  fs::rename(cfg + ".theirs", cfg);
  const RunResult run = editor.Wait();
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.err,
                  "plx_cfg: unrecoverable error 75 (path/file access error): plx.cfg was "
                  "replaced by another program as soon as Save had put it in place; your "
                  "edits were kept in "))
      << run.err;
  EXPECT_EQ(ReadFileBytes(RescueNamedIn(run.err)), kWithoutFirst);
  EXPECT_EQ(ReadFileBytes(cfg), kTheirs);
}

// A file made at the name while Save is about to put its new one there: Save's link
// never replaces it (a rename would), and the edits go to a rescue file.
TEST(ChangedOnDisk, AFileMadeJustBeforeTheNewOneIsLinkedInIsNotReplaced) {
  TempDir program(0755), harness(01777);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  RunOptions setUp = Editor(program, harness, Script({"key SPACE", "key s"}));
  // The calls that put a new file at the name wait a moment on their way in.
  setUp.wrapper = UnderStrace({"-o", "/dev/null", "-e", "trace=linkat,renameat2,renameat", "-e",
                               "inject=linkat,renameat2,renameat:delay_enter=400000:when=2+"});
  ProgramRun editor(setUp);
  for (int i = 0; i < 4000 && !Has(ReadFileBytes(harness.File("trace")), "file open-write"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(Has(ReadFileBytes(harness.File("trace")), "file open-write")) << "no Save";
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  WriteFileBytes(cfg, kTheirs);
  const RunResult run = editor.Wait();
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(Has(run.err,
                  "plx_cfg: unrecoverable error 75 (path/file access error): plx.cfg was "
                  "created by another program since the start; your edits were kept in "))
      << run.err;
  EXPECT_EQ(ReadFileBytes(cfg), kTheirs);
  const std::string nothing(80, '\0');
  EXPECT_EQ(ReadFileBytes(RescueNamedIn(run.err)),
            CrLf({"D ,0", nothing, nothing, nothing, nothing}));
}

}  // namespace
}  // namespace plx::test
