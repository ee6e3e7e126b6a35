#include "platform/files/safe_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console/descriptor.h"
#include "platform/console/failure.h"
#include "platform/files/edit_lock.h"
#include "platform/files/file_attributes.h"
#include "platform/files/in_place.h"
#include "platform/files/new_file.h"
#include "platform/files/save_lock.h"
#include "platform/files/save_plan.h"

namespace plx {

namespace {

// The directory, for the *at calls and its flush (a directory one may search but not read
// still serves for the calls).
int OpenDirectory(const std::string& directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return fd >= 0 ? fd : open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// After the rename: the name must lead to the new file, or someone put another there at once.
void RequireInPlace(const std::string& name, int directory, const std::string& base, int fd) {
  struct stat made {
  }, named{};
  if (fstat(fd, &made) != 0 || fstatat(directory, base.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      made.st_dev != named.st_dev || made.st_ino != named.st_ino) {
    Raise(kPathFileAccessError,
          name + " was replaced by another program as soon as Save had put it in place");
  }
}

// Writes the new file and puts it at the name, replacing (or, for a file that is not there,
// never replacing) what is there. False, before any byte, when `from` is given and its
// attributes cannot all be given to the new file.
bool PutNewFile(const std::string& name, const std::string& target, int from,
                const struct stat* info, const std::string& bytes) {
  const Descriptor directory(OpenDirectory(DirectoryOf(target)));
  if (!directory) RaiseFromErrno(errno, name + " (opening its directory)");
  const std::string base = BaseName(target);
  NewFile file(directory.get(), base);
  if (file.fd() < 0) RaiseFromErrno(errno, name + " (making its new file beside it)");
  if (info != nullptr) {
    if (!GiveAttributes(from, *info, file.fd())) return false;
  } else if (fchmod(file.fd(), NewFileMode()) != 0) {
    RaiseFromErrno(errno, name + " (permissions of its new file)");
  }
  if (!WriteWhole(file.fd(), bytes) || fsync(file.fd()) != 0) {
    RaiseFromErrno(errno, name + " (writing its new file beside it)");
  }
  LockNewFile(file.fd());
  if (!file.PutInPlace(info != nullptr)) {
    if (info == nullptr && errno == EEXIST) Raise(kPathFileAccessError, name + kCreatedBehind);
    RaiseFromErrno(errno, name + " (putting its new file in its place)");
  }
  RequireInPlace(name, directory.get(), base, file.fd());
  fsync(directory.get());
  return true;
}

// Whether `name` still leads to the file `info` describes.
bool StillAt(const std::string& name, const struct stat& info) {
  struct stat now {};
  return lstat(TrustedEndOfLinks(name).c_str(), &now) == 0 && now.st_dev == info.st_dev &&
         now.st_ino == info.st_ino;
}

}  // namespace

void ReplaceFile(const std::string& name, const std::string& bytes, const LoadedIdentity* loaded) {
  // Another Save may put a new file at the name between the open and the lock: then the
  // file there now is the one to lock and check.
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string target;
    int fd = OpenEndOfLinks(name, O_RDWR | O_NONBLOCK, target);
    if (fd < 0 && errno == EACCES) fd = OpenEndOfLinks(name, O_WRONLY | O_NONBLOCK, target);
    if (fd < 0 && errno == ENOENT) {
      if (loaded != nullptr) RequireUnchanged(name, -1, false, *loaded);
      const SavePlan plan = PlanSave(target, nullptr);
      if (plan.way == SaveWay::kNone) RaiseRefusal(name, plan);
      PutNewFile(name, target, -1, nullptr, bytes);
      return;
    }
    if (fd < 0 && errno == EISDIR) Raise(kPathFileAccessError, name + ": is a directory");
    if (fd < 0) RaiseFromErrno(errno, name + ": may not be written");
    const Descriptor file(fd);
    struct stat info {};
    if (fstat(fd, &info) != 0) RaiseFromErrno(errno, name);
    if (!S_ISREG(info.st_mode)) Raise(kPathFileAccessError, name + ": is not a regular file");
    LockForSave(fd, name);
    if (!StillAt(name, info)) continue;
    if (loaded != nullptr) RequireUnchanged(name, fd, true, *loaded);
    const SavePlan plan = PlanSave(target, &info);
    if (plan.way == SaveWay::kNone) RaiseRefusal(name, plan);
    if (plan.way == SaveWay::kRename && PutNewFile(name, target, fd, &info, bytes)) return;
    // Where the new file could not be the old one's equal, the old one takes the bytes.
    RewriteInPlace(name, fd, info, bytes);
    return;
  }
  Raise(kPathFileAccessError, name + kChangedBehind);
}

std::string ReplaceObstacle(const std::string& name) {
  std::string target;
  try {
    target = TrustedEndOfLinks(name);
  } catch (const Raised& raised) {
    return FailureMeaning(raised.code);
  }
  struct stat info {};
  if (lstat(target.c_str(), &info) != 0) {
    if (errno != ENOENT) return {};  // the start reports it
    const SavePlan plan = PlanSave(target, nullptr);
    return plan.way == SaveWay::kNone ? plan.reason : std::string();
  }
  if (!S_ISREG(info.st_mode)) return {};
  const SavePlan plan = PlanSave(target, &info);
  return plan.way == SaveWay::kNone ? plan.reason : std::string();
}

}  // namespace plx
