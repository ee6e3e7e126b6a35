/*
 * Lays out a directory for a run of the program, forks it with a chosen user, environment and
 * redirection, and collects its exit status, output and peak memory. ProgramRun writes the harness
 * files and installs the program before Start forks; Start alters the parent's own environment
 * around the fork, and Exec finishes the setup in the child. Wait reaps the child and reads the
 * harness files, while the destructor kills a child not waited for. RunCommand goes through the
 * same Start with a throwaway directory for its output. The polling functions let a test act once
 * a run has reached a known point.
 */
#include "support/run_binary.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace plx::test {

namespace {

namespace fs = std::filesystem;

// Within single quotes the shell treats nothing as special, so a quote has to close the string,
// appear escaped and open it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// The copies of the program that the tests run away from the build find its display
// modules there, also in a test program started by hand (ctest names the directory too).
[[maybe_unused]] const bool kModulesNamed = setenv("PLX_CFG_MODULE_DIR", PLX_BUILD_DIR, 0) == 0;

// Folds a wait status into one number as shells do: exit 3 gives 3, death by SIGKILL (9) gives
// 137.
int StatusOf(int wait) {
  if (WIFEXITED(wait)) return WEXITSTATUS(wait);
  if (WIFSIGNALED(wait)) return 128 + WTERMSIG(wait);
  return -1;
}

// A directory the run's user may write, for the harness's files.
void MakeHarness(const RunOptions& options) {
  fs::create_directories(options.harness);
  // Sticky, so that it may also serve as the run's temporary directory.
  if (geteuid() == 0 && options.user.uid != geteuid()) chmod(options.harness.c_str(), 01777);
  // What an earlier run left goes; a FIFO the test put there to stop the run stays.
  for (const char* old : {"/screen", "/trace", "/out", "/err"}) {
    // symlink_status looks at the link itself, so a symlink is removed even if it leads to a FIFO.
    // Removing a name that does not exist is no error.
    if (!fs::is_fifo(fs::symlink_status(options.harness + old))) fs::remove(options.harness + old);
  }
  // Only the default state directory is made and handed to the run's user here; one named by the
  // test keeps the owner and mode the test gave it.
  if (options.stateDirectory.empty()) {
    const std::string state = options.harness + "/state";
    fs::create_directories(state);
    if (geteuid() == 0) chown(state.c_str(), options.user.uid, options.user.gid);
    chmod(state.c_str(), 0700);
  }
}

void Install(const RunOptions& options) {
  // A program already in place is kept, so a test can put its own copy there first. plx.cfg, in
  // contrast, is overwritten on each run unless withConfig is false.
  if (!fs::exists(options.directory + "/plx_cfg")) InstallProgram(options.directory);
  if (options.withConfig) WriteFileBytes(options.directory + "/plx.cfg", options.config);
}

// An environment variable set (or, empty, unset) while the object lives.
class Variable {
 public:
  Variable(const char* name, const std::string& value) : name_(name) {
    const char* before = std::getenv(name);
    // Keeps a variable that was set but empty apart from one that was not set, so the destructor
    // restores the right state.
    had_ = before != nullptr;
    // Copied, because changing the variable below may invalidate the pointer getenv returned.
    if (had_) before_ = before;
    if (value.empty()) {
      unsetenv(name);
    } else {
      setenv(name, value.c_str(), 1);
    }
  }
  ~Variable() {
    if (had_) {
      setenv(name_, before_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

 private:
  const char* name_;
  bool had_ = false;
  std::string before_;
};

// The modules of the build, copied once into a directory everyone may read: a run as another
// user takes them from there, since the build tree may lie where she cannot look (a
// checkout under /root).
const std::string& ModulesForOthers() {
  static const TempDir copies(0755);
  // This static exists to run the copying once, on the first call. It must come after copies,
  // whose directory it fills.
  static const bool copied = [] {
    for (const auto& entry : fs::directory_iterator(PLX_BUILD_DIR)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("plx_cfg-", 0) != 0 || entry.path().extension() != ".so") continue;
      fs::copy_file(entry.path(), copies.File(name));
      chmod(copies.File(name).c_str(), 0755);
    }
    return true;
  }();
  (void)copied;
  return copies.path();
}

// The child, from fork to exec: only async-signal-safe calls.
[[noreturn]] void Exec(const RunOptions& options, const std::string& directory,
                       std::vector<char*>& argv, const std::string& in, const std::string& out,
                       const std::string& err) {
  if (options.release >= 0) {
    // The child inherited a copy of the write end; while that is open, the read below would never
    // see the end of the pipe.
    close(options.releaseWriteEnd);
    char byte;
    // End of file returns 0 and ends the wait, as would a byte or a real error; only an
    // interrupted read is repeated.
    while (read(options.release, &byte, 1) < 0 && errno == EINTR) {
    }
    close(options.release);
  }
  if (options.user.uid != geteuid()) {
    // The order matters: after setuid the process no longer has the privilege to change its
    // groups.
    if (setgroups(0, nullptr) != 0 || setgid(options.user.gid) != 0 ||
        setuid(options.user.uid) != 0) {
      // _exit skips static destructors; a plain exit would run the parent's in this copy and
      // remove directories the parent still uses, such as the module copies.
      _exit(126);
    }
  }
  const int input = open(in.c_str(), O_RDONLY);
  if (input < 0 || dup2(input, 0) < 0 || chdir(directory.c_str()) != 0) _exit(126);
  // With a shell prefix the shell opens them itself, after its steps (which may mount over
  // the harness), and its own complaints go to the test's output.
  if (options.shellPrefix.empty()) {
    // Opened after the change of user, so new files belong to that user, and after chdir, so a
    // relative path counts from the starting directory.
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(126);
  }
  // A pending alarm survives exec. If the program does not handle SIGALRM (14), the run ends with
  // status 142.
  alarm(120);  // never outlive a stuck test
  // Looks in PATH for names without a slash, which "sh" and a wrapper may need. As in shells, 127
  // means the command could not be executed and 126 that the setup before it failed.
  execvp(argv[0], argv.data());
  _exit(127);
}

pid_t Start(const RunOptions& options, std::vector<std::string> words, const std::string& directory,
            const std::string& out, const std::string& err, const std::string& in = "/dev/null") {
  if (!options.shellPrefix.empty()) {
    // sh -c takes the word after the script as $0 and the others as $@, so the command passes
    // through without being quoted again. exec keeps the pid, so signals sent to it reach the
    // command and not a shell.
    words.insert(words.begin(), {"sh", "-c",
                                 options.shellPrefix + " exec \"$0\" \"$@\" >" + Quoted(out) +
                                     " 2>" + Quoted(err)});
  }
  std::vector<char*> argv;
  // argv points into words, so words must not change from here until the fork.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // The environment the child gets, set here (between fork and exec nothing may allocate)
  // and put back afterwards.
  const std::string state =
      options.stateDirectory.empty() ? options.harness + "/state" : options.stateDirectory;
  // Unless the test names a module directory of its own.
  const char* named = std::getenv("PLX_CFG_MODULE_DIR");
  // Copied before the variable is replaced below, since the pointer from getenv may not outlive
  // that.
  const std::string modules = named == nullptr ? std::string() : named;
  // Only the build's own directory is swapped for the readable copies, and only for another user;
  // any other value is set again as it was.
  const Variable forOthers(
      "PLX_CFG_MODULE_DIR",
      options.user.uid != geteuid() && modules == PLX_BUILD_DIR ? ModulesForOthers() : modules);
  // RunCommand passes default options with an empty harness, so for its children both TMPDIR and
  // XDG_STATE_HOME are unset instead of inherited.
  const Variable temporary(
      "TMPDIR", options.temporaryDirectory.empty() ? options.harness : options.temporaryDirectory);
  const Variable states("XDG_STATE_HOME", options.harness.empty() ? std::string() : state);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) Exec(options, directory, argv, in, out, err);
  return pid;
}

}  // namespace

ProgramRun::ProgramRun(const RunOptions& options) : options_(options) {
  // Settled in the stored copy first, because MakeHarness and HarnessFile both build their paths
  // from it.
  if (options_.harness.empty()) options_.harness = options_.directory + "/run";
  MakeHarness(options_);
  Install(options_);
  WriteFileBytes(HarnessFile("script"), options_.script);
  // Another user must be able to read the script, whatever the umask of the test process.
  chmod(HarnessFile("script").c_str(), 0644);
  std::vector<std::string> words = options_.wrapper;
  const std::vector<std::string> own = {
      options_.directory + "/plx_cfg",     "--display=headless",
      "--script=" + HarnessFile("script"), "--screen=" + HarnessFile("screen"),
      "--trace=" + HarnessFile("trace"),   "--date=" + options_.date};
  // The wrapper's words stay in front, so the program and its options become the wrapper's
  // arguments. The test's own arguments come last.
  words.insert(words.end(), own.begin(), own.end());
  if (!options_.pngFile.empty()) words.push_back("--png=" + options_.pngFile);
  words.insert(words.end(), options_.arguments.begin(), options_.arguments.end());
  const std::string start =
      options_.workingDirectory.empty() ? options_.directory : options_.workingDirectory;
  pid_ = Start(options_, words, start, HarnessFile("out"), HarnessFile("err"));
}

ProgramRun::~ProgramRun() {
  // Wait sets pid_ to -1, so a pid already reaped, which the system may have given to another
  // process, is not killed. The waitpid after the kill leaves no zombie.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void ProgramRun::Signal(int signal) const {
  if (pid_ > 0) kill(pid_, signal);
}

RunResult ProgramRun::Wait() {
  RunResult run;
  int status = 0;
  rusage usage{};
  // wait4 gives the resource usage of this child alone, not of all children so far. Call Wait
  // once: with pid_ at -1 the loop is skipped and status stays 0.
  while (pid_ > 0 && wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  run.status = StatusOf(status);
  // Linux gives ru_maxrss in kilobytes.
  run.peakKilobytes = usage.ru_maxrss;
  // A test may have made one of them a FIFO to stop the run there: those are not read.
  const auto contents = [&](const char* name) {
    struct stat info {};
    const std::string path = HarnessFile(name);
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? ReadFileBytes(path)
                                                                   : std::string();
  };
  run.out = contents("out");
  run.err = contents("err");
  run.screen = contents("screen");
  run.trace = contents("trace");
  return run;
}

RunResult RunPlxCfg(const TempDir& dir, RunOptions options) {
  if (options.directory.empty()) options.directory = dir.path();
  return RunPlxCfg(options);
}

RunResult RunPlxCfg(const RunOptions& options) {
  ProgramRun run(options);
  return run.Wait();
}

namespace {

RunResult RunWithInput(const std::string& directory, const std::string& program,
                       const std::vector<std::string>& arguments, const std::string* input) {
  // Removed on return, so the output is read into strings before that.
  const TempDir outputs;
  std::string in = "/dev/null";
  // A null input means /dev/null; an empty string still gets a file of its own, with nothing in
  // it.
  if (input != nullptr) {
    in = outputs.File("in");
    WriteFileBytes(in, *input);
  }
  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  const pid_t pid =
      Start(RunOptions{}, words, directory, outputs.File("out"), outputs.File("err"), in);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  RunResult result;
  result.status = StatusOf(status);
  result.out = ReadFileBytes(outputs.File("out"));
  result.err = ReadFileBytes(outputs.File("err"));
  return result;
}

}  // namespace

RunResult RunCommand(const std::string& directory, const std::string& program,
                     const std::vector<std::string>& arguments) {
  return RunWithInput(directory, program, arguments, nullptr);
}

RunResult RunCommand(const std::string& directory, const std::string& program,
                     const std::vector<std::string>& arguments, const std::string& input) {
  return RunWithInput(directory, program, arguments, &input);
}

void InstallProgram(const std::string& directory) {
  fs::copy_file(PLX_BINARY, directory + "/plx_cfg", fs::copy_options::overwrite_existing);
  chmod((directory + "/plx_cfg").c_str(), 0755);
}

bool AppearsWithin(const std::string& path, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!fs::exists(path)) {
    // Checked after the file, so even a limit of 0 seconds looks once. The steady clock is not
    // moved by changes to the system time.
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::string SnapshotWithin(const std::string& path, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    const std::string text = ReadFileBytes(path);
    if (LineCount(text) == 25) return text;
    // The deadline comes after the read, so a snapshot that is already whole is returned even with
    // a limit of 0.
    if (std::chrono::steady_clock::now() > until) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void ReleaseHeld(const std::string& path) {
  // Opening a FIFO for reading waits for a writer and at the same time releases a writer blocked
  // in its own open. The reads end once every writer has closed it.
  const int held = open(path.c_str(), O_RDONLY);
  char drain[4096];
  while (held >= 0 && read(held, drain, sizeof drain) > 0) {
  }
  if (held >= 0) close(held);
}

bool HoldsTheLock(pid_t pid, const std::string& lockFile) {
  struct stat info {};
  if (stat(lockFile.c_str(), &info) != 0) return false;
  // "1: FLOCK  ADVISORY  WRITE PID MAJOR:MINOR:INODE 0 EOF"
  const std::string mark = " FLOCK  ADVISORY  WRITE " + std::to_string(pid) + " ";
  // The delimiters make the numbers match whole: ":45 " is not found in ":145 " or ":456 ", and
  // the spaces around the pid in mark do the same.
  const std::string inode = ":" + std::to_string(info.st_ino) + " ";
  const std::string locks = ReadFileBytes("/proc/locks");
  for (std::size_t at = locks.find(mark); at != std::string::npos; at = locks.find(mark, at + 1)) {
    const std::size_t end = locks.find('\n', at);
    // With no newline left, substr gets npos as its length and takes the rest of the text.
    const std::string line = locks.substr(at, end == std::string::npos ? end : end - at);
    if (line.find(inode) != std::string::npos) return true;
  }
  return false;
}

bool TakesTheLockWithin(pid_t pid, const std::string& lockFile, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!HoldsTheLock(pid, lockFile)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::string RescueNamedIn(const std::string& err) {
  const std::string words = "your edits were kept in ";
  const std::size_t at = err.find(words);
  if (at == std::string::npos) return {};
  const std::size_t start = at + words.size();
  // The path ends at the first space, semicolon or newline: "kept in /a/b; more" yields /a/b.
  // Without any of them the length is huge and substr stops at the end of the text.
  return err.substr(start, err.find_first_of(" ;\n", start) - start);
}

// Counts newlines, so an unfinished last line is not counted: "a\nb" gives 1.
int LineCount(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace plx::test
