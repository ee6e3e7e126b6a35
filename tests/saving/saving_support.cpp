/*
 * Runs a real program as a chosen user in throwaway directories and collects what it leaves. A
 * test lays out directories and files first. StartEditor then forks a child that can wait on a
 * pipe, switches user, enters the harness directory and execs. WaitFor reaps that pid and reads
 * the result files back from the same harness, so both calls need the same setup. The remaining
 * helpers inspect locks, directories and error text.
 */
#include "saving/saving_support.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "support/run_binary.h"

namespace plx::test {

namespace fs = std::filesystem;

bool ActingAsOthersPossible() {
  return geteuid() == 0;
}

Place::Place(mode_t mode, User owner) {
  std::string pattern = "/tmp/plx_saving_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  // Without root the requested owner is dropped silently and the directory stays the caller's.
  if (geteuid() == 0 && chown(path_.c_str(), owner.uid, owner.gid) != 0) {
    throw std::runtime_error("chown " + path_ + ": " + std::strerror(errno));
  }
  // An explicit chmod gives the exact mode; mkdtemp itself creates the directory as 0700.
  if (chmod(path_.c_str(), mode) != 0) throw std::runtime_error("chmod " + path_);
}

Place::~Place() {
  // Whatever the test left unreadable or unwritable goes too.
  std::error_code ignored;
  chmod(path_.c_str(), 0700);
  // Each subdirectory is opened up before the iterator steps into it. Links are passed over
  // because chmod follows them and would change a target elsewhere.
  for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
    if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
      chmod(entry.path().c_str(), 0700);
    }
  }
  fs::remove_all(path_, ignored);
}

void PutFile(const std::string& path, const std::string& bytes, mode_t mode, User owner) {
  WriteFileBytes(path, bytes);
  if (geteuid() == 0 && chown(path.c_str(), owner.uid, owner.gid) != 0) {
    throw std::runtime_error("chown " + path);
  }
  // Comes after chown, which can clear setuid and setgid bits, and is unaffected by the umask.
  if (chmod(path.c_str(), mode) != 0) throw std::runtime_error("chmod " + path);
}

void InstallProgram(const std::string& directory) {
  fs::copy_file(PLX_BINARY, directory + "/plx_cfg", fs::copy_options::overwrite_existing);
  chmod((directory + "/plx_cfg").c_str(), 0755);
}

pid_t StartEditor(const EditorSetUp& setUp) {
  WriteFileBytes(setUp.harness + "/script", setUp.script);
  chmod((setUp.harness + "/script").c_str(), 0644);
  std::vector<std::string> arguments = setUp.wrapper;
  const std::vector<std::string> own = {setUp.programDirectory + "/plx_cfg",
                                        "--display=headless",
                                        "--script=script",
                                        "--screen=screen",
                                        "--trace=trace",
                                        "--date=12-22-2026"};
  arguments.insert(arguments.end(), own.begin(), own.end());
  arguments.insert(arguments.end(), setUp.arguments.begin(), setUp.arguments.end());
  // These pointers refer into `arguments`, which must not change before exec. With a wrapper,
  // argv[0] is the wrapper, so the returned pid is the wrapper's too.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The child: only async-signal-safe steps from here to exec.
  if (setUp.release >= 0) {
    // The child's inherited write end must go first, or the read below would never reach end of
    // file.
    close(setUp.releaseWriteEnd);
    char byte;
    while (read(setUp.release, &byte, 1) < 0 && errno == EINTR) {
    }
    close(setUp.release);
  }
  if (setUp.user.uid != geteuid()) {
    // Groups go before the uid, since after setuid the process lacks the privilege to change them.
    // Only uids are compared above, so a user differing in gid alone keeps the current group.
    if (setgroups(0, nullptr) != 0 || setgid(setUp.user.gid) != 0 || setuid(setUp.user.uid) != 0) {
      _exit(126);
    }
  }
  if (chdir(setUp.harness.c_str()) != 0) _exit(126);
  const int in = open("/dev/null", O_RDONLY);
  // Opened after the switch, so a newly created file belongs to the editing user.
  const int out = open("out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = open("err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0 || err < 0) _exit(126);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  if (setUp.temporaryDirectory.empty()) {
    unsetenv("TMPDIR");
  } else {
    setenv("TMPDIR", setUp.temporaryDirectory.c_str(), 1);
  }
  // The alarm survives exec; death by SIGALRM (14) is reported as 142.
  alarm(120);  // never outlive a stuck test
  execvp(argv[0], argv.data());
  _exit(127);
}

EditorRun WaitFor(pid_t pid, const EditorSetUp& setUp) {
  EditorRun run;
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.status = 128 + WTERMSIG(status);
  run.peakKilobytes = usage.ru_maxrss;
  // A test may have made one of them a FIFO to stop the run there: those are not read.
  const auto contents = [&](const char* name) {
    struct stat info {};
    const std::string path = setUp.harness + "/" + name;
    // A missing file reads as empty, like one that is not regular.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? ReadFileBytes(path)
                                                                   : std::string();
  };
  run.err = contents("err");
  run.screen = contents("screen");
  run.trace = contents("trace");
  return run;
}

EditorRun RunEditor(const EditorSetUp& setUp) {
  return WaitFor(StartEditor(setUp), setUp);
}

std::string RescueNamedIn(const std::string& err) {
  const std::string words = "your edits were kept in ";
  const std::size_t at = err.find(words);
  if (at == std::string::npos) return {};
  const std::size_t start = at + words.size();
  // The path ends at the first space, semicolon or newline, so "kept in /tmp/a; b" gives "/tmp/a".
  return err.substr(start, err.find_first_of(" ;\n", start) - start);
}

bool HoldsALock(pid_t pid) {
  const std::string locks = ReadFileBytes("/proc/locks");
  // The closing space keeps pid 123 from matching 1234; shared locks, listed as READ, do not
  // count.
  const std::string mark = " FLOCK  ADVISORY  WRITE " + std::to_string(pid) + " ";
  return locks.find(mark) != std::string::npos;
}

void ReleaseHeld(const std::string& path) {
  const int held = open(path.c_str(), O_RDONLY);
  char drain[4096];
  // Zero means every writer has closed the FIFO.
  while (read(held, drain, sizeof drain) > 0) {
  }
  close(held);
}

int LineCountOf(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

std::vector<std::string> Names(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

struct stat Stat(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) throw std::runtime_error("lstat " + path);
  return info;
}

}  // namespace plx::test
