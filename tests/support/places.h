// Where tests put the real program and its files: temporary directories with the owner and
// mode a test wants, files with theirs, and the users the saving tests play (uid and gid
// numbers are enough, no accounts needed).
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

// Whoever runs the tests.
User Me();

// Whether the test may act as other users (setuid, chown); tests that need it skip when not.
bool ActingAsOthersPossible();

// A temporary directory with the mode and owner given (the owner only where the tests run
// as root), removed with everything in it when the object goes, whatever the test left
// unreadable or unwritable.
class TempDir {
 public:
  explicit TempDir(mode_t mode = 0700, User owner = Me());
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// Writes a file with the owner and mode given.
void PutFile(const std::string& path, const std::string& bytes, mode_t mode = 0644,
             User owner = Me());

// The names in a directory, sorted.
std::vector<std::string> Names(const std::string& directory);

// The stat of a path (lstat: links are not followed).
struct stat Stat(const std::string& path);

// Takes the lock an editor of plx.cfg at `cfg` takes, as an editor takes it (its lock file
// made whole, of `owner` and mode 0200, locked, and only then given its name), and holds it
// while the descriptor it returns is open; -1 where it could not.
int HoldEditLock(const std::string& cfg, User owner);

// Gives the test process a mount namespace of its own, private all the way down, so that
// what the test mounts is gone when the process ends. Empty when that worked, else why not.
std::string OwnMountNamespace();

}  // namespace plx::test
