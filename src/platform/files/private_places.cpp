/*
 * Finds directories whose entries only the user or root can swap, and judges from owner, group and
 * mode bits who may write a file. StateDirectory and PrivateTemporaryDirectory build their paths
 * from the top down, checking a directory before using anything below it. PrivateDirectory numbers
 * the two, so a caller can stop at the first that serves, and PrivateDirectories walks the same
 * numbers without making anything. No result is cached, so a later call sees changes in the
 * environment or file system.
 */
#include "platform/files/private_places.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace plx {

namespace {

// A directory that is the user's alone: a real directory (no link), hers, nobody else's to
// write.
bool OwnPrivateDirectory(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// `path` as a private directory of the user's, made (0700) if it is not there and `make`.
bool MadePrivate(const std::string& path, bool make = true) {
  // EEXIST is no failure here, because the check below judges whatever already has the name: an
  // existing 0755 directory of the user's passes, a 0775 one does not.
  if (make && mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return OwnPrivateDirectory(path);
}

// A directory others may use only for their own entries: root's or the user's, and sticky
// or not writable by others.
bool StickyOrPrivate(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  if (info.st_uid != 0 && info.st_uid != geteuid()) return false;
  // For example, 1777 passes by its sticky bit and 0755 by its write bits, while 0777 fails.
  return (info.st_mode & S_ISVTX) != 0 || (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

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

bool UserMayWrite(uid_t uid, const struct stat& info) {
  if (uid == 0) return true;
  // The first class that matches decides alone, as in the kernel: an owner facing mode 0060 is
  // refused even when in the group.
  if (uid == info.st_uid) return (info.st_mode & S_IWUSR) != 0;
  const passwd* user = getpwuid(uid);
  bool member = false;
  if (user != nullptr) {
    int count = 64;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    // With more than 64 groups the call fails and leaves the needed number in count, which sizes
    // the second try.
    if (getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0) {
      groups.resize(static_cast<std::size_t>(count));
      getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count);
    }
    for (int i = 0; i < count && i < static_cast<int>(groups.size()); ++i) {
      member = member || groups[static_cast<std::size_t>(i)] == info.st_gid;
    }
  }
  if (member) return (info.st_mode & S_IWGRP) != 0;
  return (info.st_mode & S_IWOTH) != 0;
}

bool OnlyTheUserMayRename(const std::string& directory) {
  struct stat info {};
  if (stat(directory.c_str(), &info) != 0) return false;
  if (info.st_uid != geteuid() && info.st_uid != 0) return false;
  return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (info.st_mode & S_ISVTX) != 0;
}

std::string StateDirectory(bool make) {
  std::string base;
  const char* xdg = std::getenv("XDG_STATE_HOME");
  // This directory is never made here; if it is missing or fails the check, the home directory is
  // used.
  if (xdg != nullptr && xdg[0] == '/' && OwnPrivateDirectory(xdg)) {
    base = xdg;
  } else {
    const passwd* user = getpwuid(geteuid());
    if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] != '/') return {};
    const std::string home = user->pw_dir;
    struct stat info {};
    if (lstat(home.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
      return {};
    }
    base = home + "/.local/state";
    // The order matters, since mkdir makes one level only.
    if (!MadePrivate(home + "/.local", make) || !MadePrivate(base, make)) return {};
  }
  const std::string own = base + "/plx_cfg";
  return MadePrivate(own, make) ? own : std::string();
}

std::string PrivateTemporaryDirectory(bool make) {
  std::vector<std::string> bases;
  const char* temporary = std::getenv("TMPDIR");
  if (temporary != nullptr && temporary[0] == '/') bases.emplace_back(temporary);
  bases.emplace_back("/tmp");
  for (const std::string& base : bases) {
    if (!StickyOrPrivate(base)) continue;
    // The uid keeps users apart in a shared directory; if another user owns that name, MadePrivate
    // fails and the next base is tried.
    const std::string own = base + "/plx_cfg-" + std::to_string(geteuid());
    if (MadePrivate(own, make)) return own;
  }
  return {};
}

std::string PrivateDirectory(int which, bool make) {
  if (which == 0) return StateDirectory(make);
  if (which == 1) return PrivateTemporaryDirectory(make);
  return {};
}

std::vector<std::string> PrivateDirectories() {
  std::vector<std::string> places;
  for (int which = 0; which < kPrivateDirectories; ++which) {
    const std::string place = PrivateDirectory(which, false);
    if (!place.empty()) places.push_back(place);
  }
  return places;
}

}  // namespace plx
