// Faults through the real program: a Save that cannot complete, a plx.cfg that cannot be
// read, and the program killed while a person edits. In every one plx.cfg stays byte for
// byte as it was.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "support/files_and_scripts.h"
#include "support/run_binary.h"

namespace plx::test {
namespace {

namespace fs = std::filesystem;

const std::string kConfig = Records(3);

// Everything in the program's directory but the program, plx.cfg and the harness's files.
std::vector<std::string> Leftovers(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name != "plx_cfg" && name != "plx.cfg" && name != "run") names.push_back(name);
  }
  return names;
}

// --- a Save that cannot complete ---

// Where the program lives and what stops its Save. The harness's own files (script, trace,
// screen, output) are kept writable elsewhere and mounted over dir/run for the run.
class FailedSave : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const std::string& point : mounted_) umount2(point.c_str(), MNT_DETACH);
  }

  void NeedMounts() {
    const std::string why = OwnMountNamespace();
    if (!why.empty()) GTEST_SKIP() << "no mount namespace of our own here (" << why << ")";
  }

  void Mount(const std::string& source, const std::string& target, const char* type,
             unsigned long flags, const std::string& data = "") {
    ASSERT_EQ(
        mount(source.c_str(), target.c_str(), type, flags, data.empty() ? nullptr : data.c_str()),
        0)
        << target << ": " << std::strerror(errno);
    mounted_.insert(mounted_.begin(), target);
  }

  // Shell steps between laying out the directory and starting the program: the harness's
  // files move to a writable place mounted over dir/run.
  std::string KeepRunWritable() {
    mounted_.insert(mounted_.begin(), dir_.File("run"));
    return "cp -a " + dir_.File("run") + "/. " + harness_.path() + " && mount --bind " +
           harness_.path() + " " + dir_.File("run") + " && ";
  }

  // Keyboard operation: Clear on set 1 (so that the new content differs), then Save.
  RunResult ClearAndSave(const std::string& prefix) {
    RunOptions options;
    options.arguments = {"/M"};
    options.config = kConfig;
    options.script = Script({"key c", "key s"});
    options.shellPrefix = prefix;
    return RunPlxCfg(dir_, options);
  }

  void ExpectOldFileAndReport(const RunResult& run, const std::string& report,
                              const std::string& reason) {
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(Wrote(run.trace, "graphics", 1, 1, "Saving configuration...")) << run.trace;
    EXPECT_TRUE(Has(run.err, "plx_cfg: unrecoverable error " + report)) << run.err;
    EXPECT_TRUE(Has(run.err, reason)) << run.err;
    EXPECT_EQ(LineCount(run.err), 1) << run.err;
    EXPECT_EQ(ReadFileBytes(dir_.File("plx.cfg")), kConfig);
    // Nothing typed is lost: the lines Save would have written are in the rescue file the
    // line names, in the user's state directory (the directory takes no file).
    const std::string rescue = RescueNamedIn(run.err);
    EXPECT_EQ(rescue.rfind(dir_.File("run/state/plx_cfg/plx.cfg.rescue-"), 0), 0u) << run.err;
    EXPECT_EQ(ReadFileBytes(rescue), kConfig.substr(kConfig.find("I 01"))) << rescue;
  }

  TempDir dir_;
  TempDir harness_;
  std::vector<std::string> mounted_;  // innermost first
};

TEST_F(FailedSave, ReadOnlyFileSystem) {
  NeedMounts();
  Mount(dir_.path(), dir_.path(), nullptr, MS_BIND);
  const RunResult run =
      ClearAndSave(KeepRunWritable() + "mount -o remount,bind,ro " + dir_.path() + " && ");
  ExpectOldFileAndReport(run, "70 (permission denied): plx.cfg: may not be written",
                         "Read-only file system");
  EXPECT_TRUE(Leftovers(dir_).empty());
}

TEST_F(FailedSave, FullDisk) {
  NeedMounts();
  // Room for the program and its configuration, which a filler then takes up.
  const auto room = fs::file_size(PLX_BINARY) + 1024 * 1024;
  Mount("plx_full", dir_.path(), "tmpfs", 0, "size=" + std::to_string(room));
  const RunResult run = ClearAndSave(KeepRunWritable() + "{ cat /dev/zero > " +
                                     dir_.File("filler") + "; } 2>/dev/null; ");
  ExpectOldFileAndReport(run, "61 (disk full): plx.cfg (writing its new file beside it)",
                         "No space left on device");
  EXPECT_EQ(Leftovers(dir_), std::vector<std::string>{"filler"});
}

// Save's temporary files have names of their own each time: what stands at the name an
// earlier version used stops nothing and is not touched.
TEST_F(FailedSave, TheOldTemporaryNameTakenByADirectoryStopsNothing) {
  fs::create_directory(dir_.File("plx.cfg.tmp"));
  const RunResult run = ClearAndSave("");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(dir_.File("plx.cfg")), kConfig.substr(kConfig.find("I 01")));
  EXPECT_TRUE(fs::is_directory(dir_.File("plx.cfg.tmp"))) << "what stood there is not ours";
  EXPECT_EQ(Leftovers(dir_), std::vector<std::string>{"plx.cfg.tmp"});
}

