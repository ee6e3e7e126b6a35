// What another user plants where Save works: files at temporary names are never written
// through and never become plx.cfg; a symbolic link someone else could have planted is
// not followed.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "saving/saving_fixture.h"

namespace plx::test {
namespace {

namespace fs = std::filesystem;

const std::string kHers = "planted by another user\r\n";

// Another user at work in the directory while root saves: every name that appears there is
// swapped at once for a file of hers, which she keeps open to write through later.
class Swapper {
 public:
  explicit Swapper(const std::string& directory) {
    pid_ = fork();
    if (pid_ != 0) return;
    if (setgroups(0, nullptr) != 0 || setgid(kOther.gid) != 0 || setuid(kOther.uid) != 0) {
      _exit(1);
    }
    const std::set<std::string> known = {".", "..", "plx.cfg", "plx_cfg"};
    std::set<std::string> mine;
    for (;;) {
      DIR* listing = opendir(directory.c_str());
      if (listing == nullptr) _exit(1);
      while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (known.count(name) != 0 || mine.count(name) != 0) continue;
        const std::string path = directory + "/" + name;
        unlink(path.c_str());  // works only where the directory lets her
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
          mine.insert(name);
          if (write(fd, kHers.data(), kHers.size()) < 0) _exit(1);  // and she keeps it open
        }
      }
      closedir(listing);
    }
  }
  ~Swapper() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Swapper(const Swapper&) = delete;
  Swapper& operator=(const Swapper&) = delete;

 private:
  pid_t pid_;
};

struct SharedDirectory {
  const char* name;
  mode_t mode;
};

void PrintTo(const SharedDirectory& c, std::ostream* out) {
  *out << c.name;
}

const SharedDirectory kShared[] = {
    {"EveryoneMayWrite", 0777},
    {"EveryoneMayWriteWithTheStickyBit", 01777},
    {"TheGroupMayWrite", 0775},
};

class PlantedAtTemporaryNames : public ::testing::TestWithParam<SharedDirectory> {};

TEST_P(PlantedAtTemporaryNames, AreNeverWrittenThroughAndNeverBecomePlxCfg) {
  NEED_OTHER_USERS();
  TempDir program(GetParam().mode);
  if (GetParam().mode == 0775) chown(program.path().c_str(), 0, kOther.gid);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig, 0644);
  // What she put there beforehand, at the name a temporary file once had.
  PutFile(program.File("plx.cfg.tmp"), kHers, 0666, kOther);
  TempDir victims(0755);
  PutFile(victims.File("root-only"), "root's own\r\n", 0600);
  fs::create_symlink(victims.File("root-only"), program.File("plx.cfg.new-000000"));
  lchown(program.File("plx.cfg.new-000000").c_str(), kOther.uid, kOther.gid);
  const ino_t before = Stat(cfg).st_ino;

  Swapper swapper(program.path());
  TempDir harness(01777);
  for (int round = 0; round < 20; ++round) {
    WriteFileBytes(cfg, kConfig);
    const RunResult run = RunPlxCfg(Editor(program, harness, kClearFirst));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(cfg), kWithoutFirst) << "round " << round;
    const struct stat info = Stat(cfg);
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    // Renamed even where she may rename what root puts there: nothing of root's stands at a
    // name of hers to swap, and she could replace plx.cfg itself anyway. (Asked after the
    // first Save only: later files may be given the freed inode's number again.)
    if (round == 0) {
      EXPECT_NE(info.st_ino, before);
    }
    if (HasFailure()) break;
  }
  EXPECT_EQ(ReadFileBytes(program.File("plx.cfg.tmp")), kHers);
  EXPECT_EQ(ReadFileBytes(victims.File("root-only")), "root's own\r\n");
  for (const std::string& name : Names(program.path())) {
    if (name == "plx.cfg" || name == "plx_cfg") continue;
    EXPECT_EQ(Stat(program.File(name)).st_uid, kOther.uid) << name << " is root's";
  }
}

INSTANTIATE_TEST_SUITE_P(Saving, PlantedAtTemporaryNames, ::testing::ValuesIn(kShared),
                         [](const auto& tested) { return std::string(tested.param.name); });

struct PlantedLink {
  const char* name;
  mode_t directoryMode;
  User linkOwner;
  bool followed;
  const char* because;
};

void PrintTo(const PlantedLink& c, std::ostream* out) {
  *out << c.name;
}

const PlantedLink kLinks[] = {
    {"InAGroupWritableDirectory", 0775, kRoot, false, "its directory may be written by others"},
    {"InADirectoryEveryoneMayWrite", 0777, kRoot, false, "its directory may be written by others"},
    {"OwnedByAnotherUser", 0755, kOther, false, "it belongs to another user"},
    {"OwnedByAnotherUserUnderTheStickyBit", 01777, kOther, false, "it belongs to another user"},
    {"RootsOwnUnderTheStickyBit", 01777, kRoot, true, ""},
    {"RootsOwnInAPrivateDirectory", 0755, kRoot, true, ""},
};

class PlantedLinks : public ::testing::TestWithParam<PlantedLink> {};

