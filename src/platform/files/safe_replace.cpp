// How Save puts the new plx.cfg in place when other people and programs share it. A rename
// of a fresh temporary file is crash-safe but makes a new file: it is used only where the
// new file can be the old one's equal (same owner, group, mode, extended attributes, and no
// second name that would keep the old text). Elsewhere the file is rewritten in place, and
// where the user may not write it, nothing is touched at all.
#include "platform/files/safe_replace.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/console/failure.h"

namespace plx {

namespace {

constexpr const char* kChangedBehind = " was changed by another program since it was loaded";

bool InGroup(gid_t group) {
  if (getegid() == group) return true;
  const int count = getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = getgroups(count, groups.data());
  for (int i = 0; i < got; ++i) {
    if (groups[static_cast<std::size_t>(i)] == group) return true;
  }
  return false;
}

// Why a link could have been planted by someone else, or empty when it could not.
std::string PlantedBecause(const std::string& link, const struct stat& info) {
  if (info.st_uid != geteuid() && info.st_uid != 0) return "it belongs to another user";
  struct stat directory {};
  if (stat(DirectoryOf(link).c_str(), &directory) != 0) return {};
  const bool othersWrite = (directory.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  if (othersWrite && (directory.st_mode & S_ISVTX) == 0) {
    return "its directory may be written by others";
  }
  return {};
}

bool WriteAllAt(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote =
        pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

bool ReadAll(int fd, std::uint64_t limit, std::string& bytes) {
  bytes.clear();
  char chunk[64 * 1024];
  while (bytes.size() < limit) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, limit - bytes.size()));
    const ssize_t got = pread(fd, chunk, want, static_cast<off_t>(bytes.size()));
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  return true;
}

void SyncDirectory(const std::string& directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

// Whether a file found at `target` is still the one that was loaded.
void RequireUnchanged(const std::string& name, const std::string& target, bool exists,
                      const struct stat& info, const LoadedIdentity* loaded) {
  if (loaded == nullptr) return;
  if (loaded->existed != exists) {
    Raise(kPathFileAccessError, name + (exists ? " was created by another program since the "
                                                 "start"
                                               : " was removed by another program since it "
                                                 "was loaded"));
  }
  if (!exists) return;
  if (info.st_dev != loaded->device || info.st_ino != loaded->inode ||
      info.st_size != loaded->size || info.st_mtim.tv_sec != loaded->modifiedSeconds ||
      info.st_mtim.tv_nsec != loaded->modifiedNanoseconds) {
    Raise(kPathFileAccessError, name + kChangedBehind);
  }
  // Same size and time can still hide a rewrite within the clock's resolution.
  const int fd = open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;  // a file the user may write but not read: the checks above must do
  std::uint64_t hash = kHashStart;
  std::uint64_t length = 0;
  char chunk[64 * 1024];
  ssize_t got = 0;
  while (length < loaded->hashedLength) {
    const auto want = static_cast<std::size_t>(
        std::min<std::uint64_t>(sizeof chunk, loaded->hashedLength - length));
    got = read(fd, chunk, want);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    hash = HashBytes(hash, chunk, static_cast<std::size_t>(got));
    length += static_cast<std::uint64_t>(got);
  }
  close(fd);
  if (got >= 0 && (length != loaded->hashedLength || hash != loaded->hash)) {
    Raise(kPathFileAccessError, name + kChangedBehind);
  }
}

// Puts the old file's extended attributes (ACLs among them) on the new one; false when one
// cannot be carried over, and the file must then be rewritten in place instead.
bool CopyAttributes(const std::string& from, int to) {
  const ssize_t length = listxattr(from.c_str(), nullptr, 0);
  if (length < 0) return errno == ENOTSUP;
  std::vector<char> names(static_cast<std::size_t>(length));
  const ssize_t got = listxattr(from.c_str(), names.data(), names.size());
  if (got < 0) return false;
  for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
    const char* attribute = names.data() + at;
    at += std::strlen(attribute) + 1;
    const ssize_t size = getxattr(from.c_str(), attribute, nullptr, 0);
    if (size < 0) return false;
    std::vector<char> value(static_cast<std::size_t>(size));
    const ssize_t valueSize = getxattr(from.c_str(), attribute, value.data(), value.size());
    if (valueSize < 0) return false;
    if (fsetxattr(to, attribute, value.data(), static_cast<std::size_t>(valueSize), 0) != 0) {
      return false;
    }
  }
  return true;
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// A temporary file beside the target, with the target's owner, group, attributes and mode
// before any content; filled, synced and renamed over it. False (nothing changed) when the
// attributes cannot all be carried over. `info` is null for a target that does not exist.
bool ReplaceByRename(const std::string& name, const std::string& target, const struct stat* info,
                     const std::string& bytes) {
  std::string temporary;
  int fd = CreateUniqueFile(target + ".new-", temporary);
  if (fd < 0) RaiseFromErrno(errno, name + " (creating a temporary file beside it)");
  const std::string writing = name + " (writing " + temporary + ")";
  const auto fail = [&](int error, const std::string& what) {
    if (fd >= 0) close(fd);
    unlink(temporary.c_str());
    RaiseFromErrno(error, what);
  };
  if (info != nullptr) {
    if ((info->st_uid != geteuid() || info->st_gid != getegid()) &&
        fchown(fd, info->st_uid, info->st_gid) != 0) {
      fail(errno, name + " (owner of " + temporary + ")");
    }
    if (!CopyAttributes(target, fd)) {
      close(fd);
      unlink(temporary.c_str());
      return false;
    }
  }
  if (fchmod(fd, info != nullptr ? info->st_mode & 07777 : NewFileMode()) != 0) {
    fail(errno, name + " (permissions of " + temporary + ")");
  }
  if (!WriteAllAt(fd, bytes)) fail(errno, writing);
  if (fsync(fd) != 0) fail(errno, writing);
  const int closing = fd;
  fd = -1;
  if (close(closing) != 0) fail(errno, writing);
  if (info != nullptr) {
    if (rename(temporary.c_str(), target.c_str()) != 0) {
      fail(errno, name + " (replacing it with " + temporary + ")");
    }
  } else if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) !=
             0) {
    // A file that appeared meanwhile is someone else's: it is not overwritten.
    const int error = errno;
    if (error == EEXIST) {
      unlink(temporary.c_str());
      Raise(kPathFileAccessError, name + " was created by another program since the start");
    }
    if ((error != EINVAL && error != ENOSYS) || rename(temporary.c_str(), target.c_str()) != 0) {
      fail(error, name + " (putting " + temporary + " in its place)");
    }
  }
  SyncDirectory(DirectoryOf(target));
  return true;
}

// Rewrites the file itself: its inode, owner, links and attributes stay. Space is reserved
// first and the old bytes are kept, so a failure puts the old contents back.
void WriteInPlace(const std::string& name, const std::string& target, const struct stat& info,
                  const std::string& bytes) {
  bool canRestore = true;
  int fd = open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) {
    canRestore = false;
    fd = open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  }
  if (fd < 0) RaiseFromErrno(errno, name);
  struct stat now {};
  if (fstat(fd, &now) != 0 || now.st_dev != info.st_dev || now.st_ino != info.st_ino) {
    close(fd);
    Raise(kPathFileAccessError, name + kChangedBehind);
  }
  std::string old;
  if (canRestore && !ReadAll(fd, static_cast<std::uint64_t>(now.st_size), old)) {
    canRestore = false;
  }
  if (!bytes.empty() &&
      fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
      (errno == ENOSPC || errno == EDQUOT)) {
    const int error = errno;
    close(fd);
    RaiseFromErrno(error, name + " (making room to rewrite it in place)");
  }
  const auto fail = [&](int error) {
    if (canRestore) {
      WriteAllAt(fd, old);
      if (ftruncate(fd, static_cast<off_t>(old.size())) == 0) fsync(fd);
    }
    close(fd);
    RaiseFromErrno(error, name + " (rewriting it in place)");
  };
  if (!WriteAllAt(fd, bytes)) fail(errno);
  if (ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) fail(errno);
  if (fsync(fd) != 0) fail(errno);
  if (close(fd) != 0) RaiseFromErrno(errno, name + " (rewriting it in place)");
}

