// The file's own rights: Save keeps owner, group, mode and links; it rewrites the file in
// place where a rename could not keep them, and refuses, with the edits kept in a rescue
// file, where the user may not write the file. A warning says so before the first edit,
// and only then.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "saving/saving_fixture.h"

namespace plx::test {
namespace {

constexpr const char* kCannotSave =
    "plx.cfg cannot be saved here (permission denied); edits go to a rescue file.";

constexpr User kNobodysGroup{0, 65534};  // root's file, of the user's group

// Who has the directory and plx.cfg (none: no plx.cfg), and who edits.
struct Rights {
  const char* name;
  User directoryOwner;
  mode_t directoryMode;
  std::optional<User> fileOwner;
  mode_t fileMode;
  User user;
};

void PrintTo(const Rights& c, std::ostream* out) {
  *out << c.name;
}

// One Save (Clear on set 1, or the day schedule switched on in a new set) in the layout a
// case describes.
class Layout {
 public:
  explicit Layout(const Rights& c)
      : program_(c.directoryMode, c.directoryOwner), harness_(0777), case_(c) {
    InstallProgram(program_.path());
    if (c.fileOwner) {
      PutFile(Cfg(), kConfig, c.fileMode, *c.fileOwner);
      before_ = Stat(Cfg());
    }
  }
  RunResult Save() {
    return RunPlxCfg(
        Editor(program_, harness_, case_.fileOwner ? kClearFirst : Script({"key s"}), case_.user));
  }
  std::string Cfg() const { return program_.File("plx.cfg"); }
  const TempDir& program() const { return program_; }
  std::string StateDirectory() const { return harness_.File("state/plx_cfg"); }
  // Owner, group and mode as they were.
  void ExpectFileKept() const {
    if (!case_.fileOwner) return;
    const struct stat after = Stat(Cfg());
    EXPECT_EQ(after.st_uid, before_.st_uid);
    EXPECT_EQ(after.st_gid, before_.st_gid);
    EXPECT_EQ(after.st_mode, before_.st_mode);
  }

 private:
  TempDir program_, harness_;
  Rights case_;
  struct stat before_ {};
};

bool Warned(const RunResult& run) {
  return Has(run.trace, std::string("\"") + kCannotSave + "\"");
}

const Rights kSaved[] = {
    // She may write the file but not its directory: rewritten in place.
    {"WritableFileInAnotherUsersDirectory", kRoot, 0755, kNobody, 0644, kNobody},
    // The file is not hers but her group's: a rename would make her its owner.
    {"GroupsFileInHerDirectory", kNobody, 0755, kNobodysGroup, 0664, kNobody},
    // Root saving a plain user's file keeps it hers, with its mode.
    {"RootKeepsAnotherUsersFileTheirs", kRoot, 0755, kNobody, 0640, kRoot},
};

class Saved : public ::testing::TestWithParam<Rights> {};

TEST_P(Saved, WithOwnerGroupAndModeKeptAndNoWarning) {
  NEED_OTHER_USERS();
  Layout layout(GetParam());
  const RunResult run = layout.Save();
  EXPECT_FALSE(Warned(run)) << run.trace;
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(layout.Cfg()), kWithoutFirst);
  EXPECT_EQ(run.err, SavedLine(2, layout.Cfg()));
  layout.ExpectFileKept();
  EXPECT_EQ(Names(layout.program().path()), (std::vector<std::string>{"plx.cfg", "plx_cfg"}));
}

INSTANTIATE_TEST_SUITE_P(Saving, Saved, ::testing::ValuesIn(kSaved),
                         [](const auto& tested) { return std::string(tested.param.name); });

const Rights kRefused[] = {
    // Her directory, someone else's file she may not write: never replaced, never hers.
    {"UnwritableFileInHerDirectory", kNobody, 0755, kRoot, 0644, kNobody},
    {"HerOwnReadOnlyFile", kNobody, 0755, kNobody, 0444, kNobody},
    // Nothing to write and nowhere to create it.
    {"NoFileInAnotherUsersDirectory", kRoot, 0755, std::nullopt, 0, kNobody},
    // Others may rename what she would put beside plx.cfg: her rescue file goes elsewhere.
    {"UnwritableFileInADirectoryEveryoneMayWrite", kRoot, 0777, kRoot, 0644, kNobody},
};

class Refused : public ::testing::TestWithParam<Rights> {};

TEST_P(Refused, AfterAWarningWithTheEditsInARescueFileOnlySheMayReplace) {
  NEED_OTHER_USERS();
  const Rights& c = GetParam();
  Layout layout(c);
  const RunResult run = layout.Save();
  EXPECT_TRUE(Warned(run)) << run.trace;
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.err, "plx_cfg: unrecoverable error 70 (permission denied): plx.cfg"))
      << run.err;
  EXPECT_EQ(LineCount(run.err), 1) << run.err;
  if (c.fileOwner) {
    EXPECT_EQ(ReadFileBytes(layout.Cfg()), kConfig);
  } else {
    EXPECT_FALSE(std::filesystem::exists(layout.Cfg()));
  }
  layout.ExpectFileKept();
  // What Save would have written, private to the user who typed it: beside plx.cfg where
  // the directory is hers, else in her state directory.
  const std::string rescue = RescueNamedIn(run.err);
  const bool hers = c.directoryOwner.uid == c.user.uid;
  const std::string place = hers ? layout.program().path() : layout.StateDirectory();
  EXPECT_EQ(rescue.rfind(place + "/plx.cfg.rescue-", 0), 0u) << run.err;
  EXPECT_EQ(ReadFileBytes(rescue), c.fileOwner ? kWithoutFirst : "");
  const struct stat kept = Stat(rescue);
  EXPECT_EQ(kept.st_mode & 07777, 0600u);
  EXPECT_EQ(kept.st_uid, c.user.uid);
  std::vector<std::string> expected = {"plx_cfg"};
  if (c.fileOwner) expected.insert(expected.begin(), "plx.cfg");
  if (hers)
    expected.insert(expected.begin() + 1, std::filesystem::path(rescue).filename().string());
  EXPECT_EQ(Names(layout.program().path()), expected);
}

