// One editor per file: a second editor is refused at once while the first runs, and two
// started at the same moment, through one name or two (hard links, a mount), leave plx.cfg
// whole and as one of them saved it.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/files/edit_lock.h"
#include "saving/saving_fixture.h"

namespace plx::test {
namespace {

class SecondEditor : public ::testing::TestWithParam<User> {};

TEST_P(SecondEditor, IsRefusedInOneLineWhileTheFirstRunsAndTheFirstThenSaves) {
  const User user = GetParam();
  if (user.uid != geteuid()) NEED_OTHER_USERS();
  TempDir program(0755, user);
  InstallProgram(program.path());
  PutFile(program.File("plx.cfg"), kConfig, 0644, user);
  TempDir firstHarness(01777), secondHarness(01777);
  // The first editor stops at its snapshot until the test reads it: the form is up and
  // the lock is held meanwhile.
  ASSERT_EQ(mkfifo(firstHarness.File("held.txt").c_str(), 0666), 0);
  chmod(firstHarness.File("held.txt").c_str(), 0666);
  RunOptions first =
      Editor(program, firstHarness, Script({"snapshot held", "key c", "key s"}), user);
  ProgramRun firstRun(first);
  const pid_t firstPid = firstRun.pid();
  ASSERT_TRUE(TakesTheLockWithin(firstPid, LockFileFor(program.File("plx.cfg")), 60))
      << "the first editor never took its lock";

  const RunResult second = RunPlxCfg(Editor(program, secondHarness, kClearSecond, user));
  EXPECT_EQ(second.status, 1) << second.err;
  const std::string who = user.uid == 0 ? "root" : "nobody";
  EXPECT_EQ(second.err,
            "plx_cfg: unrecoverable error 75 (path/file access error): " + program.File("plx.cfg") +
                " is open in another editor (process " + std::to_string(firstPid) + " of user " +
                who + "); it was not touched\n");
  EXPECT_FALSE(Has(second.trace, "file ")) << "the second editor touched the file:\n"
                                           << second.trace;

  // Let the first go on: it saves as if the second had never been.
  const int held = open(firstHarness.File("held.txt").c_str(), O_RDONLY);
  char drain[4096];
  while (read(held, drain, sizeof drain) > 0) {
  }
  close(held);
  const RunResult run = firstRun.Wait();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(program.File("plx.cfg")), kWithoutFirst);
  EXPECT_EQ(Stat(program.File("plx.cfg")).st_uid, user.uid);
  EXPECT_EQ(Names(program.path()), (std::vector<std::string>{"plx.cfg", "plx_cfg"}));
}

INSTANTIATE_TEST_SUITE_P(Saving, SecondEditor, ::testing::Values(kRoot, kNobody),
                         [](const auto& tested) {
                           return std::string(tested.param.uid == 0 ? "AsRoot" : "AsAPlainUser");
                         });

// Where there is no plx.cfg yet, its name in its directory is locked: a second editor is
// refused as well, and the first creates the file.
TEST(SecondEditor, IsRefusedWhereThereIsNoFileYet) {
  TempDir program(0755), firstHarness(01777), secondHarness(01777);
  InstallProgram(program.path());
  ASSERT_EQ(mkfifo(firstHarness.File("held.txt").c_str(), 0666), 0);
  ProgramRun first(Editor(program, firstHarness, Script({"snapshot held", "key SPACE", "key s"})));
  ASSERT_TRUE(TakesTheLockWithin(first.pid(), LockFileFor(program.File("plx.cfg")), 60))
      << "the first editor never took its lock";
  const RunResult second =
      RunPlxCfg(Editor(program, secondHarness, Script({"key SPACE", "key s"})));
  EXPECT_EQ(second.status, 1) << second.err;
  EXPECT_TRUE(Has(second.err, program.File("plx.cfg") + " is open in another editor (process " +
                                  std::to_string(first.pid())))
      << second.err;
  ReadFileBytes(firstHarness.File("held.txt"));
  const RunResult run = first.Wait();
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string nothing(80, '\0');
  EXPECT_EQ(ReadFileBytes(program.File("plx.cfg")),
            CrLf({"D ,0", nothing, nothing, nothing, nothing}));
  EXPECT_EQ(Names(program.path()), (std::vector<std::string>{"plx.cfg", "plx_cfg"}));
}

// From the moment Save has put its new file in place, that file is the one editors open:
// one started then, while the first is still on its way out, meets the first's lock, and
// the first's Save stands as it was made.
TEST(SecondEditor, IsRefusedTheMomentTheFirstsNewFileIsInPlace) {
  TempDir program(0755), firstHarness(01777), secondHarness(01777);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig, 0644);
  const ino_t before = Stat(cfg).st_ino;
  RunOptions first = Editor(program, firstHarness, kClearFirst);
  // The first lingers a second after its rename, with the new file in place.
  first.wrapper = UnderStrace({"-o", "/dev/null", "-e", "trace=rename,renameat,renameat2", "-e",
                               "inject=rename,renameat,renameat2:delay_exit=1000000"});
  ProgramRun firstRun(first);
  bool inPlace = false;
  for (int i = 0; i < 2000 && !inPlace; ++i) {
    struct stat now {};
    inPlace = stat(cfg.c_str(), &now) == 0 && now.st_ino != before;
    if (!inPlace) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(inPlace) << "the first editor never put its file in place";
  const RunResult second = RunPlxCfg(Editor(program, secondHarness, kClearSecond));
  EXPECT_EQ(second.status, 1) << second.err;
  EXPECT_TRUE(Has(second.err, cfg + " is open in another editor")) << second.err;
  const RunResult run = firstRun.Wait();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(cfg), kWithoutFirst);
  EXPECT_EQ(Names(program.path()), (std::vector<std::string>{"plx.cfg", "plx_cfg"}));
}

