// One editor per file: a second editor is refused at once while the first runs, and two
// started at the same moment leave plx.cfg whole and as one of them saved it.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "saving/saving_fixture.h"

namespace plx::test {
namespace {

class SecondEditor : public ::testing::TestWithParam<User> {};

TEST_P(SecondEditor, IsRefusedInOneLineWhileTheFirstRunsAndTheFirstThenSaves) {
  const User user = GetParam();
  if (user.uid != geteuid()) NEED_OTHER_USERS();
  Place program(0755, user);
  InstallProgram(program.path());
  PutFile(program.File("plx.cfg"), kConfig, 0644, user);
  Place firstHarness(0777), secondHarness(0777);
  // The first editor stops at its snapshot until the test reads it: the form is up and
  // the lock is held meanwhile.
  ASSERT_EQ(mkfifo(firstHarness.File("held.txt").c_str(), 0666), 0);
  chmod(firstHarness.File("held.txt").c_str(), 0666);
  EditorSetUp first =
      Editor(program, firstHarness, Script({"snapshot held", "key c", "key s"}), user);
  const pid_t firstPid = StartEditor(first);
  for (int i = 0; i < 2000 && !HoldsALock(firstPid); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(HoldsALock(firstPid)) << "the first editor never took its lock";

  const EditorRun second = RunEditor(Editor(program, secondHarness, kClearSecond, user));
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
  const EditorRun run = WaitFor(firstPid, first);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(program.File("plx.cfg")), kWithoutFirst);
  EXPECT_EQ(Stat(program.File("plx.cfg")).st_uid, user.uid);
  EXPECT_EQ(Names(program.path()), (std::vector<std::string>{"plx.cfg", "plx_cfg"}));
}

INSTANTIATE_TEST_SUITE_P(Saving, SecondEditor, ::testing::Values(kRoot, kNobody),
                         [](const auto& tested) {
                           return std::string(tested.param.uid == 0 ? "AsRoot" : "AsAPlainUser");
                         });

// Two editors released at the same moment, pair after pair, many pairs at a time.
class EditorsAtTheSameMoment : public ::testing::TestWithParam<User> {};

TEST_P(EditorsAtTheSameMoment, LeavePlxCfgAsOneOfThemSavedIt) {
  const User user = GetParam();
  if (user.uid != geteuid()) NEED_OTHER_USERS();
  constexpr int kPairs = 200;
  constexpr int kAtATime = 20;
  struct Slot {
    std::unique_ptr<Place> program, harnessA, harnessB;
  };
  std::vector<Slot> slots(kAtATime);
  for (Slot& slot : slots) {
    slot.program = std::make_unique<Place>(0755, user);
    slot.harnessA = std::make_unique<Place>(0777);
    slot.harnessB = std::make_unique<Place>(0777);
    InstallProgram(slot.program->path());
  }
  for (int round = 0; round < kPairs / kAtATime; ++round) {
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<std::pair<EditorSetUp, pid_t>> started;
    for (Slot& slot : slots) {
      PutFile(slot.program->File("plx.cfg"), kConfig, 0644, user);
      for (auto [harness, script] : {std::pair{slot.harnessA.get(), kClearFirst},
                                     std::pair{slot.harnessB.get(), kClearSecond}}) {
        EditorSetUp setUp = Editor(*slot.program, *harness, script, user);
        setUp.release = gate[0];
        setUp.releaseWriteEnd = gate[1];
        started.emplace_back(setUp, StartEditor(setUp));
      }
    }
    close(gate[0]);
    close(gate[1]);  // every editor of the round starts now
    for (std::size_t i = 0; i < started.size(); i += 2) {
      const EditorRun a = WaitFor(started[i].second, started[i].first);
      const EditorRun b = WaitFor(started[i + 1].second, started[i + 1].first);
      const std::string& directory = started[i].first.programDirectory;
      const std::string file = ReadFileBytes(directory + "/plx.cfg");
      const std::string pair = "round " + std::to_string(round) + " pair " + std::to_string(i / 2) +
                               ": " + a.err + b.err;
      for (const EditorRun* run : {&a, &b}) {
        if (run->status == 1) {
          EXPECT_TRUE(Has(run->err, "is open in another editor")) << pair;
          EXPECT_EQ(LineCountOf(run->err), 1) << pair;
        } else {
          EXPECT_EQ(run->status, 0) << pair;
        }
      }
      if (a.status == 0 && b.status == 0) {
        // One after the other: the second saved its edit over the first's file.
        EXPECT_TRUE(file == kThird || file == kSecond) << pair;
      } else if (a.status == 0) {
        EXPECT_EQ(file, kWithoutFirst) << pair;
      } else if (b.status == 0) {
        EXPECT_EQ(file, kWithoutSecond) << pair;
      } else {
        ADD_FAILURE() << "neither editor saved: " << pair;
      }
      EXPECT_EQ(Names(directory), (std::vector<std::string>{"plx.cfg", "plx_cfg"})) << pair;
      if (HasFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Saving, EditorsAtTheSameMoment, ::testing::Values(kRoot, kNobody),
                         [](const auto& tested) {
                           return std::string(tested.param.uid == 0 ? "AsRoot" : "AsAPlainUser");
                         });

}  // namespace
}  // namespace plx::test
