// The closing pause in a real terminal: a signal while "Saving configuration..." is shown,
// after the new plx.cfg is in place, ends the run as saved (status 0).
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "saving/saving_fixture.h"

namespace plx::test {
namespace {

std::string Shell(const std::string& command) {
  std::string output;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    pclose(pipe);
  }
  return output;
}

template <typename Condition>
bool Within(double seconds, Condition condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return condition();
}

TEST(ClosingPause, ASignalInItEndsTheTerminalRunAsSaved) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
  TempDir program(0755), harness(01777);
  InstallProgram(program.path());
  const std::string cfg = program.File("plx.cfg");
  PutFile(cfg, kConfig);
  const std::string tmux = "tmux -L plx-saving-" + std::to_string(getpid()) + " -f /dev/null ";
  const std::string status = harness.File("status");
  const std::string pidFile = harness.File("pid");
  // The editor in the pane, its pid and exit status in files of the harness.
  WriteFileBytes(harness.File("run.sh"),
                 "cd " + program.path() + " && export TERM=xterm\n" + "sh -c 'echo $$ > " +
                     pidFile + "; exec ./plx_cfg /M'\n" + "echo $? > " + status + "\nsleep 60\n");
  Shell(tmux + "new-session -d -x 80 -y 25 'sh " + harness.File("run.sh") + "'");
  const auto screen = [&] { return Shell(tmux + "capture-pane -p"); };
  ASSERT_TRUE(Within(20, [&] { return Has(screen(), "Parameter Set"); })) << screen();
  const pid_t pid = std::stoi(ReadFileBytes(pidFile));
  Shell(tmux + "send-keys c");
  ASSERT_TRUE(Within(20, [&] { return Has(screen(), "First") == false; })) << screen();
  Shell(tmux + "send-keys s");
  // The new file is in place when the pause begins, and the line is shown for its second.
  // Getting there may take a while on a loaded machine (the Save waits for the disk).
  ASSERT_TRUE(Within(20, [&] {
    return ReadFileBytes(cfg) == kWithoutFirst && Has(screen(), "Saving configuration...");
  })) << screen();
  kill(pid, SIGTERM);
  ASSERT_TRUE(Within(20, [&] { return !ReadFileBytes(status).empty(); })) << screen();
  Shell(tmux + "kill-server");
  EXPECT_EQ(ReadFileBytes(status), "0\n");
  EXPECT_EQ(ReadFileBytes(cfg), kWithoutFirst);
}

}  // namespace
}  // namespace plx::test
