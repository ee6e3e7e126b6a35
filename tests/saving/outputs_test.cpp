// The files a run writes for its user (--trace, --screen, --png, the script's snapshots) are
// never plx.cfg or one of its own files, by any name: a symbolic or hard link made before the
// run or while it runs, a name beside plx.cfg, a directory link that leads there. And a file
// another user planted at such a name is not written through.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/files/edit_lock.h"
#include "saving/saving_fixture.h"

namespace plx::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kProgramAlone = {"plx.cfg", "plx_cfg"};

std::string Replaced(std::string text, const TempDir& program, const TempDir& harness) {
  for (const auto& [mark, path] : {std::pair{"{P}", &program.path()}, {"{H}", &harness.path()}}) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
      text.replace(at, 3, *path);
    }
  }
  return text;
}

// A snapshot step whose files lead to plx.cfg or beside it. The run stops there with a
// usage error before its Save; plx.cfg is as it was, and nothing appears beside it.
struct Snapshot {
  const char* name;
  const char* step;  // the snapshot's NAME, {P} the program's directory, {H} the harness
  std::function<void(const std::string& cfg, const TempDir& program, const TempDir& harness)> plant;
  const char* refused;  // the file named in the line
  const char* why;      // "" for the edited file's refusal, else the reason
};

void PrintTo(const Snapshot& c, std::ostream* out) {
  *out << c.name;
}

const auto kNothing = [](const std::string&, const TempDir&, const TempDir&) {};

const Snapshot kSnapshots[] = {
    {"TextSymlinkedToPlxCfg", "shot",
     [](const std::string& cfg, const TempDir&, const TempDir& harness) {
       ASSERT_EQ(symlink(cfg.c_str(), harness.File("shot.txt").c_str()), 0);
     },
     "{H}/shot.txt", ""},
    {"TextHardLinkedToPlxCfg", "shot",
     [](const std::string& cfg, const TempDir&, const TempDir& harness) {
       ASSERT_EQ(link(cfg.c_str(), harness.File("shot.txt").c_str()), 0);
     },
     "{H}/shot.txt", ""},
    {"PictureSymlinkedToPlxCfg", "shot",
     [](const std::string& cfg, const TempDir&, const TempDir& harness) {
       ASSERT_EQ(symlink(cfg.c_str(), harness.File("shot.png").c_str()), 0);
     },
     "{H}/shot.png", ""},
    {"PictureHardLinkedToPlxCfg", "shot",
     [](const std::string& cfg, const TempDir&, const TempDir& harness) {
       ASSERT_EQ(link(cfg.c_str(), harness.File("shot.png").c_str()), 0);
     },
     "{H}/shot.png", ""},
    // plx.cfg.txt and plx.cfg.png would lie beside plx.cfg, among the names Save uses.
    {"NamedPlxCfg", "{P}/plx.cfg", kNothing, "{P}/plx.cfg.txt", ""},
    {"NamedLikeARescueFile", "{P}/plx.cfg.rescue-AbCdEf", kNothing, "{P}/plx.cfg.rescue-AbCdEf.txt",
     ""},
    {"NamedPlxCfgThroughALinkToItsDirectory", "{H}/there/plx.cfg",
     [](const std::string&, const TempDir& program, const TempDir& harness) {
       ASSERT_EQ(symlink(program.path().c_str(), harness.File("there").c_str()), 0);
     },
     "{H}/there/plx.cfg.txt", ""},
    // Not plx.cfg, but a link all the same: never written through.
    {"TextSymlinkedElsewhere", "shot",
     [](const std::string&, const TempDir&, const TempDir& harness) {
       PutFile(harness.File("elsewhere"), "not for the screen\n");
       ASSERT_EQ(symlink("elsewhere", harness.File("shot.txt").c_str()), 0);
     },
     "{H}/shot.txt", "it is a symbolic link"},
};

class SnapshotOnTheEditedFile : public ::testing::TestWithParam<Snapshot> {};

