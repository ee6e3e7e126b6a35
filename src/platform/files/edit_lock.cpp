// One editor per file, whatever name, hard link or mount leads to it and whatever the
// editor may do in its directory. A lock on plx.cfg itself or on its directory would be
// open to every reader (anyone who can open a file may flock it, and a read lock blocks a
// write lock), so the lock is a file of its own that only writers of plx.cfg can open:
// "plx_cfg-DEVICE-INODE.lock" in the system's directory for lock files (/run/lock, else
// /dev/shm, else /tmp: the first that is root's, sticky and open to all), with no read
// right for anyone and a write right for exactly the classes of users that may write
// plx.cfg (its owner and group where the maker may give them). A lock file that does not
// keep to this is not used; its maker, or root, removes it. Whoever takes the lock checks
// afterwards that the names still lead to what was locked, and the lock file goes when
// the program ends; one that a killed editor left goes at the next start of its user. A
// file that is not there yet is locked by its name in its directory.
#include "platform/files/edit_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "platform/console/failure.h"
#include "platform/files/file_identity.h"
#include "platform/files/file_names.h"
#include "platform/files/journal.h"
#include "platform/files/lock_holders.h"
#include "platform/files/new_file.h"
#include "platform/files/private_places.h"

namespace plx {

namespace {

constexpr const char* kLockPrefix = "plx_cfg-";
constexpr const char* kLockSuffix = ".lock";

int lockDescriptor = -1;  // held until the program ends
std::string lockPath;
int newFileLock = -1;  // the lock of the file a Save put in place, held as long
std::string newFileLockPath;
std::string lockObstacle;
std::string repairNote;
int editedFile = -1;  // the file as the lock opened it, until the reader takes it
std::string editedName;

// The write rights a lock file may have: for its owner (always one who may write plx.cfg),
// for plx.cfg's group where that group may write it, for others where they may.
mode_t AllowedMode(const struct stat& guarded, gid_t lockGroup) {
  mode_t mode = S_IWUSR;
  if ((guarded.st_mode & S_IWGRP) != 0 && lockGroup == guarded.st_gid) mode |= S_IWGRP;
  if ((guarded.st_mode & S_IWOTH) != 0) mode |= S_IWOTH;
  return mode;
}

bool Trustworthy(const struct stat& lock, const struct stat& guarded) {
  return S_ISREG(lock.st_mode) && lock.st_nlink == 1 && UserMayWrite(lock.st_uid, guarded) &&
         (lock.st_mode & 07777 & ~AllowedMode(guarded, lock.st_gid)) == 0;
}

// A new lock file, made whole before it has its name: owner, group and mode given and the
// lock taken, then linked in, so that no editor ever meets one half made. Its descriptor,
// locked; -1 with errno set (EEXIST: another editor made one meanwhile).
int CreateLockFile(const std::string& path, const struct stat& guarded) {
  int fd = open(DirectoryOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0200);
  std::string made;
  if (fd < 0) fd = CreateUniqueFile(path + ".new-", made);
  if (fd < 0) return -1;
  const bool root = geteuid() == 0;
  const uid_t owner = root && UserMayWrite(guarded.st_uid, guarded) ? guarded.st_uid : geteuid();
  const gid_t group = root || InGroup(guarded.st_gid) ? guarded.st_gid : static_cast<gid_t>(-1);
  if (fchown(fd, owner, group) != 0) fchown(fd, geteuid(), static_cast<gid_t>(-1));
  struct stat own {};
  fstat(fd, &own);
  fchmod(fd, AllowedMode(guarded, own.st_gid));
  flock(fd, LOCK_EX);
  const int linked = made.empty()
                         ? linkat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(fd)).c_str(),
                                  AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW)
                         : link(made.c_str(), path.c_str());
  const int error = errno;
  if (!made.empty()) unlink(made.c_str());
  if (linked != 0) {
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

bool Named(const std::string& path, const struct stat& file) {
  struct stat named {};
  return lstat(path.c_str(), &named) == 0 && named.st_dev == file.st_dev &&
         named.st_ino == file.st_ino;
}

[[noreturn]] void RaiseHeld(const std::string& name, const struct stat& lock) {
  const std::string holder = LockHolder(lock.st_dev, lock.st_ino);
  Raise(kPathFileAccessError, AbsolutePath(name) + " is open in another editor" +
                                  (holder.empty() ? "" : " (" + holder + ")") +
                                  "; it was not touched");
}

// The lock file at `path` for the file `guarded` describes, taken: its descriptor, or -1
// with the obstacle said. Raises when another editor holds it.
int TakeLockFile(const std::string& path, const struct stat& guarded, const std::string& name) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      fd = CreateLockFile(path, guarded);
      if (fd >= 0) return fd;
      if (errno == EEXIST) continue;
    }
    if (fd < 0) {
      const int error = errno;
      struct stat there {};
      // A lock file she may not open: still, if it is a true one and held, it is held.
      if (lstat(path.c_str(), &there) == 0 && Trustworthy(there, guarded) &&
          Locked(there.st_dev, there.st_ino)) {
        RaiseHeld(name, there);
      }
      lockObstacle = MeaningOfErrno(error);
      return -1;
    }
    struct stat own {};
    if (fstat(fd, &own) != 0 || !Named(path, own)) {
      close(fd);  // removed or replaced meanwhile: the one there now is the lock
      continue;
    }
    if (!Trustworthy(own, guarded)) {
      close(fd);
      if ((own.st_uid == geteuid() || geteuid() == 0) && Named(path, own) &&
          unlink(path.c_str()) == 0) {
        continue;
      }
      lockObstacle = "its lock file is not as it should be";
      return -1;
    }
    // Another start's clean-up may hold it for a moment; an editor holds it for good.
    int locked = -1;
    for (int wait = 0; wait < 20 && locked != 0; ++wait) {
      locked = flock(fd, LOCK_EX | LOCK_NB);
      if (locked != 0 && errno != EWOULDBLOCK) break;
      if (locked != 0) usleep(1000);
    }
    if (locked != 0) {
      const int error = errno;
      close(fd);
      if (error == EWOULDBLOCK) RaiseHeld(name, own);
      lockObstacle = MeaningOfErrno(error);
      return -1;
    }
    if (Named(path, own)) return fd;
    close(fd);  // removed or replaced meanwhile: the one there now is the lock
  }
  lockObstacle = "its lock file kept changing";
  return -1;
}

