// The one text file: line ends, bytes kept, the failure codes, and a write that never
// damages the file it replaces.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/edit_lock.h"
#include "platform/files/file_identity.h"
#include "platform/files/text_file.h"
#include "screen/console_files.h"
#include "support/run_binary.h"

namespace plx {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

class TextFileTest : public ::testing::Test {
 protected:
  // Rescue files that cannot go beside the file go to private directories of this test's.
  void SetUp() override {
    std::filesystem::create_directory(places.File("state"));
    setenv("XDG_STATE_HOME", places.File("state").c_str(), 1);
    setenv("TMPDIR", places.path().c_str(), 1);
  }
  void TearDown() override {
    AbandonTextFile();
    unsetenv("XDG_STATE_HOME");
    unsetenv("TMPDIR");
  }

  // The code a call raised, or -1 when it returned.
  template <typename Call>
  static int CodeOf(Call call) {
    try {
      call();
    } catch (const Raised& raised) {
      return raised.code;
    }
    return -1;
  }

  std::vector<std::string> ReadAll(const std::string& path) {
    std::vector<std::string> lines;
    OpenForReading(path);
    while (!AtEndOfFile()) lines.push_back(ReadLine());
    return lines;
  }

  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir places;
  TempDir dir;
  const std::string cfg = dir.File("plx.cfg");
};

struct ReadCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

const std::string kLong(65535, 'x');  // its CR ends the first read, its LF starts the next

const ReadCase kReadCases[] = {
    {"CrLf", "one\r\ntwo\r\n", {"one", "two"}},
    {"LfAlone", "one\ntwo\n", {"one", "two"}},
    {"MixedEnds", "one\r\ntwo\nthree\r\n", {"one", "two", "three"}},
    {"LastLineWithoutEnd", "one\r\ntwo", {"one", "two"}},
    {"EmptyLinesKept", "one\n\r\n\ntwo\n", {"one", "", "", "two"}},
    {"NulAndHighBytesKept", std::string("a\0b\xFB\xB3\r\n", 7), {std::string("a\0b\xFB\xB3", 5)}},
    {"CrAloneIsAByte", "a\rb\r\n", {"a\rb"}},
    {"EmptyFile", "", {}},
    {"CrLfAcrossReads", kLong + "\r\nz\r\n", {kLong, "z"}},
    {"CrAloneAcrossReads", kLong + "\rz\r\n", {kLong + "\rz"}},
    {"CrLastByteAtTheEndOfARead", kLong + "\r", {kLong + "\r"}},
    {"ShortLineAcrossReads",
     kLong.substr(4) + "\r\n0123456789\r\n",
     {kLong.substr(4), "0123456789"}},
    {"LineLongerThanAnyRead", std::string(300000, 'y') + "\n", {std::string(300000, 'y')}},
};

void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << c.name;
}

class ReadLines : public TextFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadLines, GivesEachLineWithoutItsEndAndThenRaisesInputPastEnd) {
  WriteFileBytes(cfg, GetParam().bytes);
  EXPECT_EQ(ReadAll(cfg), GetParam().lines);
  EXPECT_EQ(CodeOf([] { ReadLine(); }), kInputPastEndOfFile);
  CloseFile();
}

INSTANTIATE_TEST_SUITE_P(TextFile, ReadLines, ::testing::ValuesIn(kReadCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(TextFileTest, OpeningFailsWithTheCodeForWhatStandsThere) {
  EXPECT_EQ(CodeOf([&] { OpenForReading(cfg); }), kFileNotFound);
  EXPECT_EQ(CodeOf([&] { OpenForReading(dir.File("missing/plx.cfg")); }), kFileNotFound);

  std::filesystem::create_directory(cfg);
  try {
    OpenForReading(cfg);
    FAIL() << "a directory was opened as the file";
  } catch (const Raised& raised) {
    EXPECT_EQ(raised.code, kPathFileAccessError);
    EXPECT_NE(raised.detail.find("plx.cfg: is a directory"), std::string::npos) << raised.detail;
  }
  // Save finds out when it has the lines to put in place, and keeps them elsewhere.
  EXPECT_EQ(CodeOf([&] {
              OpenForWriting(cfg);
              WriteLine("kept");
              CloseFile();
            }),
            kPathFileAccessError);
  EXPECT_TRUE(std::filesystem::is_directory(cfg));
  const std::vector<std::string> entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].rfind("plx.cfg.rescue-", 0), 0u) << entries[1];
  EXPECT_EQ(ReadFileBytes(dir.File(entries[1])), "kept\r\n");
}

TEST_F(TextFileTest, OneFileAtATime) {
  WriteFileBytes(cfg, "a\r\n");
  OpenForReading(cfg);
  EXPECT_EQ(CodeOf([&] { OpenForReading(cfg); }), kBadFileNameOrNumber);
  EXPECT_EQ(CodeOf([&] { OpenForWriting(dir.File("other")); }), kBadFileNameOrNumber);
  EXPECT_EQ(CodeOf([] { WriteLine("x"); }), kBadFileNameOrNumber);
  EXPECT_EQ(ReadLine(), "a");  // the open file is still the one in use
  CloseFile();
  EXPECT_EQ(CodeOf([] { ReadLine(); }), kBadFileNameOrNumber);
}