// Save cannot write plx.cfg (in place, it needs a journal first) and no place can take the
// edits either: the temporary directory, her only private place, is full. The editor goes
// back to the form with the reason over its last row; once space is freed, Save works.
TEST_F(FailedSave, NowhereToKeepTheEditsKeepsTheFormUpUntilSpaceIsFreed) {
  if (!ActingAsOthersPossible()) GTEST_SKIP() << "needs root to act as another user";
  NeedMounts();
  TempDir program(0755), harness(01777), temporary(01777);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig, 0644, kNobody);  // hers to write, in root's directory
  Mount("plx_full", temporary.path(), "tmpfs", 0, "size=64k,mode=1777");
  const std::string filler = temporary.File("filler");
  std::system(("{ cat /dev/zero > " + filler + "; } 2>/dev/null").c_str());
  ASSERT_EQ(mkfifo(harness.File("held.txt").c_str(), 0666), 0);
  chmod(harness.File("held.txt").c_str(), 0666);
  RunOptions setUp;
  setUp.directory = program.path();
  setUp.harness = setUp.workingDirectory = harness.path();
  setUp.withConfig = false;
  setUp.user = kNobody;
  setUp.arguments = {"/M"};
  setUp.script = Script({"key c", "key s", "snapshot held", "key s"});
  setUp.temporaryDirectory = temporary.path();
  setUp.stateDirectory = "/nonexistent";  // and no home of her own
  ProgramRun editor(setUp);
  const std::string notice = "Not saved nor kept anywhere (disk full). Make room, then Save.";
  for (int i = 0; i < 2000 && !Has(ReadFileBytes(harness.File("trace")), notice); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(Has(ReadFileBytes(harness.File("trace")), "notice \"" + notice + "\"\n"))
      << ReadFileBytes(harness.File("trace"));
  EXPECT_EQ(ReadFileBytes(cfg), kConfig);
  fs::remove(filler);
  // The form as the snapshot shows it, with the notice over row 25.
  const std::string held = ReadFileBytes(harness.File("held.txt"));
  EXPECT_EQ(ScreenRow(held, 25), notice + std::string(80 - notice.size(), ' ')) << held;
  EXPECT_TRUE(Has(ScreenRow(held, 2), "Parameter Set:")) << held;
  EXPECT_FALSE(Has(held, "Saving configuration...")) << held;
  const RunResult run = editor.Wait();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, SavedLine(2, cfg));
  EXPECT_EQ(ReadFileBytes(cfg), kConfig.substr(kConfig.find("I 01")));
  EXPECT_TRUE(Has(run.trace, "notice \"\"\nclear graphics\n")) << run.trace;
}

// --- a plx.cfg that cannot be read ---

struct Unreadable {
  const char* name;
  void (*make)(const std::string& path);
  fs::file_type stays;
  const char* code;    // as the screen shows it, blanks around
  const char* report;  // standard error's line, from the code on
};

const Unreadable kUnreadable[] = {
    {"Directory", [](const std::string& path) { fs::create_directory(path); },
     fs::file_type::directory, " 75 ", "75 (path/file access error): plx.cfg: is a directory"},
    {"Fifo", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); },
     fs::file_type::fifo, " 75 ", "75 (path/file access error): plx.cfg: is not a regular file"},
    {"LinkToItself", [](const std::string& path) { fs::create_symlink("plx.cfg", path); },
     fs::file_type::symlink, " 76 ",
     "76 (path not found): plx.cfg: Too many levels of symbolic links"},
};

void PrintTo(const Unreadable& c, std::ostream* out) {
  *out << c.name;
}

class UnreadableConfiguration : public ::testing::TestWithParam<Unreadable> {};

TEST_P(UnreadableConfiguration, EndsWithItsCodeAndAClearMessage) {
  const Unreadable& c = GetParam();
  TempDir dir;
  c.make(dir.File("plx.cfg"));
  RunOptions options;
  options.arguments = {"/M"};
  options.withConfig = false;
  options.script = Script({"key s"});
  const RunResult run = RunPlxCfg(dir, options);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(Wrote(run.trace, "text", 1, 1, "Unrecoverable error : ")) << run.trace;
  EXPECT_TRUE(Wrote(run.trace, "text", 1, 23, c.code)) << run.trace;
  EXPECT_EQ(run.err, std::string("plx_cfg: unrecoverable error ") + c.report + "\n");
  EXPECT_FALSE(Has(run.trace, "file open-write")) << "nothing is saved after a failed start";
  EXPECT_EQ(fs::symlink_status(dir.File("plx.cfg")).type(), c.stays);
  EXPECT_TRUE(Leftovers(dir).empty());
}

INSTANTIATE_TEST_SUITE_P(NoFileToRead, UnreadableConfiguration, ::testing::ValuesIn(kUnreadable),
                         [](const auto& tested) { return std::string(tested.param.name); });

// --- killed while editing ---