// Lock files of this user that no editor holds, left by editors that were killed: a lock
// file names an inode, and a new file may get that inode's number.
void RemoveStaleLockFiles(const std::string& directory, const std::string& taking) {
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    const std::string path = directory + "/" + name;
    const std::string suffix = kLockSuffix;
    if (name.rfind(kLockPrefix, 0) != 0 || name.size() < suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0 || path == taking) {
      continue;
    }
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || info.st_uid != geteuid() || !S_ISREG(info.st_mode)) {
      continue;
    }
    const int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat own {};
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &own) == 0 && Named(path, own)) {
      unlink(path.c_str());
    }
    close(fd);
  }
  closedir(listing);
}

std::string LockName(const std::string& directory, const struct stat& guarded,
                     const std::string& missing) {
  // The owner too: a lock file that a killed editor left must not stand in the way of a
  // file of someone else's that got the same inode number (only its maker may remove it).
  char name[128];
  const int length = std::snprintf(name, sizeof name, "%s%" PRIx64 "-%" PRIu64 "-%u", kLockPrefix,
                                   static_cast<std::uint64_t>(guarded.st_dev),
                                   static_cast<std::uint64_t>(guarded.st_ino),
                                   static_cast<unsigned>(guarded.st_uid));
  if (!missing.empty()) {
    std::snprintf(name + length, sizeof name - static_cast<std::size_t>(length), "-%016" PRIx64,
                  HashOf(missing.data(), missing.size()));
  }
  std::strncat(name, kLockSuffix, sizeof name - std::strlen(name) - 1);
  return directory + "/" + name;
}

// Whether `name` still leads to the file `file` describes (or, with fd -1, still to no file
// in the directory `file` describes).
bool StillLeadsTo(const std::string& name, int fd, const struct stat& file) {
  try {
    const std::string target = TrustedEndOfLinks(name);
    struct stat now {};
    if (fd >= 0)
      return lstat(target.c_str(), &now) == 0 && now.st_dev == file.st_dev &&
             now.st_ino == file.st_ino;
    return lstat(target.c_str(), &now) != 0 && errno == ENOENT &&
           stat(DirectoryOf(target).c_str(), &now) == 0 && now.st_ino == file.st_ino &&
           now.st_dev == file.st_dev;
  } catch (const Raised&) {
    return false;
  }
}

