// Who holds plx.cfg: a reader who takes every lock she can never keeps root from editing nor
// makes root's edit lost, and the line that names a holder names a process only when sure.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/files/edit_lock.h"
#include "platform/files/file_names.h"
#include "saving/saving_fixture.h"

namespace plx::test {
namespace {

// A process of `user` that takes its locks (`lock` returns false when one could not be
// taken) and keeps them until the object goes. pid(): the process that holds them.
class Holder {
 public:
  Holder(User user, const std::function<bool()>& lock) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      if (user.uid != geteuid() &&
          (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0)) {
        _exit(1);
      }
      const char answer = lock() ? 'y' : 'n';
      if (write(ready[1], &answer, 1) != 1) _exit(1);
      close(ready[1]);
      for (;;) pause();
    }
    close(ready[1]);
    char answer = 'n';
    locked_ = read(ready[0], &answer, 1) == 1 && answer == 'y';
    close(ready[0]);
  }
  ~Holder() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;
  bool locked() const { return locked_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool locked_ = false;
};

bool ReadLock(int fd, int command) {
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  return fcntl(fd, command, &lock) == 0;
}

struct Reader {
  const char* name;
  bool (*lock)(const std::string& cfg);
};

void PrintTo(const Reader& c, std::ostream* out) {
  *out << c.name;
}

const Reader kReaders[] = {
    // flock on the directory and on the file, POSIX and open-file read locks on both.
    {"EveryLockSheCanTake",
     [](const std::string& cfg) {
       const int directory = open(DirectoryOf(cfg).c_str(), O_RDONLY | O_DIRECTORY);
       const int file = open(cfg.c_str(), O_RDONLY);
       const int again = open(cfg.c_str(), O_RDONLY);
       const bool some = flock(directory, LOCK_EX | LOCK_NB) == 0 && ReadLock(directory, F_SETLK) &&
                         flock(file, LOCK_EX | LOCK_NB) == 0 && ReadLock(file, F_SETLK) &&
                         ReadLock(again, F_OFD_SETLK);
       // And a lock file of her own where root's would go, held: only a writer of plx.cfg
       // may have one, so root's editor puts its own in place.
       const int planted = open(LockFileFor(cfg).c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
       return some && planted >= 0 && flock(planted, LOCK_EX | LOCK_NB) == 0;
     }},
    // A lock on an open file description, which /proc/locks shows with no process.
    {"AReadLockOnAnOpenFileDescription",
     [](const std::string& cfg) { return ReadLock(open(cfg.c_str(), O_RDONLY), F_OFD_SETLK); }},
};

class ReaderHoldingLocks : public ::testing::TestWithParam<Reader> {};

TEST_P(ReaderHoldingLocks, NeverLosesRootsEditAndIsNamed) {
  NEED_OTHER_USERS();
  TempDir program(0755), harness(01777);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig, 0644);
  const Holder reader(kOther, [&] { return GetParam().lock(cfg); });
  ASSERT_TRUE(reader.locked());

  // Root's editor starts and edits; its Save waits a while for her locks, then keeps the
  // edit in a rescue file and names her.
  const RunResult run = RunPlxCfg(Editor(program, harness, kClearFirst));
  EXPECT_TRUE(Wrote(run.trace, "graphics", 1, 1, "Saving configuration...")) << run.err;
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.err,
                  "plx_cfg: unrecoverable error 75 (path/file access error): plx.cfg is "
                  "locked by process " +
                      std::to_string(reader.pid()) +
                      " of user 65533 and was not written; your edits were kept in " +
                      program.path() + "/plx.cfg.rescue-"))
      << run.err;
  EXPECT_EQ(LineCount(run.err), 1) << run.err;
  EXPECT_EQ(ReadFileBytes(cfg), kConfig);
  EXPECT_EQ(ReadFileBytes(RescueNamedIn(run.err)), kWithoutFirst);
}

INSTANTIATE_TEST_SUITE_P(Saving, ReaderHoldingLocks, ::testing::ValuesIn(kReaders),
                         [](const auto& tested) { return std::string(tested.param.name); });

// While an editor holds plx.cfg, its lock file is closed to a user who may only read
// plx.cfg: she can neither open it nor put one of hers in its place.
TEST(LockFile, IsClosedToWhoMayOnlyReadPlxCfg) {
  NEED_OTHER_USERS();
  TempDir program(0755), harness(01777);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig, 0664);
  ASSERT_EQ(mkfifo(harness.File("held.txt").c_str(), 0666), 0);
  ProgramRun editor(Editor(program, harness, Script({"snapshot held", "key s"})));
  const std::string lock = LockFileFor(cfg);
  ASSERT_TRUE(TakesTheLockWithin(editor.pid(), lock, 60));
  const struct stat info = Stat(lock);
  EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(0220))
      << "write rights of plx.cfg's writers only";
  EXPECT_EQ(info.st_gid, Stat(cfg).st_gid);
  const Holder reader(kOther, [&] {
    return open(lock.c_str(), O_RDONLY) < 0 && errno == EACCES &&
           open(lock.c_str(), O_WRONLY) < 0 && unlink(lock.c_str()) != 0;
  });
  EXPECT_TRUE(reader.locked()) << "she opened or removed the lock file";
  ReleaseHeld(harness.File("held.txt"));
  EXPECT_EQ(editor.Wait().status, 0);
}