// Whether nobody but the user and root can rename or remove entries of the directory: it is
// theirs, and others may not write it, or its sticky bit keeps them to their own entries.
bool OnlyTheUserMayRename(const std::string& directory) {
  struct stat info {};
  if (stat(directory.c_str(), &info) != 0) return false;
  if (info.st_uid != geteuid() && info.st_uid != 0) return false;
  return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (info.st_mode & S_ISVTX) != 0;
}

// A new file made under its own name, for a directory where a temporary could be swapped:
// created exclusively (never through what another user put there), written and synced.
void CreateInPlace(const std::string& name, const std::string& target, const std::string& bytes) {
  const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0 && errno == EEXIST) {
    Raise(kPathFileAccessError, name + " was created by another program since the start");
  }
  if (fd < 0) RaiseFromErrno(errno, name + " (creating it)");
  if (fchmod(fd, NewFileMode()) != 0 || !WriteAllAt(fd, bytes) || fsync(fd) != 0) {
    const int error = errno;
    close(fd);
    unlink(target.c_str());
    RaiseFromErrno(error, name + " (writing it)");
  }
  if (close(fd) != 0) RaiseFromErrno(errno, name + " (writing it)");
  SyncDirectory(DirectoryOf(target));
}

}  // namespace

std::uint64_t HashBytes(std::uint64_t hash, const char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    hash ^= static_cast<unsigned char>(bytes[i]);
    hash *= 1099511628211ull;
  }
  return hash;
}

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

