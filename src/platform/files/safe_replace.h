// Putting new contents in place of the edited file without harming it or anyone sharing it:
// links only where nobody else could have planted them, a check that the file is still the
// one that was loaded, and a replacement that keeps owner, group, mode, links and extended
// attributes (by rename where that keeps them all, else in place) or refuses before
// touching the file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace plx {

// The file as the editor loaded it: which file, and a hash of the bytes that were read.
struct LoadedIdentity {
  bool existed = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modifiedSeconds = 0;
  long modifiedNanoseconds = 0;
  std::uint64_t hash = 0;  // FNV-1a of the first `hashedLength` bytes
  std::uint64_t hashedLength = 0;
};

// FNV-1a, 64 bits: enough to notice a file changed behind the editor's back.
inline constexpr std::uint64_t kHashStart = 14695981039346656037ull;
std::uint64_t HashBytes(std::uint64_t hash, const char* bytes, std::size_t count);

// The file a name ends at after its symbolic links. Raises 70 naming the link when a link
// could have been planted by someone other than the user or root (owned by another user,
// or in a directory others may write that lacks the sticky bit).
std::string TrustedEndOfLinks(const std::string& name);

// Replaces `name` with `bytes`. `loaded` (may be null: nothing known) is what was read at
// start; a file that is no longer that one is not overwritten (raises 75). On any failure
// the file stays byte for byte as it was and the code is raised; no temporary is left.
void ReplaceFile(const std::string& name, const std::string& bytes, const LoadedIdentity* loaded);

// Why a Save of `name` could not put a new file there (the system's reason, e.g.
// "Permission denied"), or empty when it could.
std::string ReplaceObstacle(const std::string& name);

// The absolute form of a path, against the current directory; nothing is resolved.
std::string AbsolutePath(const std::string& path);
std::string DirectoryOf(const std::string& path);
std::string BaseName(const std::string& path);

// A new file of a unique name "PREFIX" + six random characters, created with O_EXCL and
// O_NOFOLLOW, mode 0600; its descriptor (the name in `made`), or -1 with errno set.
int CreateUniqueFile(const std::string& prefix, std::string& made);

}  // namespace plx