TEST_P(SnapshotOnTheEditedFile, IsAUsageErrorThatLeavesPlxCfgAsItWas) {
  const Snapshot& c = GetParam();
  TempDir program(0755), harness(0777);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig);
  c.plant(cfg, program, harness);
  // An edit first: a run that writes its screen into plx.cfg would never have saved.
  const RunResult run = RunPlxCfg(
      Editor(program, harness,
             Script({"key c", "snapshot " + Replaced(c.step, program, harness), "key s"})));

  EXPECT_EQ(run.status, 2) << run.err;
  const std::string what = "plx_cfg: " + harness.File("script") + ":2: snapshot";
  const std::string refused = Replaced(c.refused, program, harness);
  EXPECT_EQ(run.err, *c.why == '\0' ? what + " must not name " + cfg +
                                          " or a file of its own beside it: " + refused + "\n"
                                    : what + " cannot write " + refused + ": " + c.why + "\n");
  EXPECT_EQ(ReadFileBytes(cfg), kConfig);
  EXPECT_EQ(Names(program.path()), kProgramAlone);
  if (fs::exists(harness.File("elsewhere"))) {
    EXPECT_EQ(ReadFileBytes(harness.File("elsewhere")), "not for the screen\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, SnapshotOnTheEditedFile, ::testing::ValuesIn(kSnapshots),
                         [](const auto& tested) { return std::string(tested.param.name); });

// While runs take snapshots, another process keeps putting links to plx.cfg at their names
// and taking them away again: whatever each snapshot meets, plx.cfg never gets its bytes.
TEST(Outputs, LinksSwappedUnderSnapshotsNeverReachPlxCfg) {
  TempDir program(0755), harness(0777);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig);
  const pid_t racer = fork();
  if (racer == 0) {
    const std::string text = harness.File("shot.txt"), picture = harness.File("shot.png");
    for (;;) {
      for (const std::string& name : {text, picture}) {
        link(cfg.c_str(), name.c_str());
        unlink(name.c_str());
        symlink(cfg.c_str(), name.c_str());
        unlink(name.c_str());
      }
    }
  }
  int refusals = 0;
  for (int run = 0; run < 40 && !HasFailure(); ++run) {
    const RunResult result =
        RunPlxCfg(Editor(program, harness, Script(Repeat("snapshot shot", 25))));
    EXPECT_TRUE(result.status == 3 || result.status == 2) << result.err;
    refusals += result.status == 2;
    EXPECT_EQ(ReadFileBytes(cfg), kConfig) << "run " << run;
  }
  kill(racer, SIGKILL);
  waitpid(racer, nullptr, 0);
  EXPECT_EQ(Names(program.path()), kProgramAlone);
  EXPECT_GT(refusals, 0) << "the racer never met a snapshot";
}

// The files of the end are opened when they are written: a link to plx.cfg made at their
// name while the editor runs, after the start found nothing there, is refused then, on
// the descriptor. The run ends as it would have (the script used up), with the one line.
struct EndFile {
  const char* option;
  const char* file;  // in the harness
};

void PrintTo(const EndFile& c, std::ostream* out) {
  *out << c.option;
}

class EndFileLinkedWhileRunning : public ::testing::TestWithParam<EndFile> {};

TEST_P(EndFileLinkedWhileRunning, IsRefusedAtTheEnd) {
  const EndFile& c = GetParam();
  TempDir program(0755), harness(0777);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig);
  // The editor waits at its snapshot, the form up, until the test has made the link.
  ASSERT_EQ(mkfifo(harness.File("held.txt").c_str(), 0666), 0);
  RunOptions setUp = Editor(program, harness, Script({"key c", "snapshot held"}));
  setUp.arguments.push_back(std::string(c.option) + "=" + harness.File(c.file));
  ProgramRun editor(setUp);
  for (int i = 0; i < 2000 && !Has(ReadFileBytes(harness.File("trace")), "file close plx.cfg\n");
       ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_FALSE(fs::exists(harness.File(c.file)));
  ASSERT_EQ(link(cfg.c_str(), harness.File(c.file).c_str()), 0);
  ReleaseHeld(harness.File("held.txt"));
  const RunResult run = editor.Wait();

  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_EQ(run.err, std::string("plx_cfg: ") + c.option + " must not name " + cfg +
                         " or a file of its own beside it: " + harness.File(c.file) + "\n");
  EXPECT_EQ(ReadFileBytes(cfg), kConfig);
}

const EndFile kEndFiles[] = {{"--screen", "screen"}, {"--png", "end.png"}};

INSTANTIATE_TEST_SUITE_P(Outputs, EndFileLinkedWhileRunning, ::testing::ValuesIn(kEndFiles),
                         [](const auto& tested) { return std::string(tested.param.option + 2); });

// The files kept with plx.cfg by another of their names: a rescue file of an earlier Save
// through a hard link elsewhere, the lock file of an editor at work through one beside it
// (its directory may be a file system of its own). Refused at the start, touching nothing.
struct Kept {
  const char* name;
  const char* option;
  bool lock;  // the lock file, else a rescue file beside plx.cfg
};

void PrintTo(const Kept& c, std::ostream* out) {
  *out << c.name;
}

const Kept kKept[] = {
    {"TraceOnARescueFile", "--trace", false},
    {"ScreenOnARescueFile", "--screen", false},
    {"PngOnARescueFile", "--png", false},
    {"TraceOnTheLockFile", "--trace", true},
};