// Two editors on one plx.cfg, through the same name or two: the directories they run in,
// whose the files are, and who edits (A clears set 1, B set 2).
struct Slot {
  TempDir a, b;  // the program's directories; plx.cfg lies in a
  TempDir harnessA{01777}, harnessB{01777};
  Slot(mode_t mode, User owner) : a(mode, owner), b(0755, owner) {}
};

struct Sharing {
  const char* name;
  User userA, userB;
  bool needsMounts;
  // Whether every editor that fails was stopped at its start, before any edit: the editors
  // meet one lock. Where a name may show a file that is no longer plx.cfg (a mount of it
  // after a rename at its source), a Save can fail too, with the edits in a rescue file.
  bool refusedAtStartOnly;
  mode_t modeOfA;
  User ownerOfA, ownerOfFile;
  void (*layOut)(Slot& slot, User owner);  // each round: plx.cfg and its other name
  bool bInA;                               // B runs the program in a too
  std::vector<std::string> wrapperOfB;     // what B runs under
};

void PrintTo(const Sharing& c, std::ostream* out) {
  *out << c.name;
}

void OneName(Slot& slot, User owner) {
  PutFile(slot.a.File("plx.cfg"), kConfig, 0644, owner);
}

void HardLinks(Slot& slot, User owner) {
  OneName(slot, owner);
  unlink(slot.b.File("plx.cfg").c_str());
  ASSERT_EQ(link(slot.a.File("plx.cfg").c_str(), slot.b.File("plx.cfg").c_str()), 0);
}

// As a container is given its configuration: the file mounted onto a name elsewhere.
void BindMount(Slot& slot, User owner) {
  umount2(slot.b.File("plx.cfg").c_str(), MNT_DETACH);
  OneName(slot, owner);
  WriteFileBytes(slot.b.File("plx.cfg"), "");
  ASSERT_EQ(mount(slot.a.File("plx.cfg").c_str(), slot.b.File("plx.cfg").c_str(), nullptr, MS_BIND,
                  nullptr),
            0)
      << std::strerror(errno);
}

