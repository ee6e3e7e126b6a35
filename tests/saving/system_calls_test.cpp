// What Save asks of the system, seen with strace: the order of the calls that make it
// crash-safe, and what every failure of a call leaves behind (none but the edits' rescue
// file, plx.cfg byte for byte as it was).
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "saving/saving_fixture.h"

namespace plx::test {
namespace {

const std::vector<std::string> kStrace = UnderStrace({});

// One call of a trace taken with -y: its name, the file its first descriptor names, the line.
struct Call {
  std::string name;
  std::string file;
  std::string line;
};

std::vector<Call> CallsOf(const std::string& trace) {
  std::vector<Call> calls;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) {
    const std::string name = CallOf(line);
    if (name.empty()) continue;
    std::string file;
    DescriptorAt(line, line.find('(') + 1, file);
    calls.push_back({name, file, line});
  }
  return calls;
}

// The first call from `from` on whose line holds all of `parts`; calls.size() if none.
std::size_t Find(const std::vector<Call>& calls, const std::vector<std::string>& parts,
                 std::size_t from = 0) {
  for (std::size_t i = from; i < calls.size(); ++i) {
    bool all = true;
    for (const std::string& part : parts) all = all && Has(calls[i].line, part);
    if (all) return i;
  }
  return calls.size();
}

struct Traced {
  std::vector<Call> calls;
  RunResult run;
};

Traced TraceSave(const TempDir& program, const TempDir& harness, const std::string& script) {
  RunOptions setUp = Editor(program, harness, script);
  setUp.wrapper = kStrace;
  setUp.wrapper.insert(setUp.wrapper.end(),
                       {"-y", "-o", harness.File("calls"), "-e",
                        "trace=openat,pwrite64,fsync,fdatasync,renameat,renameat2,linkat,unlink,"
                        "unlinkat,ftruncate,fallocate,mkdirat"});
  Traced traced;
  traced.run = RunPlxCfg(setUp);
  traced.calls = CallsOf(ReadFileBytes(harness.File("calls")));
  return traced;
}

// By rename: the new file is on disk before its rename, the rename on disk after it.
TEST(SystemCalls, ByRenameTheNewFileIsFlushedBeforeAndTheDirectoryAfterTheRename) {
  TempDir program(0755), harness(01777);
  InstallProgram(program.path());
  PutFile(program.File("plx.cfg"), kConfig);
  const Traced traced = TraceSave(program, harness, kClearFirst);
  if (traced.run.status != 0) GTEST_SKIP() << "strace cannot run here: " << traced.run.err;
  const std::vector<Call>& calls = traced.calls;
  const std::size_t made = Find(calls, {"O_TMPFILE", "\".\""});
  ASSERT_LT(made, calls.size()) << "no new file";
  std::string file;
  ASSERT_GE(DescriptorAt(calls[made].line, calls[made].line.rfind("= ") + 2, file), 0);
  const std::size_t written = Find(calls, {"pwrite64(", file}, made);
  const std::size_t flushed = Find(calls, {"fsync(", file}, written);
  const std::size_t renamed = Find(calls, {"renameat", "\"plx.cfg\""}, made);
  const std::size_t directory = Find(calls, {"fsync(", "<" + program.path() + ">"}, renamed);
  EXPECT_LT(written, flushed);
  EXPECT_LT(flushed, renamed) << "renamed before its bytes were on disk";
  EXPECT_LT(renamed, calls.size());
  EXPECT_LT(directory, calls.size()) << "the directory is never flushed after the rename";
}

// A new plx.cfg where there was none: linked in after its bytes are on disk.
TEST(SystemCalls, ANewFileIsFlushedBeforeItIsLinkedInAndItsDirectoryAfter) {
  TempDir program(0755), harness(01777);
  InstallProgram(program.path());
  const Traced traced = TraceSave(program, harness, Script({"key SPACE", "key s"}));
  if (traced.run.status != 0) GTEST_SKIP() << "strace cannot run here: " << traced.run.err;
  const std::vector<Call>& calls = traced.calls;
  const std::size_t made = Find(calls, {"O_TMPFILE", "\".\""});
  ASSERT_LT(made, calls.size()) << "no new file";
  const std::size_t flushed = Find(calls, {"fsync("}, made);
  const std::size_t linked = Find(calls, {"\"plx.cfg\"", "link"}, made);
  EXPECT_LT(flushed, linked);
  EXPECT_LT(linked, calls.size());
  EXPECT_LT(Find(calls, {"fsync(", "<" + program.path() + ">"}, linked), calls.size());
}

// In place: the journal is on disk, in its directory, before the first byte of plx.cfg
// changes, and goes only once the new bytes are on disk.
TEST(SystemCalls, InPlaceTheJournalIsFlushedBeforeTheFileChangesAndGoesAfterItsFlush) {
  TempDir program(0755), elsewhere(0755), harness(01777);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig);
  ASSERT_EQ(link(cfg.c_str(), elsewhere.File("plx.cfg").c_str()), 0);
  const Traced traced = TraceSave(program, harness, kClearFirst);
  if (traced.run.status != 0) GTEST_SKIP() << "strace cannot run here: " << traced.run.err;
  const std::vector<Call>& calls = traced.calls;
  const std::string state = harness.File("state/plx_cfg");
  const std::size_t journal = Find(calls, {"O_TMPFILE", "<" + state + ">"});
  ASSERT_LT(journal, calls.size()) << "no journal";
  // The journal's own descriptor, as the open gave it.
  std::string journalFile;
  const std::string descriptor = std::to_string(
      DescriptorAt(calls[journal].line, calls[journal].line.rfind("= ") + 2, journalFile));
  const std::size_t kept = Find(calls, {"fsync(" + descriptor + "<"}, journal);
  const std::size_t named = Find(calls, {"linkat(", ".journal\""}, journal);
  const std::size_t placed = Find(calls, {"fsync(", "<" + state + ">"}, named);
  const std::size_t changed = Find(calls, {"pwrite64(", "<" + cfg + ">"});
  const std::size_t cut = Find(calls, {"ftruncate(", "<" + cfg + ">"}, changed);
  const std::size_t flushed = Find(calls, {"fsync(", "<" + cfg + ">"}, cut);
  const std::size_t gone = Find(calls, {"unlink(", ".journal\""}, journal);
  EXPECT_LT(kept, changed) << "the journal is not on disk before plx.cfg changes";
  EXPECT_LT(named, changed);
  EXPECT_LT(placed, changed) << "the journal's name is not on disk before plx.cfg changes";
  EXPECT_LT(changed, cut);
  EXPECT_LT(cut, flushed);
  EXPECT_LT(flushed, gone) << "the journal goes before the new bytes are on disk";
  EXPECT_LT(gone, calls.size());
}