INSTANTIATE_TEST_SUITE_P(Saving, Refused, ::testing::ValuesIn(kRefused),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A plx.cfg with a second name: both names show the new contents, one file as before.
TEST(Links, AHardLinkedPlxCfgKeepsItsLinks) {
  TempDir program(0755);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig);
  TempDir elsewhere(0755);
  ASSERT_EQ(link(cfg.c_str(), elsewhere.File("scheduler.cfg").c_str()), 0);
  const ino_t inode = Stat(cfg).st_ino;
  TempDir harness(01777);
  const RunResult run = RunPlxCfg(Editor(program, harness, kClearFirst));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(cfg), kWithoutFirst);
  EXPECT_EQ(ReadFileBytes(elsewhere.File("scheduler.cfg")), kWithoutFirst);
  EXPECT_EQ(Stat(cfg).st_ino, inode);
  EXPECT_EQ(Stat(cfg).st_nlink, 2u);
}

// A setgid directory gives a new file its own group; the new plx.cfg still has the old
// one's group and mode, for root and for a plain user alike.
class SetgidDirectory : public ::testing::TestWithParam<User> {};

TEST_P(SetgidDirectory, KeepsTheGroupAndTheModeOfTheFile) {
  NEED_OTHER_USERS();
  const User user = GetParam();
  TempDir program(0755, user);
  ASSERT_EQ(chown(program.path().c_str(), user.uid, kOther.gid), 0);
  ASSERT_EQ(chmod(program.path().c_str(), 02755), 0);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig, 0640, user);
  const struct stat before = Stat(cfg);
  TempDir harness(01777);
  const RunResult run = RunPlxCfg(Editor(program, harness, kClearFirst, user));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(cfg), kWithoutFirst);
  const struct stat after = Stat(cfg);
  EXPECT_NE(after.st_ino, before.st_ino) << "not renamed";
  EXPECT_EQ(after.st_uid, user.uid);
  EXPECT_EQ(after.st_gid, user.gid) << "the directory's group instead of the file's";
  EXPECT_EQ(after.st_mode & 07777, 0640u);
}

INSTANTIATE_TEST_SUITE_P(Saving, SetgidDirectory, ::testing::Values(kRoot, kNobody),
                         [](const auto& tested) {
                           return std::string(tested.param.uid == 0 ? "AsRoot" : "AsAPlainUser");
                         });

