/*
 * Gives tests directories and files with a chosen owner and mode, reads them back, and takes the
 * editor's lock from outside the editor. Ownership is changed only when the effective user is
 * root; otherwise the owner asked for is ignored. A failed directory, write, chown or chmod
 * throws, while HoldEditLock and OwnMountNamespace report through their return value and the
 * clean-up of a TempDir ignores errors.
 */
#include "support/places.h"

#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/files/edit_lock.h"

namespace plx::test {

namespace fs = std::filesystem;

User Me() {
  return {geteuid(), getegid()};
}

bool ActingAsOthersPossible() {
  return geteuid() == 0;
}

TempDir::TempDir(mode_t mode, User owner) {
  std::string pattern = (fs::temp_directory_path() / "plx_test_XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  if (geteuid() == 0 && (owner.uid != geteuid() || owner.gid != getegid()) &&
      chown(path_.c_str(), owner.uid, owner.gid) != 0) {
    throw std::runtime_error("chown " + path_ + ": " + std::strerror(errno));
  }
  if (chmod(path_.c_str(), mode) != 0) throw std::runtime_error("chmod " + path_);
}

namespace {

// What a test mounted inside the directory (in its own mount namespace) would keep the
// directory from being removed: the mount points under it, deepest first, detached.
void DetachMountsUnder(const std::string& path) {
  std::ifstream mounts("/proc/self/mountinfo");
  std::vector<std::string> points;
  std::string line;
  while (std::getline(mounts, line)) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point;
    fields >> id >> parent >> device >> root >> point;
    // The added slash keeps a sibling whose name merely starts the same, such as /tmp/ab beside
    // /tmp/a, out of the list.
    if (point.rfind(path + "/", 0) == 0 || point == path) points.push_back(point);
  }
  // A nested mount point has a longer path than the one it lies in, so /t/a/b comes before /t/a.
  std::sort(points.begin(), points.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& point : points) umount2(point.c_str(), MNT_DETACH);
}

}  // namespace

TempDir::~TempDir() {
  std::error_code ignored;
  DetachMountsUnder(path_);
  chmod(path_.c_str(), 0700);
  for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
    if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
      // The iterator opens a subdirectory only when it advances, so the mode set here lets it
      // enter. Links are left out because chmod would change their target.
      chmod(entry.path().c_str(), 0700);
    }
  }
  fs::remove_all(path_, ignored);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing here makes a full disk show as an error; the destructor would swallow it.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

void PutFile(const std::string& path, const std::string& bytes, mode_t mode, User owner) {
  WriteFileBytes(path, bytes);
  if (geteuid() == 0 && chown(path.c_str(), owner.uid, owner.gid) != 0) {
    throw std::runtime_error("chown " + path);
  }
  // Comes after chown, which can clear the set-user-ID and set-group-ID bits. chmod also ignores
  // the umask, so the mode is exact.
  if (chmod(path.c_str(), mode) != 0) throw std::runtime_error("chmod " + path);
}

std::vector<std::string> Names(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct stat Stat(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) throw std::runtime_error("lstat " + path);
  return info;
}

int HoldEditLock(const std::string& cfg, User owner) {
  const std::string lock = LockFileFor(cfg);
  // The unnamed file is made in the lock's own directory because linkat cannot cross file systems.
  const int fd = open(fs::path(lock).parent_path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0200);
  if (fd < 0) return -1;
  // linkat fails if the name exists, so a lock file already there is not replaced. On failure,
  // closing the descriptor makes the unnamed file vanish.
  if ((geteuid() == 0 && fchown(fd, owner.uid, owner.gid) != 0) || fchmod(fd, 0200) != 0 ||
      flock(fd, LOCK_EX) != 0 ||
      linkat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(fd)).c_str(), AT_FDCWD, lock.c_str(),
             AT_SYMLINK_FOLLOW) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

std::string OwnMountNamespace() {
  if (unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
  // The new namespace copies the propagation of the old mounts; left shared, a test's mounts would
  // spread back to the system.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("making the mounts private: ") + std::strerror(errno);
  }
  return {};
}

}  // namespace plx::test
