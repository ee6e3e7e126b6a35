// --check through the real program: silent and 0 for a file Save would write again byte for
// byte; one line a difference and 4 for a hand-edited one; the usual report and 1 for a file
// that cannot be loaded.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/edit_lock.h"
#include "support/files_and_scripts.h"

namespace plx::test {
namespace {

// Starts the built program with --check and compares its exit status, its output and the bytes
// left on disk with texts written out by hand. Check puts a plx.cfg into a temporary directory,
// fixes today's date and returns the run. The table tests that go through it take a new directory
// per row, so no row sees another's file. Tests that need a missing file, another file name or a
// changed environment call RunCommand themselves. The later ones look at side effects: which file
// is opened, what is left in the directory, and how a check lives beside an editor's lock.
const std::string kExample = ReadFileBytes(PLX_SOURCE_DIR "/examples/plx.cfg");

// The date is fixed because a set with month 0 is read with today's date in its place, and the
// expected text has to name that date. The file is written before the run, so a test of a missing
// file cannot use this helper.
RunResult Check(const TempDir& dir, const std::string& config,
                std::vector<std::string> arguments = {}) {
  WriteFileBytes(dir.File("plx.cfg"), config);
  arguments.insert(arguments.begin(), {"--check", "--dir=" + dir.path(), "--date=12-23-2026"});
  return RunCommand(dir.path(), PLX_BINARY, arguments);
}

// Drops every CR, also one inside a text, so it suits records whose only CRs are in their line
// ends. Records(2) keeps its 10 lines and loses 10 bytes.
std::string Lf(const std::string& crLf) {
  std::string bytes;
  for (char c : crLf) {
    if (c != '\r') bytes += c;
  }
  return bytes;
}

TEST(Check, FilesSaveWouldWriteAgainAreSilentWithZero) {
  // An example read as empty would repeat the empty-file case below and pass without testing the
  // example.
  ASSERT_FALSE(kExample.empty());
  // A CR inside a line, or before the CR LF, is part of the text and is written again.
  const std::string carriageReturns = CrLf({"D 2,2", "a\rb", "x\r", "", "P"});
  // 100 records is the most a file can hold without a difference: the 101st is reported as dropped
  // in the next test. The empty string is a file with no sets, which is valid too.
  for (const std::string& config : {kExample, Records(100), std::string(), carriageReturns}) {
    TempDir dir;
    const RunResult run = Check(dir, config);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), config) << "a check never writes";
  }
}

