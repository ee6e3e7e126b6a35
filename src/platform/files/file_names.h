// Names of files as Save and the lock work with them: absolute forms, the directory and the
// last part of a path, where a chain of symbolic links ends (only where nobody else could
// have planted a link in it), and files of fresh unique names.
#pragma once

#include <string>

namespace plx {

// The absolute form of a path, against the current directory; nothing is resolved.
std::string AbsolutePath(const std::string& path);
std::string DirectoryOf(const std::string& path);
std::string BaseName(const std::string& path);

// The file a name ends at after its symbolic links. Raises 70 naming the link when a link
// could have been planted by someone other than the user or root (owned by another user,
// or in a directory others may write that lacks the sticky bit).
std::string TrustedEndOfLinks(const std::string& name);

// Opens what `name` ends at (TrustedEndOfLinks) with O_NOFOLLOW, so that a link swapped in
// after the check is never followed: the name is resolved once and the descriptor is what
// counts from then on. `flags` as for open(2). Returns the descriptor, or -1 with errno set
// (ELOOP: the name kept changing into a link). `target` gets the path that was opened.
int OpenEndOfLinks(const std::string& name, int flags, std::string& target);

// Six characters for a unique name, from the system's random source; empty if it fails.
std::string RandomSuffix();

// A new file of a unique name "PREFIX" + six random characters, created with O_EXCL and
// O_NOFOLLOW, mode 0600; its descriptor (the name in `made`), or -1 with errno set.
int CreateUniqueFile(const std::string& prefix, std::string& made);

}  // namespace plx
