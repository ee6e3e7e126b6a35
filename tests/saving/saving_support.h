// Support for the saving tests: the real plx_cfg, headless, started as a user of the test's
// choosing in directories whose owner and mode the test sets, so that other people sharing
// plx.cfg can be played without accounts (uid and gid numbers are enough).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ostream>
#include <string>
#include <vector>

namespace plx::test {

struct User {
  uid_t uid;
  gid_t gid;
};
inline void PrintTo(const User& user, std::ostream* out) {
  *out << "uid " << user.uid << " gid " << user.gid;
}
inline constexpr User kRoot{0, 0};
inline constexpr User kNobody{65534, 65534};  // the user who edits
inline constexpr User kOther{65533, 65533};   // another user on the same machine

// Whether the test may act as other users; tests that need it skip when not.
bool ActingAsOthersPossible();

// A directory under /tmp with the owner and mode given, removed with all it holds.
class Place {
 public:
  explicit Place(mode_t mode = 0755, User owner = kRoot);
  ~Place();
  Place(const Place&) = delete;
  Place& operator=(const Place&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Writes a file with the owner and mode given.
void PutFile(const std::string& path, const std::string& bytes, mode_t mode = 0644,
             User owner = kRoot);

struct EditorRun {
  int status = -1;  // exit status, or 128 + the signal
  std::string err;
  std::string screen;
  std::string trace;
  long peakKilobytes = 0;  // the program's peak resident memory
};

// One editor: the program lies in `programDirectory` (where it finds plx.cfg); its script
// and the files it leaves for the test (screen, trace, output) in `harness`, a directory
// everyone may write.
struct EditorSetUp {
  std::string programDirectory;
  std::string harness;
  std::string script;
  User user = kRoot;
  std::vector<std::string> arguments;  // e.g. "/M"
  std::string temporaryDirectory;      // TMPDIR for the run; empty: none
  // A pipe: the editor starts when every copy of its write end is closed.
  int release = -1;
  int releaseWriteEnd = -1;
  std::vector<std::string> wrapper;  // a program the editor runs under (strace and its options)
};

// The pid's flock, as /proc/locks lists it: whether that process holds one.
bool HoldsALock(pid_t pid);

// Puts the program into the directory (a copy of the build's plx_cfg).
void InstallProgram(const std::string& directory);

// Starts the editor and does not wait; WaitFor then collects it.
pid_t StartEditor(const EditorSetUp& setUp);
EditorRun WaitFor(pid_t pid, const EditorSetUp& setUp);
EditorRun RunEditor(const EditorSetUp& setUp);

// The rescue file a failure's line names ("your edits were kept in PATH"), or empty.
std::string RescueNamedIn(const std::string& err);

// Lets an editor held at a snapshot into the FIFO `path` go on: reads the FIFO to its end.
void ReleaseHeld(const std::string& path);

// The lines of a text (a run's standard error).
int LineCountOf(const std::string& text);

// The names in a directory, sorted.
std::vector<std::string> Names(const std::string& directory);

// The stat of a path (lstat: links are not followed).
struct stat Stat(const std::string& path);

}  // namespace plx::test
