#include "platform/files/new_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/file_names.h"

namespace plx {

namespace {

constexpr const char* kNewInfix = ".new-";
constexpr const char* kNewName = "new";  // the file's name inside the private directory

std::string DescriptorPath(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

bool SameInode(int fd, int directory, const std::string& name) {
  struct stat open {
  }, named{};
  return fstat(fd, &open) == 0 &&
         fstatat(directory, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// "<base>.new-" and six letters or digits: the names this program gives.
bool NewFileName(const std::string& name, const std::string& base) {
  const std::string prefix = base + kNewInfix;
  if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

}  // namespace

NewFile::NewFile(int directory, const std::string& base) : directory_(directory), base_(base) {
  fd_ = openat(directory, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ >= 0) {
    unnamed_ = true;
    return;
  }
  // A file system without O_TMPFILE says so in one of these ways; anything else (rights,
  // space) is the answer for any file made here.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) return;
  if (!MakePrivateDirectory()) return;
  fd_ = openat(private_, kNewName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  inPrivate_ = fd_ >= 0;
}

NewFile::~NewFile() {
  const int error = errno;
  if (inPrivate_) unlinkat(private_, kNewName, 0);
  if (private_ >= 0) {
    if (SameInode(private_, directory_, privateName_)) {
      unlinkat(directory_, privateName_.c_str(), AT_REMOVEDIR);
    }
    close(private_);
  }
  if (fd_ >= 0) close(fd_);
  errno = error;
}

bool NewFile::MakePrivateDirectory() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string suffix = RandomSuffix();
    if (suffix.empty()) return false;
    const std::string name = base_ + kNewInfix + suffix;
    if (mkdirat(directory_, name.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    private_ = openat(directory_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    // Made a moment ago; anything else found at its name now is someone else's.
    if (private_ < 0 || fstat(private_, &info) != 0 || info.st_uid != geteuid() ||
        fchmod(private_, 0700) != 0) {
      if (private_ >= 0) close(private_);
      private_ = -1;
      errno = EEXIST;
      return false;
    }
    privateName_ = name;
    // Held while it is in use, so that a start's clean-up passes it by.
    flock(private_, LOCK_EX);
    return true;
  }
  errno = EEXIST;
  return false;
}

bool NewFile::Named() {
  if (inPrivate_) return true;
  // A start's clean-up may take a private directory in the moment between its making and
  // its lock: then another one is made, and the file linked there.
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (private_ < 0 && !MakePrivateDirectory()) return false;
    if (linkat(AT_FDCWD, DescriptorPath(fd_).c_str(), private_, kNewName, AT_SYMLINK_FOLLOW) == 0 ||
        linkat(fd_, "", private_, kNewName, AT_EMPTY_PATH) == 0) {
      inPrivate_ = true;
      return true;
    }
    if (errno != ENOENT) return false;
    close(private_);
    private_ = -1;
  }
  return false;
}

bool NewFile::PutInPlace(bool replace) {
  if (unnamed_ && !replace && !inPrivate_) {
    // Linking never replaces: a file someone made meanwhile stays, and EEXIST says so.
    if (linkat(AT_FDCWD, DescriptorPath(fd_).c_str(), directory_, base_.c_str(),
               AT_SYMLINK_FOLLOW) == 0) {
      return true;
    }
    if (errno == EEXIST) return false;
  }
  if (!Named()) return false;
  int done = 0;
  if (replace) {
    done = renameat(private_, kNewName, directory_, base_.c_str());
  } else {
    done = renameat2(private_, kNewName, directory_, base_.c_str(), RENAME_NOREPLACE);
    if (done != 0 && (errno == EINVAL || errno == ENOSYS)) {
      done = linkat(private_, kNewName, directory_, base_.c_str(), 0);
      if (done == 0) unlinkat(private_, kNewName, 0);
    }
  }
  if (done != 0) return false;
  inPrivate_ = false;
  return true;
}

void RemoveStaleNewFiles(const std::string& target) {
  const int directory = open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return;
  DIR* listing = fdopendir(dup(directory));
  const std::string base = BaseName(target);
  while (listing != nullptr) {
    const dirent* entry = readdir(listing);
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    struct stat info {};
    if (!NewFileName(name, base) ||
        fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        info.st_uid != geteuid()) {
      continue;
    }
    if (S_ISREG(info.st_mode)) {  // a temporary file of an older Save
      unlinkat(directory, name.c_str(), 0);
      continue;
    }
    if (!S_ISDIR(info.st_mode)) continue;
    const int stale =
        openat(directory, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (stale < 0) continue;
    if (flock(stale, LOCK_EX | LOCK_NB) == 0 && SameInode(stale, directory, name)) {
      unlinkat(stale, kNewName, 0);
      unlinkat(directory, name.c_str(), AT_REMOVEDIR);
    }
    close(stale);
  }
  if (listing != nullptr) closedir(listing);
  close(directory);
}

}  // namespace plx