TEST_P(PlantedLinks, AreFollowedOnlyWhereNobodyElseCouldHavePlantedThem) {
  const PlantedLink& c = GetParam();
  if (c.linkOwner.uid != 0) NEED_OTHER_USERS();
  TempDir program(c.directoryMode);
  InstallProgram(program.path());
  TempDir real(0755);
  const std::string target = real.File("scheduler.cfg");
  PutFile(target, kConfig, 0644);
  const std::string cfg = program.File("plx.cfg");
  fs::create_symlink(target, cfg);
  if (geteuid() == 0) lchown(cfg.c_str(), c.linkOwner.uid, c.linkOwner.gid);
  TempDir harness(01777);
  const RunResult run = RunPlxCfg(Editor(program, harness, kClearFirst));
  EXPECT_TRUE(fs::is_symlink(cfg));
  if (c.followed) {
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(target), kWithoutFirst);
    return;
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "plx_cfg: unrecoverable error 70 (permission denied): plx.cfg: the "
            "symbolic link " +
                cfg + " is not followed: " + c.because + ", who could have planted it\n");
  EXPECT_FALSE(Has(run.trace, "file ")) << "the file was touched:\n" << run.trace;
  EXPECT_EQ(ReadFileBytes(target), kConfig);
}

// The reports on the file keep to the editor's rules for links: what the editor refuses,
// they refuse, with the same line.
TEST_P(PlantedLinks, AreFollowedByListAndCheckOnlyWhereTheEditorFollowsThem) {
  const PlantedLink& c = GetParam();
  if (c.linkOwner.uid != 0) NEED_OTHER_USERS();
  TempDir program(c.directoryMode);
  InstallProgram(program.path());
  TempDir real(0755);
  const std::string target = real.File("scheduler.cfg");
  PutFile(target, kConfig, 0644);
  const std::string cfg = program.File("plx.cfg");
  fs::create_symlink(target, cfg);
  if (geteuid() == 0) lchown(cfg.c_str(), c.linkOwner.uid, c.linkOwner.gid);
  for (const char* report : {"--list", "--check"}) {
    const RunResult run = RunCommand(program.path(), program.File("plx_cfg"), {report});
    if (c.followed) {
      EXPECT_EQ(run.status, 0) << report << run.err;
      continue;
    }
    EXPECT_EQ(run.status, 1) << report;
    EXPECT_EQ(run.out, "") << report;
    EXPECT_EQ(run.err, "plx_cfg: unrecoverable error 70 (permission denied): " + cfg +
                           ": the symbolic link " + cfg + " is not followed: " + c.because +
                           ", who could have planted it\n")
        << report;
  }
}

INSTANTIATE_TEST_SUITE_P(Saving, PlantedLinks, ::testing::ValuesIn(kLinks),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Another user swaps plx.cfg, in a sticky directory, between a file of hers and a link of
// hers to a file only root may read, as fast as she can. Root's reports and editor open
// what stands at the name once, after its check, never through a link put there since.
TEST(PlantedLinks, ASwapBetweenTheCheckAndTheOpenNeverLeadsRootThroughHerLink) {
  NEED_OTHER_USERS();
  TempDir program(01777), victims(0755);
  InstallProgram(program.path());
  const std::string secret = victims.File("root-only");
  PutFile(secret, Record("D 1,1", "ROOT ONLY", "C:\\ROOT.BAT"), 0600);
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig, 0644, kOther);
  const pid_t racer = fork();
  if (racer == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(kOther.gid) != 0 || setuid(kOther.uid) != 0) {
      _exit(1);
    }
    const std::string file = program.File("hers"), link = program.File("her-link");
    // Each stands about as long as the other (the file once took its writing's time
    // as the link, and a busy machine then hardly ever showed the file).
    for (;;) {
      WriteFileBytes(file, kConfig);
      symlink(secret.c_str(), link.c_str());
      rename(file.c_str(), cfg.c_str());
      usleep(300);
      rename(link.c_str(), cfg.c_str());
      usleep(300);
    }
  }
  TempDir harness(01777);
  // Each open of plx.cfg waits a moment on its way in, after the check of the name, while
  // she swaps: what stands there then is what the open meets.
  const std::vector<std::string> slowOpen =
      UnderStrace({"-o", "/dev/null", "-P", "plx.cfg", "-P", cfg, "-e", "trace=openat", "-e",
                   "inject=openat:delay_enter=20000"});
  std::vector<std::string> list = slowOpen;
  list.insert(list.end(), {program.File("plx_cfg"), "--list"});
  RunOptions setUp = Editor(program, harness, "");
  setUp.wrapper = slowOpen;
  int refused = 0, read = 0;
  for (int i = 0; i < 60; ++i) {
    const RunResult listed =
        RunCommand(program.path(), list.front(), {list.begin() + 1, list.end()});
    EXPECT_FALSE(Has(listed.out, "ROOT ONLY")) << "run " << i;
    const RunResult editor = RunPlxCfg(setUp);
    EXPECT_FALSE(Has(editor.screen, "ROOT ONLY")) << "run " << i;
    for (const RunResult* run : {&listed, &editor}) {
      refused += Has(run->err, "is not followed: it belongs to another user");
      read += run->status == 0 || run->status == 3;
    }
    if (HasFailure()) break;
  }
  kill(racer, SIGKILL);
  waitpid(racer, nullptr, 0);
  // Both sides of the swap were met.
  EXPECT_GT(refused, 0);
  EXPECT_GT(read, 0);
}

}  // namespace
}  // namespace plx::test