class OutputOnAFileKeptWithPlxCfg : public ::testing::TestWithParam<Kept> {};

TEST_P(OutputOnAFileKeptWithPlxCfg, IsAUsageErrorThatTouchesNothing) {
  const Kept& c = GetParam();
  TempDir program(0755), harness(0777), elsewhere(0755);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig);
  const std::string kept = c.lock ? LockFileFor(cfg) : program.File("plx.cfg.rescue-AbCdEf");
  const std::string other = c.lock ? kept + ".other-name" : elsewhere.File("kept.txt");
  // The lock as an editor holds it, while the second one starts.
  const int held = c.lock ? HoldEditLock(cfg, Me()) : -1;
  if (c.lock) {
    ASSERT_GE(held, 0) << kept;
  } else {
    PutFile(kept, kFirst, 0600);
  }
  ASSERT_EQ(link(kept.c_str(), other.c_str()), 0) << other;
  const std::string bytes = ReadFileBytes(kept);
  RunOptions setUp = Editor(program, harness, kClearFirst);
  setUp.arguments.push_back(std::string(c.option) + "=" + other);
  const RunResult run = RunPlxCfg(setUp);
  if (c.lock) {
    unlink(other.c_str());
    unlink(kept.c_str());
    close(held);
  }

  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, std::string("plx_cfg: ") + c.option + " must not name " + cfg +
                         " or a file of its own beside it: " + other + " (see --help)\n");
  EXPECT_EQ(ReadFileBytes(cfg), kConfig);
  if (!c.lock) {
    EXPECT_EQ(ReadFileBytes(kept), bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputOnAFileKeptWithPlxCfg, ::testing::ValuesIn(kKept),
                         [](const auto& tested) { return std::string(tested.param.name); });

// What another user leaves at the name of root's trace, in a directory everyone may write:
// root does not write through it, and what she left is as she left it.
struct Planted {
  const char* name;
  std::function<void(const std::string& at, const TempDir& harness)> plant;
  const char* why;
};

void PrintTo(const Planted& c, std::ostream* out) {
  *out << c.name;
}

// Her file, made as her.
void AsHer(const std::function<void()>& act) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (setgid(kOther.gid) != 0 || setuid(kOther.uid) != 0) _exit(1);
    act();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

const Planted kPlanted[] = {
    {"HerFile",
     [](const std::string& at, const TempDir&) {
       AsHer([&] { PutFile(at, "hers\n", 0666, kOther); });
     },
     "it belongs to another user (uid 65533)"},
    // She would read what root's run writes; opening it must not wait for her either.
    {"HerFifo",
     [](const std::string& at, const TempDir&) {
       AsHer([&] {
         if (mkfifo(at.c_str(), 0666) != 0) _exit(1);
       });
     },
     "it belongs to another user (uid 65533)"},
    {"HerLinkToRootsFile",
     [](const std::string& at, const TempDir& harness) {
       PutFile(harness.File("roots"), "root's own\n", 0600);
       AsHer([&] {
         if (symlink(harness.File("roots").c_str(), at.c_str()) != 0) _exit(1);
       });
     },
     "it is a symbolic link"},
    {"ASecondNameOfRootsFile",
     [](const std::string& at, const TempDir& harness) {
       PutFile(harness.File("roots"), "root's own\n", 0600);
       ASSERT_EQ(link(harness.File("roots").c_str(), at.c_str()), 0);
     },
     "it has other names (2 links)"},
};

class PlantedOutput : public ::testing::TestWithParam<Planted> {};

TEST_P(PlantedOutput, IsNotWrittenThrough) {
  const Planted& c = GetParam();
  NEED_OTHER_USERS();
  TempDir program(0755), harness(0777), shared(01777);
  InstallProgram(program.path());
  PutFile(program.File("plx.cfg"), kConfig);
  const std::string at = shared.File("trace.txt");
  c.plant(at, harness);
  struct stat before = Stat(at);
  RunOptions setUp = Editor(program, harness, kClearFirst);
  setUp.arguments.push_back("--trace=" + at);
  const RunResult run = RunPlxCfg(setUp);

  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "plx_cfg: --trace cannot write " + at + ": " + c.why + "\n");
  EXPECT_EQ(ReadFileBytes(program.File("plx.cfg")), kConfig);
  const struct stat after = Stat(at);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_size, before.st_size);
  if (fs::exists(harness.File("roots"))) {
    EXPECT_EQ(ReadFileBytes(harness.File("roots")), "root's own\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, PlantedOutput, ::testing::ValuesIn(kPlanted),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace plx::test
