// The real program started without waiting for it (to signal it while it edits), and mounts
// that go away with the test process.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/run_binary.h"

namespace plx::test {

// The real plx_cfg, headless, laid out as RunPlxCfg lays it out (the program and plx.cfg in
// dir, the harness's files in dir/run), started and not waited for.
class StartedProgram {
 public:
  StartedProgram(const TempDir& dir, const std::string& config, const std::string& script,
                 const std::vector<std::string>& arguments);
  ~StartedProgram();  // a program still running is killed
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  void Signal(int signal) const;
  int Wait();  // the exit status, or 128 + the signal that ended it

 private:
  pid_t pid_ = -1;
};

// Whether the file appears within the seconds given; for a point a script reaches by itself
// (a snapshot step), not for timing the program.
bool AppearsWithin(const std::string& path, int seconds);

// Gives the test process a mount namespace of its own, private all the way down, so that
// what the test mounts is gone when the process ends. Empty when that worked, else why not.
std::string OwnMountNamespace();

// Lines of text (a run's standard error).
int LineCount(const std::string& text);

}  // namespace plx::test
