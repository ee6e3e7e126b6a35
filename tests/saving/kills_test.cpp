// A Save killed at any moment: after the next start plx.cfg holds its old bytes or its new
// ones, whole, and nothing is left beside it. The moments are the Save's system calls that
// change the disk: a run under strace is killed as it enters one of them (the Kth call of
// its kind), chosen among all of a Save's, so that every state between two of them is met,
// many times.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "platform/files/edit_lock.h"
#include "platform/files/lock_holders.h"
#include "saving/saving_fixture.h"

namespace plx::test {
namespace {

// A call of the Save: its kind and which of its kind it is, counted from the program's start.
struct Moment {
  std::string call;
  int number;
};

// The calls that change what is on disk: before each of them the files are in another
// state. Calls of other kinds are also made at the start, as often as the lock directory
// has entries, so their numbers within a Save are not the same from run to run.
bool ChangesTheDisk(const std::string& call) {
  for (const char* kind :
       {"pwrite64", "ftruncate", "fallocate", "fsync", "fdatasync", "linkat", "renameat",
        "renameat2", "mkdirat", "unlinkat", "fchown", "fchmod", "fsetxattr", "ioctl"}) {
    if (call == kind) return true;
  }
  return false;
}

// Those calls between the Save's open and close, from a trace of one whole run.
std::vector<Moment> MomentsOfASave(const std::string& calls) {
  std::map<std::string, int> seen;
  std::vector<Moment> moments;
  bool inSave = false;
  std::istringstream in(calls);
  std::string text;
  while (std::getline(in, text)) {
    const std::string call = CallOf(text);
    if (call.empty()) continue;
    const int number = ++seen[call];
    if (Has(text, "\"file open-write plx.cfg\\n\"")) inSave = true;
    if (inSave && Has(text, "\"file close plx.cfg\\n\"")) break;
    if (inSave && ChangesTheDisk(call)) moments.push_back({call, number});
  }
  return moments;
}

bool Contains(const std::vector<Moment>& moments, const std::string& call) {
  for (const Moment& moment : moments) {
    if (moment.call == call) return true;
  }
  return false;
}

// Waits until no process holds a lock on the files named or on any file in `directory`:
// a killed editor lets go of them once it is gone, which a busy machine may put off for
// seconds. A minute at most.
void AwaitNoLockOn(std::vector<std::string> paths, const std::string& directory) {
  if (std::filesystem::exists(directory)) {
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      paths.push_back(entry.path().string());
    }
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  for (const std::string& path : paths) {
    struct stat info {};
    while (stat(path.c_str(), &info) == 0 && Locked(info.st_dev, info.st_ino) &&
           std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

struct Layout {
  const char* name;
  bool secondLink;   // a second link makes Save rewrite plx.cfg in place
  const char* step;  // a call only this way of saving makes
  int kills;
};

void PrintTo(const Layout& c, std::ostream* out) {
  *out << c.name;
}

const Layout kLayouts[] = {
    {"RewriteInPlace", true, "ftruncate", 1000},
    {"Rename", false, "renameat", 300},
};

struct Slot {
  TempDir program{0755}, elsewhere{0755}, harness{01777};
};

class KilledWhileSaving : public ::testing::TestWithParam<Layout> {};

TEST_P(KilledWhileSaving, LeavesTheOldOrTheNewFileAfterTheNextStart) {
  const Layout& c = GetParam();
  constexpr int kAtATime = 8;
  std::vector<std::unique_ptr<Slot>> slots;
  for (int i = 0; i < kAtATime; ++i) {
    slots.push_back(std::make_unique<Slot>());
    InstallProgram(slots.back()->program.path());
    PutFile(slots.back()->program.File("plx.cfg"), kConfig);
    if (c.secondLink) {
      ASSERT_EQ(link(slots.back()->program.File("plx.cfg").c_str(),
                     slots.back()->elsewhere.File("plx.cfg").c_str()),
                0);
    }
  }
  const std::vector<std::string> strace = UnderStrace({});
  RunOptions traced = Editor(slots[0]->program, slots[0]->harness, kClearFirst);
  traced.wrapper = strace;
  const std::string calls = slots[0]->harness.File("calls");
  traced.wrapper.insert(traced.wrapper.end(), {"-o", calls, "-e", "trace=all"});
  const RunResult calibration = RunPlxCfg(traced);
  if (calibration.status != 0) GTEST_SKIP() << "strace cannot run here: " << calibration.err;
  ASSERT_EQ(ReadFileBytes(slots[0]->program.File("plx.cfg")), kWithoutFirst);
  const std::vector<Moment> moments = MomentsOfASave(ReadFileBytes(calls));
  ASSERT_TRUE(Contains(moments, c.step)) << ReadFileBytes(calls);
  PutFile(slots[0]->program.File("plx.cfg"), kConfig);

  std::mt19937 random(20);
  int damaged = 0, killed = 0;
  for (int round = 0; round * kAtATime < c.kills; ++round) {
    std::vector<std::unique_ptr<ProgramRun>> runs;
    for (const auto& slot : slots) {
      // Every moment in turn, then at random.
      const int index = round * kAtATime + static_cast<int>(runs.size());
      const Moment& at = index < static_cast<int>(moments.size())
                             ? moments[static_cast<std::size_t>(index)]
                             : moments[random() % moments.size()];
      RunOptions setUp = Editor(slot->program, slot->harness, kClearFirst);
      setUp.wrapper = strace;
      setUp.wrapper.insert(
          setUp.wrapper.end(),
          {"-o", "/dev/null", "-e", "trace=" + at.call, "-e",
           "inject=" + at.call + ":signal=KILL:when=" + std::to_string(at.number)});
      runs.push_back(std::make_unique<ProgramRun>(setUp));
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const RunResult run = runs[i]->Wait();
      killed += run.status == 128 + SIGKILL;
      const Slot& slot = *slots[i];
      const std::string cfg = slot.program.File("plx.cfg");
      const std::string left = ReadFileBytes(cfg);
      const bool whole = left == kConfig || left == kWithoutFirst;
      damaged += !whole;
      // Under strace the killed editor may still be on its way out, its files open, when its
      // tracer has ended and the run is collected: the next start comes after it.
      // Its new file beside plx.cfg is locked too until it is gone.
      AwaitNoLockOn({LockFileFor(cfg)}, slot.harness.File("state/plx_cfg"));
      AwaitNoLockOn({}, slot.program.path());
      // The next start: it loads, and the script ends it at once. Should the killed editor
      // still hold its lock, the start is refused without touching anything: it is tried
      // again until that editor is gone (a minute at most).
      RunResult next = RunPlxCfg(Editor(slot.program, slot.harness, ""));
      for (const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
           next.status == 1 && Has(next.err, "is open in another editor") &&
           std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        next = RunPlxCfg(Editor(slot.program, slot.harness, ""));
      }
      const std::string after = ReadFileBytes(cfg);
      const std::string where = "round " + std::to_string(round) + " slot " + std::to_string(i) +
                                ": " + run.err + next.err;
      EXPECT_EQ(next.status, 3) << where;
      EXPECT_TRUE(after == kConfig || after == kWithoutFirst) << where;
      EXPECT_EQ(Has(next.trace, "half rewritten by a Save cut short"), !whole) << where;
      EXPECT_EQ(Names(slot.program.path()), (std::vector<std::string>{"plx.cfg", "plx_cfg"}))
          << where;
      const std::string state = slot.harness.File("state/plx_cfg");
      if (std::filesystem::exists(state)) {
        EXPECT_EQ(Names(state), std::vector<std::string>{}) << "a journal is left: " << where;
      }
      if (c.secondLink) {
        EXPECT_EQ(Stat(cfg).st_nlink, 2u) << where;
      }
      WriteFileBytes(cfg, kConfig);
      if (HasFailure()) return;
    }
  }
  // Most kills land inside the Save, and in place some leave a file only the journal mends.
  EXPECT_GT(killed, c.kills * 9 / 10);
  if (c.secondLink) {
    EXPECT_GT(damaged, 0);
  }
  RecordProperty("killed", killed);
  RecordProperty("damaged", damaged);
}

INSTANTIATE_TEST_SUITE_P(Saving, KilledWhileSaving, ::testing::ValuesIn(kLayouts),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A journal whose file was changed by someone else since the rewrite was cut short (it is no
// mixture of its old and new bytes): what stands there now is not overwritten with the old.
TEST(Journal, OfAFileChangedSinceIsNotPutBack) {
  TempDir program(0755), elsewhere(0755), harness(01777);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig);
  ASSERT_EQ(link(cfg.c_str(), elsewhere.File("plx.cfg").c_str()), 0);
  RunOptions setUp = Editor(program, harness, kClearFirst);
  setUp.wrapper = UnderStrace(
      {"-o", "/dev/null", "-e", "trace=ftruncate", "-e", "inject=ftruncate:signal=KILL:when=1"});
  const RunResult killed = RunPlxCfg(setUp);
  if (killed.status != 128 + SIGKILL) GTEST_SKIP() << "strace cannot run here: " << killed.err;
  AwaitNoLockOn({LockFileFor(cfg)}, harness.File("state/plx_cfg"));
  ASSERT_NE(ReadFileBytes(cfg), kConfig) << "the kill came before the write";
  ASSERT_EQ(Names(harness.File("state/plx_cfg")).size(), 1u) << "no journal left";
  const std::string theirs = Record("D 1,1", "Written by the scheduler since", "C:\\NEW.BAT");
  WriteFileBytes(cfg, theirs);
  const RunResult next = RunPlxCfg(Editor(program, harness, ""));
  EXPECT_EQ(next.status, 3) << next.err;
  EXPECT_FALSE(Has(next.trace, "half rewritten")) << next.trace;
  EXPECT_EQ(ReadFileBytes(cfg), theirs);
  EXPECT_EQ(Names(harness.File("state/plx_cfg")), std::vector<std::string>{})
      << "the journal stays";
}

}  // namespace
}  // namespace plx::test
