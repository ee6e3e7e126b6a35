// Where the editor may keep files that nobody but the user (or root) can replace: a rescue
// file, a journal. And who besides the user may write a file, for the lock.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace plx {

// Whether the process's user is in `group` (effective or supplementary).
bool InGroup(gid_t group);

// Whether user `uid` may write a file of this owner, group and mode by its permission bits
// (root may write anything).
bool UserMayWrite(uid_t uid, const struct stat& info);

// Whether nobody but the user and root can rename or remove entries of the directory: it is
// theirs, and others may not write it, or its sticky bit keeps them to their own entries.
bool OnlyTheUserMayRename(const std::string& directory);

// The user's own state directory for the editor, made if missing (mode 0700): $XDG_STATE_HOME
// when it is the user's and nobody else's, else .local/state in the home directory of the
// password database (never $HOME, which survives su), then plx_cfg. Empty when there is none
// (or, without `make`, when it is not there yet).
std::string StateDirectory(bool make = true);

// A private directory of the user's under a temporary directory whose sticky bit keeps
// others to their own entries ($TMPDIR when it is such a directory, else /tmp):
// "plx_cfg-UID", mode 0700, made if missing. Empty when there is none.
std::string PrivateTemporaryDirectory(bool make = true);

// The user's private directories in the order they are tried: the state directory, then
// the private temporary one. Each is made (`make`) only when the one before it would not
// do: they are asked for one by one (0, then 1); empty where there is none.
std::string PrivateDirectory(int which, bool make = true);
inline constexpr int kPrivateDirectories = 2;

// Those that exist now.
std::vector<std::string> PrivateDirectories();

}  // namespace plx