int CreateUniqueFile(const std::string& prefix, std::string& made) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
    std::string name = prefix;
    for (unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      made = name;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

std::string TrustedEndOfLinks(const std::string& name) {
  std::string path = name;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    const std::string why = PlantedBecause(path, info);
    if (!why.empty()) {
      Raise(kPermissionDenied, name + ": the symbolic link " + AbsolutePath(path) +
                                   " is not followed: " + why + ", who could have planted it");
    }
    char link[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), link, sizeof link);
    if (length < 0) RaiseFromErrno(errno, name);
    if (static_cast<std::size_t>(length) >= sizeof link) RaiseFromErrno(ENAMETOOLONG, name);
    const std::string next(link, static_cast<std::size_t>(length));
    path = next.front() == '/' ? next : DirectoryOf(path) + "/" + next;
  }
  RaiseFromErrno(ELOOP, name);
}

void ReplaceFile(const std::string& name, const std::string& bytes, const LoadedIdentity* loaded) {
  const std::string target = TrustedEndOfLinks(name);
  struct stat info {};
  const bool exists = stat(target.c_str(), &info) == 0;
  if (!exists && errno != ENOENT) RaiseFromErrno(errno, name);
  if (exists && S_ISDIR(info.st_mode)) Raise(kPathFileAccessError, name + ": is a directory");
  if (exists && !S_ISREG(info.st_mode)) {
    Raise(kPathFileAccessError, name + ": is not a regular file");
  }
  RequireUnchanged(name, target, exists, info, loaded);

  const std::string directory = DirectoryOf(target);
  const bool directoryWritable =
      faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
  const int directoryError = errno;
  // Where someone else may rename or remove what the user puts in the directory, a
  // temporary file could be swapped for theirs before the rename: no temporary there.
  const bool directoryPrivate = OnlyTheUserMayRename(directory);
  if (!exists) {
    if (!directoryWritable) {
      RaiseFromErrno(directoryError, name + " (creating it in " + AbsolutePath(directory) + ")");
    }
    if (directoryPrivate) {
      ReplaceByRename(name, target, nullptr, bytes);
    } else {
      CreateInPlace(name, target, bytes);
    }
    return;
  }
  // Nobody replaces a file she may not write, nor becomes the owner of one.
  if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    RaiseFromErrno(errno, name + ": may not be written");
  }
  const bool ownerKept = geteuid() == 0 || (geteuid() == info.st_uid && InGroup(info.st_gid));
  if (directoryWritable && directoryPrivate && ownerKept && info.st_nlink == 1 &&
      ReplaceByRename(name, target, &info, bytes)) {
    return;
  }
  WriteInPlace(name, target, info, bytes);
}

std::string ReplaceObstacle(const std::string& name) {
  std::string target;
  try {
    target = TrustedEndOfLinks(name);
  } catch (const Raised& raised) {
    return FailureMeaning(raised.code);
  }
  struct stat info {};
  const bool exists = stat(target.c_str(), &info) == 0;
  if (exists) {
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return MeaningOfErrno(errno);
    return {};
  }
  if (faccessat(AT_FDCWD, DirectoryOf(target).c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return MeaningOfErrno(errno);
  }
  return {};
}

}  // namespace plx
