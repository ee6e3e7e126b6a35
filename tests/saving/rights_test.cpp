// The file's own rights: Save keeps owner, group, mode and links; it rewrites the file in
// place where a rename could not keep them, and refuses, with the edits kept in a rescue
// file, where the user may not write the file. A warning says so before the first edit.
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

enum class Outcome { kSaved, kRefused };
enum class RescueIn { kNowhere, kBesidePlxCfg, kTemporaryDirectory };

struct Rights {
  const char* name;
  User directoryOwner;
  mode_t directoryMode;
  std::optional<User> fileOwner;  // none: no plx.cfg
  mode_t fileMode;
  User user;
  Outcome outcome;
  RescueIn rescue;
};

void PrintTo(const Rights& c, std::ostream* out) {
  *out << c.name;
}

constexpr User kNobodysGroup{0, 65534};  // root's file, of the user's group

const Rights kRights[] = {
    // She may write the file but not its directory: rewritten in place.
    {"WritableFileInAnotherUsersDirectory", kRoot, 0755, kNobody, 0644, kNobody, Outcome::kSaved,
     RescueIn::kNowhere},
    // The file is not hers but her group's: a rename would make her its owner.
    {"GroupsFileInHerDirectory", kNobody, 0755, kNobodysGroup, 0664, kNobody, Outcome::kSaved,
     RescueIn::kNowhere},
    // Her directory, someone else's file she may not write: never replaced, never hers.
    {"UnwritableFileInHerDirectory", kNobody, 0755, kRoot, 0644, kNobody, Outcome::kRefused,
     RescueIn::kBesidePlxCfg},
    {"HerOwnReadOnlyFile", kNobody, 0755, kNobody, 0444, kNobody, Outcome::kRefused,
     RescueIn::kBesidePlxCfg},
    // Nothing to write and nowhere to create it: the rescue file goes to TMPDIR.
    {"NoFileInAnotherUsersDirectory", kRoot, 0755, std::nullopt, 0, kNobody, Outcome::kRefused,
     RescueIn::kTemporaryDirectory},
    // Root saving a plain user's file keeps it hers, with its mode.
    {"RootKeepsAnotherUsersFileTheirs", kRoot, 0755, kNobody, 0640, kRoot, Outcome::kSaved,
     RescueIn::kNowhere},
};

class FileRights : public ::testing::TestWithParam<Rights> {};

TEST_P(FileRights, SaveKeepsOwnerAndModeOrRefusesWithTheEditsKept) {
  NEED_OTHER_USERS();
  const Rights& c = GetParam();
  Place program(c.directoryMode, c.directoryOwner);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  if (c.fileOwner) PutFile(cfg, kConfig, c.fileMode, *c.fileOwner);
  Place harness(0777), temporary(0777);
  EditorSetUp setUp =
      Editor(program, harness, c.fileOwner ? kClearFirst : Script({"key s"}), c.user);
  setUp.temporaryDirectory = temporary.path();
  struct stat before {};
  if (c.fileOwner) before = Stat(cfg);

  const EditorRun run = RunEditor(setUp);

  const bool warned = Has(run.trace, std::string("\"") + kCannotSave + "\"");
  EXPECT_EQ(warned, c.outcome == Outcome::kRefused) << run.trace;
  if (c.outcome == Outcome::kSaved) {
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(cfg), kWithoutFirst);
    EXPECT_EQ(run.err, "");
  } else {
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Has(run.err, "plx_cfg: unrecoverable error 70 (permission denied): plx.cfg"))
        << run.err;
    EXPECT_EQ(LineCountOf(run.err), 1) << run.err;
    if (c.fileOwner) {
      EXPECT_EQ(ReadFileBytes(cfg), kConfig);
    } else {
      EXPECT_FALSE(std::filesystem::exists(cfg));
    }
  }
  if (c.fileOwner) {
    const struct stat after = Stat(cfg);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
  }

  const std::string rescue = RescueNamedIn(run.err);
  switch (c.rescue) {
    case RescueIn::kNowhere:
      EXPECT_EQ(rescue, "");
      break;
    case RescueIn::kBesidePlxCfg:
    case RescueIn::kTemporaryDirectory: {
      const std::string place =
          c.rescue == RescueIn::kBesidePlxCfg ? program.path() : temporary.path();
      EXPECT_EQ(rescue.rfind(place + "/plx.cfg.rescue-", 0), 0u) << run.err;
      // What Save would have written, private to the user who typed it.
      EXPECT_EQ(ReadFileBytes(rescue), c.fileOwner ? kWithoutFirst : "");
      const struct stat kept = Stat(rescue);
      EXPECT_EQ(kept.st_mode & 07777, 0600u);
      EXPECT_EQ(kept.st_uid, c.user.uid);
      break;
    }
  }
  std::vector<std::string> expected = {"plx_cfg"};
  if (c.fileOwner) expected.insert(expected.begin(), "plx.cfg");
  if (c.rescue == RescueIn::kBesidePlxCfg)
    expected.insert(expected.begin() + 1, std::filesystem::path(rescue).filename().string());
  EXPECT_EQ(Names(program.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(Saving, FileRights, ::testing::ValuesIn(kRights),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A plx.cfg with a second name: both names show the new contents, one file as before.
TEST(Links, AHardLinkedPlxCfgKeepsItsLinks) {
  Place program(0755);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig);
  Place elsewhere(0755);
  ASSERT_EQ(link(cfg.c_str(), elsewhere.File("scheduler.cfg").c_str()), 0);
  const ino_t inode = Stat(cfg).st_ino;
  Place harness(0777);
  const EditorRun run = RunEditor(Editor(program, harness, kClearFirst));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(cfg), kWithoutFirst);
  EXPECT_EQ(ReadFileBytes(elsewhere.File("scheduler.cfg")), kWithoutFirst);
  EXPECT_EQ(Stat(cfg).st_ino, inode);
  EXPECT_EQ(Stat(cfg).st_nlink, 2u);
}

// Extended attributes (ACLs among them) stay on the file.
TEST(Links, ExtendedAttributesStay) {
  Place program(0755);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig);
  const std::string value = "kept by the scheduler";
  if (setxattr(cfg.c_str(), "user.plx_note", value.data(), value.size(), 0) != 0) {
    GTEST_SKIP() << "no user extended attributes on /tmp here: " << std::strerror(errno);
  }
  Place harness(0777);
  const EditorRun run = RunEditor(Editor(program, harness, kClearFirst));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(cfg), kWithoutFirst);
  char got[64] = {};
  const ssize_t length = getxattr(cfg.c_str(), "user.plx_note", got, sizeof got);
  EXPECT_EQ(std::string(got, length > 0 ? static_cast<std::size_t>(length) : 0), value);
}