TEST_F(TextFileTest, WritingEndsEveryLineInCrLfAndKeepsTheBytes) {
  OpenForWriting(cfg);
  WriteLine("first");
  WriteLine("");
  WriteLine(std::string("\0\0\xFB", 3));
  CloseFile();
  EXPECT_EQ(ReadFileBytes(cfg), std::string("first\r\n\r\n\0\0\xFB\r\n", 14));
  EXPECT_EQ(Entries(), std::vector<std::string>{"plx.cfg"});
}

TEST_F(TextFileTest, AFailedWriteLeavesTheOldFileAsItWasAndNoTemporaryFile) {
  const std::string old(10000, 'o');
  WriteFileBytes(cfg, old);
  // A file-size limit makes the write itself fail, as a full disk would.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int writeCode = CodeOf([&] {
    OpenForWriting(cfg);
    for (int i = 0; i < 100; ++i) WriteLine(std::string(100, 'n'));
    CloseFile();
  });
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  // The limit stops the rescue file too: nothing is kept anywhere, and the code says so.
  EXPECT_EQ(writeCode, kEditsNotKept);
  EXPECT_EQ(ReadFileBytes(cfg), old);
  EXPECT_EQ(Entries(), std::vector<std::string>{"plx.cfg"});
  // The layer is free again: the next write goes through.
  OpenForWriting(cfg);
  WriteLine("new");
  CloseFile();
  EXPECT_EQ(ReadFileBytes(cfg), "new\r\n");
}

TEST_F(TextFileTest, AbandonedWriteLeavesTheOldFile) {
  WriteFileBytes(cfg, "old\r\n");
  OpenForWriting(cfg);
  WriteLine("half");
  AbandonTextFile();
  EXPECT_EQ(ReadFileBytes(cfg), "old\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"plx.cfg"});
}

// Whatever stands at a name a temporary file once had, or might have, is not ours: it is
// neither written through nor put in place.
TEST_F(TextFileTest, FilesAtTemporaryNamesAreLeftAlone) {
  WriteFileBytes(cfg, "old\r\n");
  std::filesystem::create_directory(cfg + ".tmp");
  WriteFileBytes(cfg + ".new-stale", "left behind");
  std::filesystem::create_symlink("elsewhere", cfg + ".new-link");
  OpenForWriting(cfg);
  WriteLine("new");
  CloseFile();
  EXPECT_EQ(ReadFileBytes(cfg), "new\r\n");
  EXPECT_TRUE(std::filesystem::is_directory(cfg + ".tmp"));
  EXPECT_EQ(ReadFileBytes(cfg + ".new-stale"), "left behind");
  EXPECT_FALSE(std::filesystem::exists(dir.File("elsewhere")));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"plx.cfg", "plx.cfg.new-link", "plx.cfg.new-stale",
                                                 "plx.cfg.tmp"}));
}

TEST_F(TextFileTest, ReplacingKeepsThePermissionBits) {
  for (mode_t mode : {0600, 0640, 0604, 0755}) {
    WriteFileBytes(cfg, "old\r\n");
    ASSERT_EQ(chmod(cfg.c_str(), mode), 0);
    OpenForWriting(cfg);
    WriteLine("new");
    CloseFile();
    struct stat info {};
    ASSERT_EQ(stat(cfg.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode) << std::oct << mode;
  }
}

TEST_F(TextFileTest, ASymbolicLinkStaysALinkAndItsTargetIsReplaced) {
  std::filesystem::create_directory(dir.File("real"));
  const std::string target = dir.File("real/plx.cfg");
  WriteFileBytes(target, "old\r\n");
  // Relative to the link's own directory, and through a second link.
  std::filesystem::create_symlink("real/plx.cfg", dir.File("middle"));
  std::filesystem::create_symlink("middle", cfg);
  OpenForWriting(cfg);
  WriteLine("new");
  CloseFile();
  EXPECT_TRUE(std::filesystem::is_symlink(cfg));
  EXPECT_EQ(std::filesystem::read_symlink(cfg), "middle");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("middle")));
  EXPECT_EQ(ReadFileBytes(target), "new\r\n");
  std::vector<std::string> real;
  for (const auto& entry : std::filesystem::directory_iterator(dir.File("real"))) {
    real.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(real, std::vector<std::string>{"plx.cfg"});
}

TEST_F(TextFileTest, ADanglingLinkGetsItsTargetCreated) {
  std::filesystem::create_symlink("elsewhere.cfg", cfg);
  OpenForWriting(cfg);
  WriteLine("new");
  CloseFile();
  EXPECT_TRUE(std::filesystem::is_symlink(cfg));
  EXPECT_EQ(ReadFileBytes(dir.File("elsewhere.cfg")), "new\r\n");
}

}  // namespace
}  // namespace plx

