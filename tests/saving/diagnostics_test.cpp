// What a failing start or Save tells, and what it costs: error lines that no file or script
// can use to drive the terminal, memory that does not grow with the length of a line, and
// an exit status that says whether the file was saved.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "saving/saving_fixture.h"

namespace plx::test {
namespace {

// Every byte of an error line a terminal shows as it is: printable, and one final newline.
::testing::AssertionResult Harmless(const std::string& err) {
  if (err.empty() || err.back() != '\n') return ::testing::AssertionFailure() << "no line";
  for (std::size_t i = 0; i + 1 < err.size(); ++i) {
    const auto byte = static_cast<unsigned char>(err[i]);
    if (byte < 32 || byte >= 127) {
      return ::testing::AssertionFailure() << "byte " << int{byte} << " at " << i << ": " << err;
    }
  }
  return ::testing::AssertionSuccess();
}

const std::string kTitleAndReset =
    "\x1b]2;PWNED\x07\x1b"
    "c";

struct Hostile {
  const char* name;
  std::string config;
  std::string script;
  int status;
  const char* shown;  // how the line shows the bytes
};

void PrintTo(const Hostile& c, std::ostream* out) {
  *out << c.name;
}

const Hostile kHostile[] = {
    {"NumberFieldOfTheFile", Record("I 01-02-1995,99999" + kTitleAndReset, "m", "p"),
     Script({"key s"}), 1, "the number \"99999\\x1B]2;PWNED\\x07\\x1Bc\" is outside"},
    {"LineOfTheScript", kConfig, "key " + kTitleAndReset + "\n", 2, "\\x1B]2;PWNED\\x07\\x1Bc"},
    {"HighBytesOfTheScript", kConfig,
     "key \xC3\xA9\x9B"
     "31m\n",
     2, "\\xC3\\xA9\\x9B31m"},
};

class HostileBytes : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileBytes, ReachStandardErrorEscaped) {
  const Hostile& c = GetParam();
  TempDir program(0755), harness(01777);
  InstallProgram(program.path());
  PutFile(program.File("plx.cfg"), c.config);
  const RunResult run = RunPlxCfg(Editor(program, harness, c.script));
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_TRUE(Harmless(run.err));
  EXPECT_EQ(LineCount(run.err), 1) << run.err;
  EXPECT_TRUE(Has(run.err, c.shown)) << run.err;
  EXPECT_EQ(ReadFileBytes(program.File("plx.cfg")), c.config);
}

INSTANTIATE_TEST_SUITE_P(Saving, HostileBytes, ::testing::ValuesIn(kHostile),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A line of a gigabyte (a sparse file: no disk is used) is read through without being held.
struct LongLine {
  const char* name;
  std::string before;  // bytes before the gigabyte of NULs
  std::string after;   // and after it
  int status;
  const char* err;  // from the code on
};

void PrintTo(const LongLine& c, std::ostream* out) {
  *out << c.name;
}

constexpr off_t kGigabyte = 1024L * 1024 * 1024;

const LongLine kLongLines[] = {
    {"TheScheduleLine", "", "", 1,
     "62 (input past end of file): plx.cfg ends inside the record at line 1: line 2 is "
     "missing\n"},
    {"AMessageLine", "I 01-02-1995,7\r\n", "\r\n\r\n\r\nC:\\P.BAT\r\n", 0, ""},
    {"TheIntervalNumber", "I 01-02-1995,", "9\r\n\r\n\r\n\r\n\r\n", 0, ""},
};

class GigabyteLine : public ::testing::TestWithParam<LongLine> {};

TEST_P(GigabyteLine, EndsAsAShortOneWouldInLittleMemory) {
  const LongLine& c = GetParam();
  TempDir program(0755), harness(01777);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  WriteFileBytes(cfg, c.before);
  ASSERT_EQ(truncate(cfg.c_str(), static_cast<off_t>(c.before.size()) + kGigabyte), 0);
  const int fd = open(cfg.c_str(), O_WRONLY | O_APPEND);
  ASSERT_EQ(write(fd, c.after.data(), c.after.size()), static_cast<ssize_t>(c.after.size()));
  close(fd);

  const RunResult run = RunPlxCfg(Editor(program, harness, Script({"key s"})));
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_LT(run.peakKilobytes, 32 * 1024) << "peak memory";
  if (c.status == 0) {
    // A message keeps its first 80 characters; NULs before a number are no number.
    const std::string nothing(80, '\0');
    const std::string saved = c.after.empty() || c.after[0] == '9'
                                  ? CrLf({"I 01-02-1995,0", "", "", "", ""})
                                  : CrLf({"I 01-02-1995,7", nothing, "", "", "C:\\P.BAT"});
    EXPECT_EQ(ReadFileBytes(cfg), saved);
  } else {
    EXPECT_EQ(run.err, std::string("plx_cfg: unrecoverable error ") + c.err);
    struct stat info {};
    stat(cfg.c_str(), &info);
    EXPECT_EQ(info.st_size, kGigabyte);
  }
}

INSTANTIATE_TEST_SUITE_P(Saving, GigabyteLine, ::testing::ValuesIn(kLongLines),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A signal once the new plx.cfg is in place ends the run as saved; before, as not saved.
struct Interruption {
  const char* name;
  int signal;
  bool afterSave;
  int status;
};

void PrintTo(const Interruption& c, std::ostream* out) {
  *out << c.name;
}

const Interruption kInterruptions[] = {
    {"TermAfterSave", SIGTERM, true, 0},
    {"IntAfterSave", SIGINT, true, 0},
    {"HupAfterSave", SIGHUP, true, 0},
    {"TermWhileEditing", SIGTERM, false, 128 + SIGTERM},
    {"HupWhileEditing", SIGHUP, false, 128 + SIGHUP},
};

class Interrupted : public ::testing::TestWithParam<Interruption> {};

TEST_P(Interrupted, ExitStatusTellsWhetherPlxCfgWasSaved) {
  const Interruption& c = GetParam();
  TempDir program(0755), harness(01777);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig);
  // The run stops where the test can signal it: at a snapshot while editing, or at the
  // screen file it writes on its way out, after Save's closing pause.
  const std::string stop = c.afterSave ? "screen" : "held.txt";
  ASSERT_EQ(mkfifo(harness.File(stop).c_str(), 0666), 0);
  RunOptions setUp = Editor(program, harness, Script({"snapshot held", "key c", "key s"}));
  ProgramRun editor(setUp);
  // Loaded (the form is up), and when the run is to go on to Save, saved.
  const auto reached = [&] {
    const std::string trace = ReadFileBytes(harness.File("trace"));
    return c.afterSave ? Has(trace, "file open-write plx.cfg\nfile close plx.cfg\n")
                       : Has(trace, "file close plx.cfg\n");
  };
  for (int i = 0; i < 2000 && !reached(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(reached()) << ReadFileBytes(harness.File("trace"));
  editor.Signal(c.signal);
  const RunResult run = editor.Wait();
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_EQ(ReadFileBytes(cfg), c.afterSave ? kWithoutFirst : kConfig);
}

INSTANTIATE_TEST_SUITE_P(Saving, Interrupted, ::testing::ValuesIn(kInterruptions),
                         [](const auto& tested) { return std::string(tested.param.name); });

// The files the run leaves at its end must never be plx.cfg or one of its own files.
struct Output {
  const char* name;
  const char* option;
  const char* file;  // in the program's directory; "@link" a link to plx.cfg elsewhere
};

void PrintTo(const Output& c, std::ostream* out) {
  *out << c.name;
}

const Output kOutputs[] = {
    {"TraceOnPlxCfg", "--trace=", "plx.cfg"},
    {"ScreenOnARescueFile", "--screen=", "plx.cfg.rescue-AbCdEf"},
    {"PngOnATemporaryName", "--png=", "plx.cfg.new-AbCdEf"},
    {"TraceOnAHardLinkElsewhere", "--trace=", "@link"},
};

class OutputOnTheEditedFile : public ::testing::TestWithParam<Output> {};

TEST_P(OutputOnTheEditedFile, IsAUsageErrorThatTouchesNothing) {
  const Output& c = GetParam();
  TempDir program(0755), harness(01777), elsewhere(0755);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig);
  std::string path = program.File(c.file);
  if (std::string(c.file) == "@link") {
    path = elsewhere.File("same.cfg");
    ASSERT_EQ(link(cfg.c_str(), path.c_str()), 0);
  }
  RunOptions setUp = Editor(program, harness, kClearFirst);
  setUp.arguments.push_back(c.option + path);
  const RunResult run = RunPlxCfg(setUp);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, std::string("plx_cfg: ") +
                         std::string(c.option).substr(0, std::string(c.option).size() - 1) +
                         " must not name " + cfg + " or a file of its own beside it: " + path +
                         " (see --help)\n");
  EXPECT_EQ(ReadFileBytes(cfg), kConfig);
  EXPECT_EQ(Names(program.path()), (std::vector<std::string>{"plx.cfg", "plx_cfg"}));
}

INSTANTIATE_TEST_SUITE_P(Saving, OutputOnTheEditedFile, ::testing::ValuesIn(kOutputs),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace plx::test
