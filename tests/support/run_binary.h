// The one way tests run the real plx_cfg: headless in a directory of its own, as a user of
// the test's choosing, waited for or not.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/places.h"

namespace plx::test {

struct RunResult {
  int status = -1;         // exit status, or 128 + signal
  std::string out;         // standard output
  std::string err;         // standard error
  std::string screen;      // the --screen text at the end (25 lines)
  std::string trace;       // the --trace text
  long peakKilobytes = 0;  // the program's peak resident memory
};

struct RunOptions {
  std::string script;                  // the headless script's text
  std::vector<std::string> arguments;  // further arguments (e.g. "/M", "--no-mouse-driver")
  std::string config;                  // plx.cfg to put beside the program; see withConfig
  bool withConfig = true;              // false: plx.cfg is left as it is (or missing)
  std::string date = "12-22-2026";
  std::string pngFile;      // when set, --png=that file
  std::string shellPrefix;  // e.g. "ulimit -f 1;": the run goes through sh -c with it first

  // Where the program lies (it finds plx.cfg beside it); empty: the directory of the
  // RunPlxCfg call. A copy of the build's plx_cfg is put there when none is.
  std::string directory;
  // The harness's own files (script, screen, trace, out, err), in a directory the user may
  // write; empty: "run" in the program's directory.
  std::string harness;
  // Where the run starts (relative names in its options and snapshots count from there);
  // empty: the program's directory.
  std::string workingDirectory;
  User user = Me();                  // who runs it (another user needs root)
  std::vector<std::string> wrapper;  // a program it runs under (strace and its options)
  std::string temporaryDirectory;    // TMPDIR; empty: the harness
  std::string stateDirectory;        // XDG_STATE_HOME; empty: "state" in the harness
  // A pipe: the run starts when every copy of its write end is closed.
  int release = -1;
  int releaseWriteEnd = -1;
};

// A run of the real program, started when it is made; a run still going when it goes is
// killed.
class ProgramRun {
 public:
  explicit ProgramRun(const RunOptions& options);
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  pid_t pid() const { return pid_; }
  const RunOptions& options() const { return options_; }
  std::string HarnessFile(const std::string& name) const { return options_.harness + "/" + name; }
  void Signal(int signal) const;
  RunResult Wait();  // once

 private:
  RunOptions options_;
  pid_t pid_ = -1;
};

// Lays the run out in `dir` (the program and plx.cfg there, the harness's files in dir/run),
// runs it headless with --screen and --trace, and waits.
RunResult RunPlxCfg(const TempDir& dir, RunOptions options);
RunResult RunPlxCfg(const RunOptions& options);  // options.directory set

// Runs `program` with `arguments` in `directory`, no standard input (or `input` on it), and
// waits; only status, out and err of the result are filled. For runs without the headless
// display (--check, --list, --apply, an installed copy).
RunResult RunCommand(const std::string& directory, const std::string& program,
                     const std::vector<std::string>& arguments);
RunResult RunCommand(const std::string& directory, const std::string& program,
                     const std::vector<std::string>& arguments, const std::string& input);

// Puts a copy of the build's plx_cfg into the directory (runs put one there when none is).
void InstallProgram(const std::string& directory);

// Whether the file appears within the seconds given; for a point a script reaches by itself
// (a snapshot step), not for timing the program.
bool AppearsWithin(const std::string& path, int seconds);

// The text of a snapshot's screen file once it is whole (25 lines: the program may still
// be writing it when it appears); empty if it is not within the seconds given.
std::string SnapshotWithin(const std::string& path, int seconds);

// Lets a run held at a snapshot into the FIFO `path` go on: reads the FIFO to its end.
void ReleaseHeld(const std::string& path);

// Whether the process holds the flock of `lockFile` (the edit lock LockFileFor names), as
// /proc/locks lists it. Any lock of the pid would not do: an editor's start briefly takes
// stale lock files of other runs, to remove them, before it takes its own.
bool HoldsTheLock(pid_t pid, const std::string& lockFile);

// Whether it holds it within the seconds given (for a run that reaches its lock by itself).
bool TakesTheLockWithin(pid_t pid, const std::string& lockFile, int seconds);

// The rescue file a failure's line names ("your edits were kept in PATH"), or empty.
std::string RescueNamedIn(const std::string& err);

// Lines of text (a run's standard error).
int LineCount(const std::string& text);

}  // namespace plx::test