// A signal while the form is shown: a hang-up, SIGTERM or SIGQUIT ends the run by the way
// out, which keeps an edit not saved in a rescue file (exactly what Save would have
// written, the user's alone, named on standard error); SIGKILL cannot be caught and keeps
// nothing. plx.cfg stays as it was either way.
struct Killed {
  int signal;
  bool edited;
};

void PrintTo(const Killed& c, std::ostream* out) {
  *out << sigabbrev_np(c.signal) << (c.edited ? " edited" : " unchanged");
}

class KilledWhileEditing : public ::testing::TestWithParam<Killed> {};

TEST_P(KilledWhileEditing, LeavesPlxCfgAsItWasAndKeepsTheEditsWhereItCan) {
  const Killed& c = GetParam();
  // Mouse operation: a message line of set 1 edited (or not), then the program sits in the
  // mouse loop for a long while (on the virtual clock, one poll a millisecond) until the
  // signal comes.
  const std::vector<std::string> edit = {"click 300 230", "type changed but not saved", "key TAB"};
  RunOptions saving;
  saving.config = kConfig;
  saving.script = Script(Join(edit, {"click 577 104"}));
  TempDir savedDir;
  const RunResult saved = RunPlxCfg(savedDir, saving);
  ASSERT_EQ(saved.status, 0) << saved.err;
  const std::string saveWrites = ReadFileBytes(savedDir.File("plx.cfg"));

  TempDir dir;
  RunOptions options;
  options.directory = dir.path();
  options.config = kConfig;
  options.script = Script(Join(c.edited ? edit : std::vector<std::string>{},
                               Join({"snapshot run/edited"}, Repeat("wait 999999", 20))));
  ProgramRun program(options);
  // Whole, not only there: the snapshot is written while the test looks.
  const std::string edited = SnapshotWithin(dir.File("run/edited.txt"), 60);
  ASSERT_FALSE(edited.empty()) << "the form never showed";
  if (c.edited) {
    EXPECT_EQ(Columns(ScreenRow(edited, 17), 1, 21), "changed but not saved");
  }
  program.Signal(c.signal);
  const RunResult run = program.Wait();
  EXPECT_EQ(run.status, 128 + c.signal) << run.err;
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), kConfig);
  const std::string name = std::string("SIG") + sigabbrev_np(c.signal);
  const std::string unchanged =
      "plx_cfg: ended by " + name + " without saving; " + dir.File("plx.cfg") + " is unchanged";
  if (c.signal == SIGKILL) {
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(Leftovers(dir).empty());
  } else if (!c.edited) {
    EXPECT_EQ(run.err, unchanged + "\n");
    EXPECT_TRUE(Leftovers(dir).empty());
  } else {
    const std::string rescue = RescueNamedIn(run.err);
    EXPECT_EQ(run.err, unchanged + "; your edits were kept in " + rescue + "\n");
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>{fs::path(rescue).filename().string()});
    EXPECT_EQ(ReadFileBytes(rescue), saveWrites);
    struct stat info {};
    ASSERT_EQ(stat(rescue.c_str(), &info), 0) << rescue;
    EXPECT_EQ(info.st_mode & 07777, 0600u);
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, KilledWhileEditing,
                         ::testing::Values(Killed{SIGTERM, true}, Killed{SIGHUP, true},
                                           Killed{SIGQUIT, true}, Killed{SIGTERM, false},
                                           Killed{SIGHUP, false}, Killed{SIGKILL, true}),
                         [](const auto& tested) {
                           return std::string(sigabbrev_np(tested.param.signal)) +
                                  (tested.param.edited ? "Edited" : "Unchanged");
                         });

// A hang-up that whoever started the editor chose to ignore (nohup) stays ignored: the
// editor goes on, and a SIGTERM afterwards still ends it with the edits kept.
TEST(IgnoredHangUp, StaysIgnoredAndSigtermStillKeepsTheEdits) {
  TempDir dir;
  RunOptions options;
  options.directory = dir.path();
  options.config = kConfig;
  options.shellPrefix = "trap '' HUP;";
  options.script = Script(Join({"click 300 230", "type kept", "key TAB", "snapshot run/edited"},
                               Repeat("wait 999999", 20)));
  ProgramRun program(options);
  ASSERT_FALSE(SnapshotWithin(dir.File("run/edited.txt"), 60).empty()) << "the edit never happened";
  program.Signal(SIGHUP);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::string stat = ReadFileBytes("/proc/" + std::to_string(program.pid()) + "/stat");
  const std::size_t state = stat.rfind(") ");
  ASSERT_NE(state, std::string::npos) << "the editor is gone";
  EXPECT_NE(stat.substr(state + 2, 1), "Z") << stat;  // not ended, only not yet reaped
  program.Signal(SIGTERM);
  const RunResult run = program.Wait();
  EXPECT_EQ(run.status, 128 + SIGTERM) << run.err;
  EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), kConfig);
  EXPECT_FALSE(RescueNamedIn(run.err).empty()) << run.err;
}

}  // namespace
}  // namespace plx::test
