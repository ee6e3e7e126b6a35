/*
 * Starts the program in a child and returns at once, so a test can wait for a file to appear, send
 * a signal and then collect the exit status. The constructor lays out the directory before it
 * forks; the child only redirects, changes directory and execs. pid_ is positive while a child
 * remains to be reaped, and Signal, Wait and the destructor all check it first.
 */
#include "support/started_program.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace plx::test {

StartedProgram::StartedProgram(const TempDir& dir, const std::string& config,
                               const std::string& script,
                               const std::vector<std::string>& arguments) {
  namespace fs = std::filesystem;
  fs::create_directories(dir.File("run"));
  fs::copy_file(PLX_BINARY, dir.File("plx_cfg"), fs::copy_options::overwrite_existing);
  WriteFileBytes(dir.File("plx.cfg"), config);
  WriteFileBytes(dir.File("run/script"), script);

  // These relative names resolve because the child changes into dir before it execs.
  std::vector<std::string> words = {"./plx_cfg", "--display=headless", "--script=run/script",
                                    "--trace=run/trace", "--date=12-22-2026"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // Built before the fork, since the child may not allocate; the pointers stay valid in its copy
  // of the memory.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string out = dir.File("run/out");
  const std::string err = dir.File("run/err");

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // The child: only calls that are safe between fork and exec.
    const int in = open("/dev/null", O_RDONLY);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || o < 0 || e < 0 || dup2(in, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 ||
        chdir(dir.path().c_str()) != 0) {
      // 126 marks a failed setup and 127 a failed exec, as in shells.
      _exit(126);
    }
    execv("./plx_cfg", argv.data());
    _exit(127);
  }
}

StartedProgram::~StartedProgram() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void StartedProgram::Signal(int signal) const {
  if (pid_ > 0) kill(pid_, signal);
}

int StartedProgram::Wait() {
  int status = 0;
  // When waitpid fails, pid_ keeps its value, so the destructor still kills and reaps the child.
  if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
  pid_ = -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A program ended by SIGTERM (15) gives 143.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

bool AppearsWithin(const std::string& path, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::string OwnMountNamespace() {
  if (unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
  // Mounts copied from a shared parent would still pass changes back to it, so propagation is cut
  // for the whole tree.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("making the mounts private: ") + std::strerror(errno);
  }
  return {};
}

int LineCount(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace plx::test
