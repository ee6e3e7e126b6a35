// One editor per file. The lock is flock(2) on the directory that holds the file, so it
// survives Save's rename, needs no file of its own that another user could plant or grow,
// holds between processes of different users (reading the directory is enough) and goes
// with the process however it ends. Where the directory cannot be opened, the file itself
// is locked: Save then rewrites it in place, on the same inode.
#include "platform/files/edit_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/console/failure.h"
#include "platform/files/safe_replace.h"

namespace plx {

namespace {

int lockDescriptor = -1;   // held until the program ends
std::string lockObstacle;  // why no lock could be taken, or empty

// The process that holds a flock on the file `info` describes, from /proc/locks; 0 if unknown.
long LockHolder(const struct stat& info) {
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    if (line.find("->") != std::string::npos) continue;  // waiting, not holding
    char kind[16];
    long pid = 0;
    unsigned major = 0, minor = 0;
    unsigned long inode = 0;
    if (std::sscanf(line.c_str(), "%*d: %15s %*s %*s %ld %x:%x:%lu", kind, &pid, &major, &minor,
                    &inode) == 5 &&
        std::string(kind) == "FLOCK" && major == ::major(info.st_dev) &&
        minor == ::minor(info.st_dev) && inode == info.st_ino) {
      return pid;
    }
  }
  return 0;
}

// " (process 1234 of user alice)", or empty when nothing can be known.
std::string HolderText(const struct stat& info) {
  const long pid = LockHolder(info);
  if (pid <= 0) return {};
  std::string text = " (process " + std::to_string(pid);
  struct stat process {};
  if (stat(("/proc/" + std::to_string(pid)).c_str(), &process) == 0) {
    const passwd* user = getpwuid(process.st_uid);
    text += " of user " +
            (user != nullptr ? std::string(user->pw_name) : std::to_string(process.st_uid));
  }
  return text + ")";
}

}  // namespace

void TakeEditLock(const std::string& name) {
  // Only a planted link ends the start here; any other trouble with the name is for the
  // reader to report as it always has.
  std::string target = name;
  try {
    target = TrustedEndOfLinks(name);
  } catch (const Raised& raised) {
    if (raised.code == kPermissionDenied) throw;
  }
  int fd = open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) fd = open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    lockObstacle = MeaningOfErrno(errno);
    return;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    struct stat info {};
    fstat(fd, &info);
    close(fd);
    if (error == EWOULDBLOCK) {
      Raise(kPathFileAccessError, AbsolutePath(name) + " is open in another editor" +
                                      HolderText(info) + "; it was not touched");
    }
    lockObstacle = MeaningOfErrno(error);
    return;
  }
  lockDescriptor = fd;
}

std::string EditLockObstacle() {
  return lockObstacle;
}

bool BelongsToEditedFile(const std::string& path, const std::string& directory,
                         const std::string& name) {
  const auto same = [](const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  };
  const std::string base = BaseName(path);
  const bool companionName = base == name || base.rfind(name + ".", 0) == 0;
  if (same(path, directory + "/" + name)) return true;  // the file itself, by any name
  if (companionName && same(DirectoryOf(path), directory)) return true;
  // Beside the file a symbolic link ends at, where Save's temporary files go.
  try {
    const std::string target = TrustedEndOfLinks(directory + "/" + name);
    return base.rfind(BaseName(target) + ".", 0) == 0 &&
           same(DirectoryOf(path), DirectoryOf(target));
  } catch (const Raised&) {
    return false;
  }
}

}  // namespace plx