// The new contents of a private file are never open to others, not for a moment: every file
// Save creates is 0600 from the start and never widened beyond the old file's mode.
TEST(Privacy, APrivateFileStaysPrivateWhileItIsSaved) {
  Place program(0755);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig, 0600);
  Place harness(0777);
  EditorSetUp setUp = Editor(program, harness, kClearFirst);
  const std::string calls = harness.File("calls");
  // Under ptrace the leak checker of a sanitizer build cannot work; the rest of it can.
  setUp.wrapper = {"env",
                   "ASAN_OPTIONS=detect_leaks=0",
                   "strace",
                   "-f",
                   "-qq",
                   "-o",
                   calls,
                   "-e",
                   "trace=open,openat,creat,chmod,fchmod,fchmodat"};
  const EditorRun run = RunEditor(setUp);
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
    // The program works in its own directory, by relative names.
    if (Has(line, "\"plx.cfg") && Has(line, "O_CREAT")) {
      ++created;
      EXPECT_TRUE(Has(line, "O_EXCL")) << line;
      EXPECT_TRUE(Has(line, ", 0600)")) << line;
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

// A directory she may only pass through, no plx.cfg in it: nothing to lock and nowhere to
// save. Both are said before the form, and the editor goes on.
TEST(Warnings, NoLockAndNoSaveAreSaidBeforeTheForm) {
  NEED_OTHER_USERS();
  Place program(0711);
  InstallProgram(program.path());
  Place harness(0777), temporary(0777);
  EditorSetUp setUp = Editor(program, harness, Script({"key SPACE", "key s"}), kNobody);
  setUp.temporaryDirectory = temporary.path();
  const EditorRun run = RunEditor(setUp);
  const std::string lines =
      "text text 2 1 \"Configuration file not found, creating new one.\"\n"
      "text text 3 1 \"plx.cfg will be created in " +
      program.path() +
      " by Save.\"\n"
      "text text 4 1 \"plx.cfg cannot be saved here (permission denied); edits go to a rescue "
      "file.\"\n"
      "text text 5 1 \"plx.cfg cannot be locked (file not found); another editor may save over "
      "it.\"\n"
      "clear text\n";
  EXPECT_TRUE(Has(run.trace, lines)) << run.trace;
  EXPECT_EQ(run.status, 1);
  const std::string rescue = RescueNamedIn(run.err);
  EXPECT_EQ(rescue.rfind(temporary.path() + "/plx.cfg.rescue-", 0), 0u) << run.err;
  const std::string nothing(80, '\0');
  EXPECT_EQ(ReadFileBytes(rescue), CrLf({"D ,0", nothing, nothing, nothing, nothing}));
}

}  // namespace
}  // namespace plx::test