// Extended attributes (ACLs among them) stay on the file.
TEST(Links, ExtendedAttributesStay) {
  TempDir program(0755);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig);
  const std::string value = "kept by the scheduler";
  if (setxattr(cfg.c_str(), "user.plx_note", value.data(), value.size(), 0) != 0) {
    GTEST_SKIP() << "no user extended attributes on /tmp here: " << std::strerror(errno);
  }
  TempDir harness(01777);
  const RunResult run = RunPlxCfg(Editor(program, harness, kClearFirst));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(cfg), kWithoutFirst);
  char got[64] = {};
  const ssize_t length = getxattr(cfg.c_str(), "user.plx_note", got, sizeof got);
  EXPECT_EQ(std::string(got, length > 0 ? static_cast<std::size_t>(length) : 0), value);
}

// The new contents of a private file are never open to others, not for a moment: every file
// Save creates is 0600 from the start and never widened beyond the old file's mode.
TEST(Privacy, APrivateFileStaysPrivateWhileItIsSaved) {
  TempDir program(0755);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig, 0600);
  TempDir harness(01777);
  RunOptions setUp = Editor(program, harness, kClearFirst);
  const std::string calls = harness.File("calls");
  setUp.wrapper = UnderStrace(
      {"-o", calls, "-e", "trace=open,openat,creat,mkdir,mkdirat,chmod,fchmod,fchmodat"});
  const RunResult run = RunPlxCfg(setUp);
  ASSERT_EQ(run.status, 0) << run.err << ReadFileBytes(calls);
  EXPECT_EQ(ReadFileBytes(cfg), kWithoutFirst);
  EXPECT_EQ(Stat(cfg).st_mode & 07777, 0600u);
  const std::string trace = ReadFileBytes(calls);
  int created = 0;
  std::size_t start = 0;
  while (start < trace.size()) {
    const std::size_t end = trace.find('\n', start);
    const std::string line = trace.substr(start, end - start);
    start = end == std::string::npos ? trace.size() : end + 1;
    // The program works in its own directory, by relative names; a new file without a name
    // (O_TMPFILE) is made in it as ".".
    if ((Has(line, "\"plx.cfg") && Has(line, "O_CREAT")) ||
        (Has(line, "\".\"") && Has(line, "O_TMPFILE"))) {
      ++created;
      EXPECT_TRUE(Has(line, "O_EXCL") || Has(line, "O_TMPFILE")) << line;
      EXPECT_TRUE(Has(line, ", 0600)")) << line;
    }
    if (Has(line, "mkdir") && Has(line, "\"plx.cfg")) {
      EXPECT_TRUE(Has(line, ", 0700)")) << line;
    }
    if (Has(line, "chmod(")) {
      const std::size_t mode = line.rfind(", 0");
      ASSERT_NE(mode, std::string::npos) << line;
      const unsigned bits = static_cast<unsigned>(std::stoul(line.substr(mode + 2), nullptr, 8));
      EXPECT_EQ(bits & 077u, 0u) << line;
    }
  }
  EXPECT_GE(created, 1) << "Save created no file at all?\n" << trace;
}

}  // namespace
}  // namespace plx::test

namespace plx::test {
namespace {

// A directory she may only pass through, no plx.cfg in it: nowhere to save, which is said
// before the form. She could not save anyway, so she takes no lock and none is missed.
TEST(Warnings, NoSaveIsSaidBeforeTheFormAndWhoCannotSaveTakesNoLock) {
  NEED_OTHER_USERS();
  TempDir program(0711);
  InstallProgram(program.path());
  TempDir harness(01777);
  ProgramRun editor(Editor(program, harness, Script({"key SPACE", "key s"}), kNobody));
  const RunResult run = editor.Wait();
  const std::string lines =
      "text text 2 1 \"Configuration file not found, creating new one.\"\n"
      "text text 3 1 \"plx.cfg will be created in " +
      program.path() +
      " by Save.\"\n"
      "text text 4 1 \"plx.cfg cannot be saved here (permission denied); edits go to a rescue "
      "file.\"\n"
      "clear text\n";
  EXPECT_TRUE(Has(run.trace, lines)) << run.trace;
  EXPECT_EQ(run.status, 1);
  const std::string rescue = RescueNamedIn(run.err);
  EXPECT_EQ(rescue.rfind(harness.File("state/plx_cfg/plx.cfg.rescue-"), 0), 0u) << run.err;
  const std::string nothing(80, '\0');
  EXPECT_EQ(ReadFileBytes(rescue), CrLf({"D ,0", nothing, nothing, nothing, nothing}));
}

}  // namespace
}  // namespace plx::test