// A mount namespace of its own with a /run/lock of its own, as in a container.
const std::vector<std::string> kContainer = {
    "unshare",
    "--mount",
    "--propagation",
    "private",
    "sh",
    "-c",
    "mount -t tmpfs -o mode=1777 plx_lock /run/lock && exec \"$0\" \"$@\""};

const Sharing kSharing[] = {
    {"OneNameAsRoot", kRoot, kRoot, false, true, 0755, kRoot, kRoot, OneName, true, {}},
    {"OneNameAsAPlainUser",
     kNobody,
     kNobody,
     false,
     true,
     0755,
     kNobody,
     kNobody,
     OneName,
     true,
     {}},
    {"HardLinksInTwoDirectories",
     kRoot,
     kRoot,
     false,
     true,
     0755,
     kRoot,
     kRoot,
     HardLinks,
     false,
     {}},
    {"HardLinksInTwoDirectoriesAsAPlainUser",
     kNobody,
     kNobody,
     false,
     true,
     0755,
     kNobody,
     kNobody,
     HardLinks,
     false,
     {}},
    {"BindMountAndItsSource", kRoot, kRoot, true, false, 0755, kRoot, kRoot, BindMount, false, {}},
    // B may write plx.cfg but not read its directory; A is root.
    {"OneUnableToReadTheDirectory",
     kRoot,
     kNobody,
     false,
     true,
     0711,
     kRoot,
     kNobody,
     OneName,
     true,
     {}},
    // B in a container of its own, with a /run/lock of its own: the lock files never meet,
    // Save's lock on the file does.
    {"OneInAContainerOfItsOwn", kRoot, kRoot, true, false, 0755, kRoot, kRoot, OneName, true,
     kContainer},
    // ... and through a second link, so that both rewrite the one file in place.
    {"HardLinksInTwoContainers", kRoot, kRoot, true, false, 0755, kRoot, kRoot, HardLinks, false,
     kContainer},
};

// The editor's file was in place and at once replaced by the other's, which it then keeps
// in a rescue file all the same.
bool ReplacedAtOnce(const RunResult& run) {
  return run.status == 1 && Has(run.err, "was replaced by another program as soon as Save");
}

// What the file may hold after both: one edit, or both one after the other.
bool Whole(const std::string& bytes) {
  return bytes == kWithoutFirst || bytes == kWithoutSecond || bytes == kThird || bytes == kSecond;
}

// Each editor lingers a moment on its way into Save's lock on plx.cfg (strace holds back
// its third fcntl call on the file, the lock; the first two are the reader's), so that the
// two of a pair are at work at the same time: the second meets the first's lock at its
// start, or, where the lock files do not meet, both meet at Save's lock, having loaded the
// same file.
std::vector<std::string> Lingering(const std::string& cfg) {
  return UnderStrace({"-o", "/dev/null", "-P", cfg, "-e", "trace=fcntl", "-e",
                      "inject=fcntl:delay_enter=100000:when=3"});
}

// Pairs of editors released at the same moment, many pairs at a time.
class EditorsAtTheSameMoment : public ::testing::TestWithParam<Sharing> {};

