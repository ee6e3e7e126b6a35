// The start-up line that Save cannot write plx.cfg comes exactly when the Save would fail,
// and whatever Save's way (rename, in place) the exit status says what happened.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "saving/saving_fixture.h"

namespace plx::test {
namespace {

namespace fs = std::filesystem;

// chattr(1)'s flags on a file or directory; false where the file system or the rights do
// not allow them.
bool SetFlags(const std::string& path, int flags) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  int now = 0;
  const bool done = ioctl(fd, FS_IOC_GETFLAGS, &now) == 0 &&
                    (now = (now & ~(FS_APPEND_FL | FS_IMMUTABLE_FL)) | flags,
                     ioctl(fd, FS_IOC_SETFLAGS, &now) == 0);
  close(fd);
  return done;
}

// What stands where the program is, and whether Save can write it there.
struct Setting {
  const char* name;
  bool needsMounts;
  // Lays it out (dir: the program's directory, cfg: plx.cfg there, source: a directory
  // elsewhere); false with the reason in `why` where it cannot be had here.
  bool (*layOut)(const TempDir& dir, const TempDir& source, std::string& why);
  bool saves;
  const char* reason;  // in the warning, where Save cannot write the file
};

void PrintTo(const Setting& c, std::ostream* out) {
  *out << c.name;
}

bool Flagged(const std::string& path, int flags, std::string& why) {
  if (SetFlags(path, flags)) return true;
  why = std::string("no chattr flags here: ") + std::strerror(errno);
  return false;
}

bool Mounted(const std::string& source, const std::string& target, std::string& why) {
  WriteFileBytes(target, "");
  if (mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0) return true;
  why = std::string("mount: ") + std::strerror(errno);
  return false;
}

const Setting kSettings[] = {
    {"AppendOnlyFile", false,
     [](const TempDir& dir, const TempDir&, std::string& why) {
       return Flagged(dir.File("plx.cfg"), FS_APPEND_FL, why);
     },
     false, "permission denied"},
    {"ImmutableFile", false,
     [](const TempDir& dir, const TempDir&, std::string& why) {
       return Flagged(dir.File("plx.cfg"), FS_IMMUTABLE_FL, why);
     },
     false, "permission denied"},
    // No rename in it, but the file itself takes its new bytes.
    {"AppendOnlyDirectory", false,
     [](const TempDir& dir, const TempDir&, std::string& why) {
       return Flagged(dir.path(), FS_APPEND_FL, why);
     },
     true, ""},
    {"ReadOnlyMount", true,
     [](const TempDir& dir, const TempDir&, std::string& why) {
       if (mount(dir.path().c_str(), dir.path().c_str(), nullptr, MS_BIND, nullptr) != 0 ||
           mount(nullptr, dir.path().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
               0) {
         why = std::string("mount: ") + std::strerror(errno);
         return false;
       }
       return true;
     },
     false, "permission denied"},
    // plx.cfg mounted from elsewhere, as a container gets it: no rename onto a mount point,
    // but in place the source takes the edit.
    {"FileMountedFromElsewhere", true,
     [](const TempDir& dir, const TempDir& source, std::string& why) {
       PutFile(source.File("plx.cfg"), kConfig);
       return Mounted(source.File("plx.cfg"), dir.File("plx.cfg"), why);
     },
     true, ""},
    // ... and after the source was replaced by a rename: the mount shows a file that is no
    // one's any more, and writing it would reach nobody.
    {"FileMountedFromElsewhereThenRenamedOver", true,
     [](const TempDir& dir, const TempDir& source, std::string& why) {
       PutFile(source.File("plx.cfg"), kConfig);
       if (!Mounted(source.File("plx.cfg"), dir.File("plx.cfg"), why)) return false;
       PutFile(source.File("new.cfg"), kConfig);
       return rename(source.File("new.cfg").c_str(), source.File("plx.cfg").c_str()) == 0;
     },
     false, "it was replaced"},
};

class StartUpWarning : public ::testing::TestWithParam<Setting> {};

TEST_P(StartUpWarning, ComesExactlyWhenSaveWouldFail) {
  const Setting& c = GetParam();
  if (c.needsMounts) {
    const std::string why = OwnMountNamespace();
    if (!why.empty()) GTEST_SKIP() << "no mount namespace of our own here (" << why << ")";
  }
  TempDir dir(0755), source(0755), harness(01777);
  InstallProgram(dir.path());
  const std::string cfg = dir.File("plx.cfg");
  PutFile(cfg, kConfig);
  std::string why;
  if (!c.layOut(dir, source, why)) {
    SetFlags(cfg, 0);
    SetFlags(dir.path(), 0);
    GTEST_SKIP() << why;
  }
  const RunResult run = RunPlxCfg(Editor(dir, harness, kClearFirst));
  SetFlags(cfg, 0);
  SetFlags(dir.path(), 0);
  const std::string warning =
      std::string("plx.cfg cannot be saved here (") + c.reason + "); edits go to a rescue file.";
  EXPECT_EQ(Has(run.trace, "\"" + warning + "\""), !c.saves) << run.trace;
  EXPECT_FALSE(Has(run.trace, "cannot be saved here") && c.saves) << run.trace;
  if (c.saves) {
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, SavedLine(2, cfg));
    EXPECT_EQ(ReadFileBytes(cfg), kWithoutFirst);
    return;
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(LineCount(run.err), 1) << run.err;
  EXPECT_EQ(ReadFileBytes(cfg), kConfig);
  EXPECT_EQ(ReadFileBytes(RescueNamedIn(run.err)), kWithoutFirst) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Saving, StartUpWarning, ::testing::ValuesIn(kSettings),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Once the new bytes are flushed in place the run has saved, whatever fails afterwards: the
// start directory gone before the way out, a close that reports an error.
TEST(ExitStatus, IsZeroOnceSavedWhenTheStartDirectoryIsGoneAfterwards) {
  TempDir program(0755), harness(01777);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig);
  const std::string start = harness.File("start");
  fs::create_directory(start);
  ASSERT_EQ(mkfifo(harness.File("held.txt").c_str(), 0666), 0);
  RunOptions setUp =
      Editor(program, harness, Script({"snapshot " + harness.File("held"), "key c", "key s"}));
  setUp.workingDirectory = start;
  ProgramRun editor(setUp);
  for (int i = 0; i < 2000 && !Has(ReadFileBytes(harness.File("trace")), "file close plx.cfg\n");
       ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  fs::remove(start);
  ReadFileBytes(harness.File("held.txt"));
  const RunResult run = editor.Wait();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(cfg), kWithoutFirst);
  EXPECT_TRUE(Has(run.err, "plx_cfg: " + cfg +
                               " is saved; afterwards unrecoverable error 76 "
                               "(path not found): "))
      << run.err;
  EXPECT_EQ(LineCount(run.err), 1) << run.err;
}

class CloseFailing : public ::testing::TestWithParam<bool> {};

TEST_P(CloseFailing, AfterTheFlushIsNoFailureOfSave) {
  const bool secondLink = GetParam();
  TempDir program(0755), elsewhere(0755), harness(01777);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig);
  if (secondLink) {
    ASSERT_EQ(link(cfg.c_str(), elsewhere.File("plx.cfg").c_str()), 0);
  }
  RunOptions setUp = Editor(program, harness, kClearFirst);
  // Every close of a descriptor of plx.cfg or of its new file reports an I/O error.
  setUp.wrapper = UnderStrace(
      {"-o", "/dev/null", "-P", cfg, "-e", "trace=close", "-e", "inject=close:error=EIO"});
  const RunResult run = RunPlxCfg(setUp);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, SavedLine(2, cfg));
  EXPECT_EQ(ReadFileBytes(cfg), kWithoutFirst);
  EXPECT_EQ(Names(program.path()), (std::vector<std::string>{"plx.cfg", "plx_cfg"}));
}

INSTANTIATE_TEST_SUITE_P(Saving, CloseFailing, ::testing::Values(false, true),
                         [](const auto& tested) {
                           return std::string(tested.param ? "InPlace" : "ByRename");
                         });

}  // namespace
}  // namespace plx::test