// A lock file she may neither use nor remove stands where hers would go (another user's,
// not kept to the rules): she is told before the form that no lock could be taken, and
// edits and saves all the same.
TEST(LockFile, ThatCannotBeTakenIsSaidAndSaveStillWorks) {
  NEED_OTHER_USERS();
  TempDir program(0755, kNobody), harness(01777);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig, 0644, kNobody);
  const std::string lock = LockFileFor(cfg);
  PutFile(lock, "", 0600, kOther);
  const RunResult run = RunPlxCfg(Editor(program, harness, kClearFirst, kNobody));
  unlink(lock.c_str());
  EXPECT_TRUE(Has(run.trace,
                  "\"plx.cfg cannot be locked (permission denied); two editors may "
                  "both edit it.\""))
      << run.trace;
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(cfg), kWithoutFirst);
}

// The lock file taken as an editor takes it, by a process that then leaves it to its child.
bool LockAndLeaveToAChild(const std::string& cfg) {
  if (HoldEditLock(cfg, Me()) < 0) return false;
  if (fork() != 0) _exit(0);  // the child holds it on; /proc/locks still names the parent
  return true;
}

TEST(HolderLine, NamesTheProcessThatHoldsTheLockNotTheOneThatTookIt) {
  TempDir program(0755), harness(01777);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig, 0644);
  int child[2];
  ASSERT_EQ(pipe(child), 0);
  const Holder taker(Me(), [&] {
    if (!LockAndLeaveToAChild(cfg)) return false;
    const pid_t self = getpid();
    return write(child[1], &self, sizeof self) == static_cast<ssize_t>(sizeof self);
  });
  ASSERT_TRUE(taker.locked());
  pid_t holder = 0;
  ASSERT_EQ(read(child[0], &holder, sizeof holder), static_cast<ssize_t>(sizeof holder));
  close(child[0]);
  close(child[1]);
  const RunResult run = RunPlxCfg(Editor(program, harness, kClearFirst));
  kill(holder, SIGKILL);
  unlink(LockFileFor(cfg).c_str());
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(
      Has(run.err, "is open in another editor (process " + std::to_string(holder) + " of user "))
      << run.err;
  EXPECT_EQ(ReadFileBytes(cfg), kConfig);
}

TEST(HolderLine, IsAnotherEditorWhereTheHolderCannotBeKnownForSure) {
  NEED_OTHER_USERS();
  TempDir program(0755, kNobody), harness(01777);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig, 0644, kNobody);
  // Root holds the lock file of her file (hers, as root makes it); she may not look at
  // root's descriptors.
  const Holder root(kRoot, [&] { return HoldEditLock(cfg, kNobody) >= 0; });
  ASSERT_TRUE(root.locked());
  const RunResult run = RunPlxCfg(Editor(program, harness, kClearFirst, kNobody));
  unlink(LockFileFor(cfg).c_str());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "plx_cfg: unrecoverable error 75 (path/file access error): " + cfg +
                         " is open in another editor; it was not touched\n");
  EXPECT_EQ(ReadFileBytes(cfg), kConfig);
}

// A Save rewriting plx.cfg in place holds the write lock on its inode until the file is
// whole; a reader through any name waits for it and reads the new file, never the half
// written one (two containers with a hard link each share no lock file, only the inode).
TEST(RewriteInPlace, IsNeverReadHalfWritten) {
  TempDir program(0755);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig, 0644);
  const std::string whole =
      RunCommand(program.path(), program.File("plx_cfg"), {"--list=json"}).out;
  const int fd = open(cfg.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &lock), 0);
  // The first half of other bytes over the old ones, as a rewrite stands midway.
  ASSERT_EQ(pwrite(fd, kWithoutFirst.data(), kWithoutFirst.size() / 2, 0),
            static_cast<ssize_t>(kWithoutFirst.size() / 2));
  RunResult listed;
  std::thread reader(
      [&] { listed = RunCommand(program.path(), program.File("plx_cfg"), {"--list=json"}); });
  // The reader waits for the lock: /proc/locks shows a blocked request ("->") on the inode.
  const std::string inode = ":" + std::to_string(Stat(cfg).st_ino) + " ";
  bool waiting = false;
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       !waiting && std::chrono::steady_clock::now() < end;) {
    const std::string locks = ReadFileBytes("/proc/locks");
    for (std::size_t at = locks.find("->"); at != std::string::npos && !waiting;
         at = locks.find("->", at + 2)) {
      waiting = locks.substr(at, locks.find('\n', at) - at).find(inode) != std::string::npos;
    }
    if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(waiting) << "the reader did not wait for the rewrite";
  // The rewrite ends: the old file's bytes back, whole.
  ASSERT_EQ(pwrite(fd, kConfig.data(), kConfig.size(), 0), static_cast<ssize_t>(kConfig.size()));
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kConfig.size())), 0);
  close(fd);
  reader.join();
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, whole);
}

}  // namespace
}  // namespace plx::test