TEST(Check, EachDifferenceIsOneLineNamingTheFileLineAndStatusFour) {
  struct Case {
    const char* what;
    std::string config;
    std::string out;
  };
  // How some expected texts come about: in "3-5-1994,14" the two month columns hold "3-", giving
  // 3, the day columns "-1", the four year columns "94,1", giving 94, and nothing is left for the
  // interval, so 0. "0X" gives month 0, so the whole date becomes today's. A long line is shown by
  // its first 100 characters and "...", while the field keeps 80. In the last row the set starting
  // X still counts, so 1 + 1 + 99 sets make 101, and its LF line ends get no line of their own.
  const Case cases[] = {
      {"a letter in a number", Records(1) + Record("I 0X-15-19A4,7Z", "Scan", "C:\\SCAN"),
       "line 6: \"I 0X-15-19A4,7Z\" is read as \"I 12-23-2026,7\"\n"},
      // The columns are fixed: a one-digit month and day shift the rest of the line.
      {"a short date", Record("I 3-5-1994,14", "Report", "C:\\R.BAT"),
       "line 1: \"I 3-5-1994,14\" is read as \"I 03--1-0094,0\"\n"},
      {"a record starting X", Records(1) + Record("X", "Old job", "C:\\OLD") + Records(1),
       "line 6: \"X\": set 2 has no schedule and would be left out\n"},
      {"101 records", Records(101), "line 501: set 101 is past the 100th and would be dropped\n"},
      {"103 records", Records(103),
       "line 501: sets 101 to 103 are past the 100th and would be dropped\n"},
      {"lines ending in LF alone", Lf(Records(2)),
       "line 1: lines end in LF alone (10 of 10); Save ends every line with CR LF\n"},
      {"one line ending in LF alone", Records(1) + "D 1,1\nMsg\r\n\r\n\r\nP\r\n",
       "line 6: lines end in LF alone (1 of 10); Save ends every line with CR LF\n"},
      {"no line end at the end", CrLf({"D 1,1", "Msg", "", ""}) + "C:\\P",
       "line 5: the last line has no line end; Save ends it with CR LF\n"},
      {"blanks around texts", CrLf({"d 531", "  Backup  ", "", " ", "C:\\B.BAT "}),
       "line 1: \"d 531\" is read as \"D 135,1\"\n"
       "line 2: \"  Backup  \" is read as \"Backup\"\n"
       "line 4: \" \" is read as \"\"\n"
       "line 5: \"C:\\B.BAT \" is read as \"C:\\B.BAT\"\n"},
      {"a text longer than a field", Record("D 2,2", std::string(81, 'm'), "P"),
       "line 2: \"" + std::string(81, 'm') + "\" is read as \"" + std::string(80, 'm') + "\"\n"},
      {"control bytes shown escaped, other bytes as code page 437",
       Record("D 2,2", "\x1b[2J\t\x82t\xe9  ", "P"),
       "line 2: \"\\x1B[2J\\x09\u00e9t\u0398  \" is read as \"\\x1B[2J\\x09\u00e9t\u0398\"\n"},
      {"a 10 KB line shown by its start", Record("D 2,2", "x", "P" + std::string(10000, 'p')),
       "line 5: \"P" + std::string(99, 'p') + "...\" is read as \"P" + std::string(79, 'p') +
           "\"\n"},
      {"several at once, in file order",
       Lf(Record("X", "a", "b")) + Record("I 01-02-1995,+7", "Weekly", "C:\\W") + Records(99),
       "line 1: \"X\": set 1 has no schedule and would be left out\n"
       "line 6: \"I 01-02-1995,+7\" is read as \"I 01-02-1995,7\"\n"
       "line 501: set 101 is past the 100th and would be dropped\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const RunResult run = Check(dir, c.config);
    EXPECT_EQ(run.status, 4) << c.what << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.what;
    EXPECT_EQ(run.err, "") << c.what;
    EXPECT_EQ(ReadFileBytes(dir.File("plx.cfg")), c.config) << c.what;
  }
}

TEST(Check, FilesThatCannotBeLoadedGiveTheUsualReportAndOne) {
  struct Case {
    const char* what;
    std::string config;
    std::string err;
  };
  const Case cases[] = {
      {"a cut-short file", Records(1) + CrLf({"D 1,1", "message"}),
       "plx_cfg: unrecoverable error 62 (input past end of file): {dir}/plx.cfg ends inside the "
       "record at line 6: line 8 is missing\n"},
      {"an extra empty line after the last record", Records(2) + "\r\n",
       "plx_cfg: unrecoverable error 62 (input past end of file): {dir}/plx.cfg ends inside the "
       "record at line 11: line 12 is missing\n"},
      {"an overflowing number", Records(2) + Record("I 01-02-1995,40000", "too long", "C:\\X"),
       "plx_cfg: unrecoverable error 6 (overflow): {dir}/plx.cfg line 11: the number \"40000\" "
       "is outside -32768..32767\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const RunResult run = Check(dir, c.config);
    std::string err = c.err;
    // The directory's name is known only at run time, so it is put in here, over the 5 characters
    // of "{dir}". A row without "{dir}" would make replace throw std::out_of_range.
    err.replace(err.find("{dir}"), 5, dir.path());
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_EQ(run.err, err) << c.what;
  }
}

TEST(Check, AMissingFileIsReportedWithFiftyThreeAndNothingIsCreated) {
  TempDir dir;
  const RunResult run = RunCommand(dir.path(), PLX_BINARY, {"--check", "--dir=" + dir.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "plx_cfg: unrecoverable error 53 (file not found): " + dir.path() +
                         "/plx.cfg: No such file or directory\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(Check, WhichFileIsChecked) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("other"));
  // The program is copied next to plx.cfg because a run without --dir or a file name looks beside
  // the program.
  std::filesystem::copy_file(PLX_BINARY, dir.File("plx_cfg"));
  // The three files differ in their weekday digit, and the blank at the end of the schedule makes
  // each one differ from what Save writes. The digit in the output thus tells which file was read:
  // "D 2,2 " can only come from other/plx.cfg.
  WriteFileBytes(dir.File("plx.cfg"), Record("D 1,1 ", "beside", "P"));
  WriteFileBytes(dir.File("other/plx.cfg"), Record("D 2,2 ", "other", "P"));
  WriteFileBytes(dir.File("other/named.cfg"), Record("D 3,3 ", "named", "P"));
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
  };
  // The last row gives both options: the file named by --check wins over the directory named by
  // --dir.
  const Case cases[] = {
      {{"--check"}, "line 1: \"D 1,1 \" is read as \"D 1,0\"\n"},
      {{"--check", "--dir=other"}, "line 1: \"D 2,2 \" is read as \"D 2,0\"\n"},
      {{"--check=other/named.cfg"}, "line 1: \"D 3,3 \" is read as \"D 3,0\"\n"},
      {{"--dir=other", "--check=" + dir.File("plx.cfg")},
       "line 1: \"D 1,1 \" is read as \"D 1,0\"\n"},
  };
  for (const Case& c : cases) {
    const RunResult run = RunCommand(dir.path(), dir.File("plx_cfg"), c.arguments);
    EXPECT_EQ(run.status, 4) << c.arguments.back() << run.err;
    EXPECT_EQ(run.out, c.out) << c.arguments.back();
  }
}

TEST(Check, NeedsNoDisplayDrawsNothingAndLeavesNothingBehind) {
  // Without a terminal or a desktop the editor itself would refuse to start. The trace shows
  // every text written (the notice of a 101st set would be) and every file opened.
  TempDir dir;
  // The trace goes to a directory of its own, or it would turn up in the listing at the end.
  TempDir traces;
  WriteFileBytes(dir.File("plx.cfg"), Records(101));
  const RunResult run = RunCommand(dir.path(), "env",
                                   {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", PLX_BINARY, "--check",
                                    "--dir=.", "--trace=" + traces.File("trace")});
  EXPECT_EQ(run.status, 4) << run.err;
  const std::string file = dir.File("plx.cfg");
  // Compared whole, so one more file opened, such as a lock file, or one text drawn would fail
  // here.
  EXPECT_EQ(ReadFileBytes(traces.File("trace")),
            "file open-read " + file + "\nfile close " + file + "\n");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"plx.cfg"});
}

TEST(Check, NoOutputFileMayBeTheFileChecked) {
  TempDir dir;
  const std::string config = Records(1);
  WriteFileBytes(dir.File("named.cfg"), config);
  // The checked file is named relative to the current directory and the trace by its full path, so
  // the two must be recognised as one file although their spellings differ. A trace written there
  // would destroy the configuration.
  const RunResult run =
      RunCommand(dir.path(), PLX_BINARY, {"--check=named.cfg", "--trace=" + dir.File("named.cfg")});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "plx_cfg: --trace must not name " + dir.File("named.cfg") +
                         " or a file of its own beside it: " + dir.File("named.cfg") +
                         " (see --help)\n");
  EXPECT_EQ(ReadFileBytes(dir.File("named.cfg")), config);
}