// Once the lock is held: a rewrite in place cut short is undone, and what killed Saves of
// this user left beside the file goes.
void TidyUp(const std::string& name, const std::string& target, int fd) {
  RemoveStaleNewFiles(target);
  if (fd < 0) return;
  const int writable = open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDWR | O_CLOEXEC);
  if (writable < 0) return;
  repairNote = RepairFromJournal(name, writable);
  close(writable);
}

}  // namespace

std::string LockDirectory() {
  for (const char* place : {"/run/lock", "/dev/shm", "/tmp"}) {
    struct stat info {};
    if (lstat(place, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == 0 &&
        (info.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH)) {
      return place;
    }
  }
  return {};
}

std::string LockFileFor(const std::string& target) {
  struct stat info {};
  if (stat(target.c_str(), &info) == 0) return LockName(LockDirectory(), info, {});
  if (stat(DirectoryOf(target).c_str(), &info) == 0) {
    return LockName(LockDirectory(), info, BaseName(target));
  }
  return {};
}

void TakeEditLock(const std::string& name) {
  ReleaseEditLock();
  lockObstacle.clear();
  repairNote.clear();
  editedName = AbsolutePath(name);
  for (int attempt = 0; attempt < 8; ++attempt) {
    // Only a planted link ends the start here; any other trouble with the name is for the
    // reader to report as it always has.
    std::string target;
    int fd = -1;
    try {
      fd = OpenEndOfLinks(name, O_RDONLY | O_NONBLOCK, target);
    } catch (const Raised& raised) {
      if (raised.code == kPermissionDenied) throw;
      return;
    }
    struct stat guarded {};
    std::string missing;  // the name of a file not there yet, locked in its directory
    if (fd >= 0) {
      editedFile = fd;
      // Who may not write the file takes no lock: she cannot save, and the start says so.
      if (fstat(fd, &guarded) != 0 || !S_ISREG(guarded.st_mode) ||
          faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        return;
      }
    } else {
      const std::string parent = DirectoryOf(target);
      if (errno != ENOENT || faccessat(AT_FDCWD, parent.c_str(), W_OK | X_OK, AT_EACCESS) != 0 ||
          stat(parent.c_str(), &guarded) != 0) {
        return;
      }
      missing = BaseName(target);
    }
    const std::string directory = LockDirectory();  // looked for once an attempt
    const std::string path = LockName(directory, guarded, missing);
    if (directory.empty()) {
      lockObstacle = "no directory for lock files";
      return;
    }
    RemoveStaleLockFiles(directory, path);
    const int lock = TakeLockFile(path, guarded, name);
    if (lock < 0) return;
    if (StillLeadsTo(name, fd, guarded)) {
      lockDescriptor = lock;
      lockPath = path;
      TidyUp(name, target, fd);
      return;
    }
    unlink(path.c_str());  // held, so no other editor is using it
    close(lock);
    if (fd >= 0) close(fd);
    editedFile = -1;
  }
  lockObstacle = "it kept changing";
}

std::string EditLockObstacle() {
  return lockObstacle;
}

std::string EditLockRepair() {
  return repairNote;
}

namespace {

void ReleaseLockFile(int& fd, std::string& path) {
  if (fd < 0) return;
  struct stat own {};
  if (fstat(fd, &own) == 0 && Named(path, own)) unlink(path.c_str());
  close(fd);
  fd = -1;
  path.clear();
}

}  // namespace

void LockNewFile(int fd) {
  if (lockDescriptor < 0) return;
  ReleaseLockFile(newFileLock, newFileLockPath);
  struct stat made {};
  if (fstat(fd, &made) != 0) return;
  const std::string path = LockName(DirectoryOf(lockPath), made, {});
  const std::string obstacle = lockObstacle;  // what the start said stays said
  try {
    newFileLock = TakeLockFile(path, made, editedName);
    if (newFileLock >= 0) newFileLockPath = path;
  } catch (const Raised&) {
    // Held for a file long gone that had this inode's number: its editor cannot save, and
    // this Save goes on as it would without the lock.
  }
  lockObstacle = obstacle;
}

void ReleaseEditLock() {
  if (editedFile >= 0) close(editedFile);
  editedFile = -1;
  ReleaseLockFile(newFileLock, newFileLockPath);
  ReleaseLockFile(lockDescriptor, lockPath);
}

int TakeEditedFile(const std::string& absoluteName) {
  if (absoluteName != editedName || editedFile < 0) return -1;
  const int fd = editedFile;
  editedFile = -1;
  return fd;
}

}  // namespace plx
