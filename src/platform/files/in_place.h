// A rewrite of plx.cfg in place, for where a rename could not keep the file as it is (a
// second link, a mount point, a directory the user may not write or that is append-only,
// an owner she could not give a new file): the same inode, owner, links and attributes.
// Crash-safe through a journal of the old bytes, written and flushed first (journal.h).
#pragma once

#include <sys/stat.h>

#include <string>

namespace plx {

// Writes all of `bytes` at the start of the file open at `fd`; false with errno set.
bool WriteWhole(int fd, const std::string& bytes);

// Rewrites the file open for reading and writing at `fd` (`info` its stat) with `bytes`.
// Space is reserved first; on any failure the old bytes are put back and the code raised
// (naming `name`); the journal goes once the new bytes are flushed.
void RewriteInPlace(const std::string& name, int fd, const struct stat& info,
                    const std::string& bytes);

}  // namespace plx