namespace plx {
namespace {

// The hash of the change check: the same for a file read in any pieces, and XXH64's own
// value where its construction fixes one (nothing at all, seed 0).
TEST(ContentHash, DoesNotDependOnThePiecesAndTellsAChangedByte) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 7 + i / 13);
  const std::uint64_t whole = HashOf(bytes.data(), bytes.size());
  for (std::size_t piece : {1u, 3u, 8u, 31u, 32u, 33u, 999u}) {
    ContentHash hash;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      hash.Add(bytes.data() + at, std::min(piece, bytes.size() - at));
    }
    EXPECT_EQ(hash.Value(), whole) << "pieces of " << piece;
    EXPECT_EQ(hash.Length(), bytes.size());
  }
  std::string changed = bytes;
  changed[500] ^= 1;
  EXPECT_NE(HashOf(changed.data(), changed.size()), whole);
  EXPECT_EQ(HashOf("", 0), 0xEF46DB3751D8E999ull);
}

using ReadAgain = TextFileTest;

// A name is opened once: what a second look at the same file reads comes through the
// descriptor it was read through, even when another file has been put at the name since.
TEST_F(ReadAgain, ReadsTheFileItReadNotWhatStandsAtTheNameNow) {
  WriteFileBytes(cfg, "a\r\nb\nc");
  OpenForReading(cfg);
  std::vector<LineEnd> ends;
  std::string_view piece;
  while (!AtEndOfFile()) {
    while (!ReadLinePiece(piece)) {
    }
    ends.push_back(LastLineEnd());
  }
  CloseFile();
  EXPECT_EQ(ends, (std::vector<LineEnd>{LineEnd::kCrLf, LineEnd::kLfAlone, LineEnd::kNone}));
  WriteFileBytes(cfg + ".other", "other\r\n");
  std::filesystem::rename(cfg + ".other", cfg);
  EXPECT_EQ(ReadAll(cfg), (std::vector<std::string>{"a", "b", "c"}));
  CloseFile();
}

using EditedFile = TextFileTest;

// By device and inode: plx.cfg by any name, its lock file, journals and rescue files, for a
// path and for an open descriptor; a name beside it that the editor might use; nothing else.
TEST_F(EditedFile, ItsCompanionsAreKnownByAnyOfTheirNames) {
  WriteFileBytes(cfg, "a\r\n");
  TempDir elsewhere;
  const auto belongs = [&](const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    const bool byDescriptor = fd >= 0 && BelongsToEditedFile(fd, dir.path(), "plx.cfg");
    if (fd >= 0) close(fd);
    const bool byPath = BelongsToEditedFile(path, dir.path(), "plx.cfg");
    EXPECT_TRUE(fd < 0 || byDescriptor == byPath) << path;
    return byPath;
  };
  ASSERT_EQ(link(cfg.c_str(), elsewhere.File("same.cfg").c_str()), 0);
  EXPECT_TRUE(belongs(elsewhere.File("same.cfg")));
  EXPECT_TRUE(BelongsToEditedFile(dir.File("plx.cfg.rescue-AbCdEf"), dir.path(), "plx.cfg"));

  const std::string state = places.File("state/plx_cfg");
  std::filesystem::create_directories(state);
  chmod(state.c_str(), 0700);
  const std::string rescue = state + "/plx.cfg.rescue-XyZ123";
  WriteFileBytes(rescue, "kept\r\n");
  ASSERT_EQ(link(rescue.c_str(), elsewhere.File("rescue-link").c_str()), 0);
  EXPECT_TRUE(belongs(elsewhere.File("rescue-link")));

  struct stat info {};
  ASSERT_EQ(stat(cfg.c_str(), &info), 0);
  char journal[64];
  std::snprintf(journal, sizeof journal, "/%" PRIx64 "-%" PRIu64 ".journal",
                static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino));
  WriteFileBytes(state + journal, "old\r\n");
  ASSERT_EQ(link((state + journal).c_str(), elsewhere.File("journal-link").c_str()), 0);
  EXPECT_TRUE(belongs(elsewhere.File("journal-link")));

  const std::string lock = LockFileFor(cfg);
  const int held = test::HoldEditLock(cfg, test::Me());
  ASSERT_GE(held, 0) << lock;
  EXPECT_TRUE(BelongsToEditedFile(held, dir.path(), "plx.cfg"));
  EXPECT_TRUE(BelongsToEditedFile(lock, dir.path(), "plx.cfg"));
  unlink(lock.c_str());
  close(held);

  WriteFileBytes(elsewhere.File("plx.cfg.rescue-AbCdEf"), "mine\r\n");
  EXPECT_FALSE(belongs(elsewhere.File("plx.cfg.rescue-AbCdEf")));
  EXPECT_FALSE(BelongsToEditedFile(elsewhere.File("trace"), dir.path(), "plx.cfg"));
}

}  // namespace
}  // namespace plx