TEST(Check, RunsWhileAnEditorHoldsTheFile) {
  // An editor holds its lock on plx.cfg (its lock file, taken here as an editor takes it);
  // the check takes none, so it runs, while a second editor is refused.
  TempDir dir;
  WriteFileBytes(dir.File("plx.cfg"), Records(2));
  const std::string lock = LockFileFor(dir.File("plx.cfg"));
  const int held = HoldEditLock(dir.File("plx.cfg"), Me());
  // Without the lock the check and the list would succeed anyway and prove nothing.
  ASSERT_GE(held, 0) << lock;
  const RunResult check = RunCommand(dir.path(), PLX_BINARY, {"--check", "--dir=."});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  const RunResult list = RunCommand(dir.path(), PLX_BINARY, {"--list=json", "--dir=."});
  EXPECT_EQ(list.status, 0) << list.err;
  // The control for the two runs above: the lock held here does stop an editor, so their success
  // is not due to a lock that nobody looks at.
  const RunResult editor = RunCommand(
      dir.path(), PLX_BINARY, {"--display=headless", "--script=/dev/null", "--dir=.", "/M"});
  EXPECT_EQ(editor.status, 1) << "the lock must be one the editor respects: " << editor.err;
  // The name is removed while the lock is still held, so nobody can find the file and lock it in
  // between.
  unlink(lock.c_str());
  close(held);
}

}  // namespace
}  // namespace plx::test