// A call of a Save failing: plx.cfg as it was, the edits in a rescue file, nothing else.
struct Fault {
  const char* name;
  bool secondLink;     // rewritten in place
  const char* call;    // the call that fails
  bool onPlxCfg;       // only its calls on plx.cfg (strace -P)
  const char* error;   // errno name
  const char* number;  // which of those calls (strace's when=)
};

void PrintTo(const Fault& c, std::ostream* out) {
  *out << c.name;
}

const Fault kFaults[] = {
    {"NewFileWriteFails", false, "pwrite64", false, "EIO", "1"},
    {"NewFileFullDisk", false, "pwrite64", false, "ENOSPC", "1"},
    {"NewFileFlushFails", false, "fsync", false, "EIO", "1"},
    {"RenameFails", false, "renameat", false, "EIO", "1"},
    // From the second link on (the first is the lock file's, at the start).
    {"NewFileNotLinked", false, "linkat", false, "EPERM", "2+"},
    // Every private directory fails to take the journal.
    {"JournalWriteFails", true, "pwrite64", false, "ENOSPC", "1+"},
    {"JournalFlushFails", true, "fsync", false, "EIO", "1..2"},
    {"NoRoomInPlace", true, "fallocate", true, "ENOSPC", "1"},
    {"WriteInPlaceFails", true, "pwrite64", true, "EIO", "1"},
    {"CuttingInPlaceFails", true, "ftruncate", true, "EIO", "1"},
    {"FlushInPlaceFails", true, "fsync", true, "EIO", "1"},
    {"LockDenied", false, "fcntl", true, "EPERM", "1+"},
};

class FaultInSave : public ::testing::TestWithParam<Fault> {};

TEST_P(FaultInSave, LeavesPlxCfgAsItWasAndTheEditsInARescueFile) {
  const Fault& c = GetParam();
  TempDir program(0755), elsewhere(0755), harness(01777);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig);
  if (c.secondLink) {
    ASSERT_EQ(link(cfg.c_str(), elsewhere.File("plx.cfg").c_str()), 0);
  }
  RunOptions setUp = Editor(program, harness, kClearFirst);
  setUp.wrapper = kStrace;
  setUp.wrapper.insert(setUp.wrapper.end(), {"-o", "/dev/null"});
  if (c.onPlxCfg) setUp.wrapper.insert(setUp.wrapper.end(), {"-P", cfg});
  setUp.wrapper.insert(setUp.wrapper.end(), {"-e", std::string("trace=") + c.call, "-e",
                                             std::string("inject=") + c.call + ":error=" + c.error +
                                                 ":when=" + c.number});
  const RunResult run = RunPlxCfg(setUp);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(LineCount(run.err), 1) << run.err;
  EXPECT_EQ(ReadFileBytes(cfg), kConfig);
  const std::string rescue = RescueNamedIn(run.err);
  EXPECT_EQ(rescue.rfind(program.File("plx.cfg.rescue-"), 0), 0u) << run.err;
  EXPECT_EQ(ReadFileBytes(rescue), kWithoutFirst);
  std::vector<std::string> names = Names(program.path());
  EXPECT_EQ(names.size(), 3u) << "more beside plx.cfg than its rescue file";
  const std::string state = harness.File("state/plx_cfg");
  if (std::filesystem::exists(state)) {
    EXPECT_EQ(Names(state), std::vector<std::string>{}) << "a journal is left";
  }
}

INSTANTIATE_TEST_SUITE_P(Saving, FaultInSave, ::testing::ValuesIn(kFaults),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace plx::test