TEST_P(EditorsAtTheSameMoment, LeavePlxCfgAsOneOfThemSavedIt) {
  const Sharing& c = GetParam();
  if (c.userA.uid != geteuid() || c.userB.uid != geteuid() || c.ownerOfA.uid != geteuid()) {
    NEED_OTHER_USERS();
  }
  if (c.needsMounts) {
    const std::string why = OwnMountNamespace();
    if (!why.empty()) GTEST_SKIP() << "no mount namespace of our own here (" << why << ")";
  }
  if (!c.wrapperOfB.empty() &&
      RunCommand("/", "unshare", {"--mount", "--propagation", "private", "true"}).status != 0) {
    GTEST_SKIP() << "no unshare here";
  }
  constexpr int kPairs = 200;
  constexpr int kAtATime = 20;
  std::vector<std::unique_ptr<Slot>> slots;
  for (int i = 0; i < kAtATime; ++i) {
    slots.push_back(std::make_unique<Slot>(c.modeOfA, c.ownerOfA));
    InstallProgram(slots.back()->a.path());
    InstallProgram(slots.back()->b.path());
  }
  int refused = 0, rescued = 0;
  for (int round = 0; round < kPairs / kAtATime; ++round) {
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<std::unique_ptr<ProgramRun>> started;
    for (const auto& slot : slots) {
      c.layOut(*slot, c.ownerOfFile);
      if (HasFatalFailure()) return;
      const TempDir& directoryOfB = c.bInA ? slot->a : slot->b;
      RunOptions editorA = Editor(slot->a, slot->harnessA, kClearFirst, c.userA);
      RunOptions editorB = Editor(directoryOfB, slot->harnessB, kClearSecond, c.userB);
      // Every other round as they come: often one after the other.
      const bool linger = round % 2 == 0;
      if (linger) editorA.wrapper = Lingering(slot->a.File("plx.cfg"));
      editorB.wrapper = c.wrapperOfB;
      if (linger) {
        const std::vector<std::string> lingering = Lingering(directoryOfB.File("plx.cfg"));
        editorB.wrapper.insert(editorB.wrapper.end(), lingering.begin(), lingering.end());
      }
      for (RunOptions setUp : {editorA, editorB}) {
        setUp.release = gate[0];
        setUp.releaseWriteEnd = gate[1];
        started.push_back(std::make_unique<ProgramRun>(setUp));
      }
    }
    close(gate[0]);
    close(gate[1]);  // every editor of the round starts now
    for (std::size_t i = 0; i < started.size(); i += 2) {
      const RunResult a = started[i]->Wait();
      const RunResult b = started[i + 1]->Wait();
      const Slot& slot = *slots[i / 2];
      const std::string file = ReadFileBytes(slot.a.File("plx.cfg"));
      const std::string pair = "round " + std::to_string(round) + " pair " + std::to_string(i / 2) +
                               ": " + a.err + b.err;
      for (const RunResult* run : {&a, &b}) {
        if (run->status == 1) {
          EXPECT_EQ(LineCount(run->err), 1) << pair;
          const std::string rescue = RescueNamedIn(run->err);
          if (c.refusedAtStartOnly || rescue.empty()) {
            EXPECT_TRUE(Has(run->err, "is open in another editor")) << pair;
            ++refused;
          } else {
            EXPECT_TRUE(Whole(ReadFileBytes(rescue))) << pair;
            unlink(rescue.c_str());
            ++rescued;
          }
        } else {
          EXPECT_EQ(run->status, 0) << pair;
        }
      }
      if (a.status == 0 && b.status == 0) {
        // One after the other: the second saved its edit over the first's file.
        EXPECT_TRUE(file == kThird || file == kSecond) << pair;
      } else if (a.status == 0) {
        // B may have seen its file replaced by A's the moment it was in place: A had loaded
        // it, so both edits are in.
        EXPECT_TRUE(file == kWithoutFirst || (ReplacedAtOnce(b) && file == kThird)) << pair;
      } else if (b.status == 0) {
        EXPECT_TRUE(file == kWithoutSecond || (ReplacedAtOnce(a) && file == kSecond)) << pair;
      } else {
        ADD_FAILURE() << "neither editor saved: " << pair;
      }
      for (const TempDir* directory : {&slot.a, &slot.b}) {
        if (c.bInA && directory == &slot.b) continue;
        EXPECT_EQ(Names(directory->path()), (std::vector<std::string>{"plx.cfg", "plx_cfg"}))
            << pair;
      }
      if (HasFailure()) return;
    }
  }
  RecordProperty("refusedAtStart", refused);
  RecordProperty("keptInARescueFile", rescued);
}

INSTANTIATE_TEST_SUITE_P(Saving, EditorsAtTheSameMoment, ::testing::ValuesIn(kSharing),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace plx::test
