/*
 * Takes paths apart as text, follows symbolic links one at a time with a check on each, and opens
 * or creates files without following a link at the last step. TrustedEndOfLinks asks
 * PlantedBecause about each link before reading it. OpenEndOfLinks repeats that walk when its open
 * runs into a new link, while CreateUniqueFile draws from RandomSuffix until a name is free.
 */
#include "platform/files/file_names.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/console/failure.h"

namespace plx {

namespace {

// Why a link could have been planted by someone else, or empty when it could not.
std::string PlantedBecause(const std::string& link, const struct stat& info) {
  if (info.st_uid != geteuid() && info.st_uid != 0) return "it belongs to another user";
  struct stat directory {};
  if (stat(DirectoryOf(link).c_str(), &directory) != 0) return {};
  const bool othersWrite = (directory.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  // The sticky bit keeps others from renaming or removing entries they do not own, so a link in a
  // directory of mode 1777 passes.
  if (othersWrite && (directory.st_mode & S_ISVTX) == 0) {
    return "its directory may be written by others";
  }
  return {};
}

}  // namespace

// "plx.cfg" gives ".", "/plx.cfg" gives "/" and "a/b" gives "a", so the result can always be
// opened as a directory name.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  char here[PATH_MAX];
  if (getcwd(here, sizeof here) == nullptr) return path;
  if (path == ".") return here;
  return std::string(here) + "/" + (path.rfind("./", 0) == 0 ? path.substr(2) : path);
}

std::string RandomSuffix() {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[6];
  if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return {};
  std::string suffix;
  // sizeof counts the closing NUL, hence the - 1: the index runs from 0 to 61.
  for (unsigned char r : random) suffix += kLetters[r % (sizeof kLetters - 1)];
  return suffix;
}

int CreateUniqueFile(const std::string& prefix, std::string& made) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string suffix = RandomSuffix();
    if (suffix.empty()) return -1;
    const std::string name = prefix + suffix;
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      made = name;
      return fd;
    }
    // Only a name already taken is worth another draw; other errors would come back each time.
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

std::string TrustedEndOfLinks(const std::string& name) {
  std::string path = name;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    // A name with nothing behind it is returned too, so that a caller can create the file there.
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    const std::string why = PlantedBecause(path, info);
    if (!why.empty()) {
      Raise(kPermissionDenied, name + ": the symbolic link " + AbsolutePath(path) +
                                   " is not followed: " + why + ", who could have planted it");
    }
    char link[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), link, sizeof link);
    if (length < 0) RaiseFromErrno(errno, name);
    // readlink cuts a long target without an error, so a full buffer counts as too long.
    if (static_cast<std::size_t>(length) >= sizeof link) RaiseFromErrno(ENAMETOOLONG, name);
    const std::string next(link, static_cast<std::size_t>(length));
    // A relative target counts from the link's own directory: "conf/main" read from /etc/plx.cfg
    // leads to /etc/conf/main.
    path = next.front() == '/' ? next : DirectoryOf(path) + "/" + next;
  }
  RaiseFromErrno(ELOOP, name);
}

int OpenEndOfLinks(const std::string& name, int flags, std::string& target) {
  // A link put in place between the check and the open makes the open fail (ELOOP): the
  // check runs again on what is there now, and the new link is judged like any other.
  for (int attempt = 0; attempt < 8; ++attempt) {
    target = TrustedEndOfLinks(name);
    const int fd = open(target.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != ELOOP) return fd;
    struct stat info {};
    // ELOOP can also come from links among the directories of the path; with no link at its end,
    // another round would not help.
    if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return -1;
  }
  errno = ELOOP;
  return -1;
}

}  // namespace plx
