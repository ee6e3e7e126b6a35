// What makes a new file the old one's equal besides its bytes: owner, group, mode, extended
// attributes (ACLs among them) and the inode flags of chattr(1).
#pragma once

#include <sys/stat.h>

namespace plx {

// Gives the new file `to` everything of `from` (described by `info`) but its bytes: owner
// and group (whatever group a setgid directory gave it), extended attributes, inode flags,
// and last the mode. False when any of it cannot be given: the file is then to be rewritten
// in place instead. A user who is not root never sees trusted.* attributes, so she cannot
// tell that a rename would drop them (see the README).
bool GiveAttributes(int from, const struct stat& info, int to);

// The inode flags (FS_IOC_GETFLAGS) of an open file; 0 where the file system has none.
long InodeFlags(int fd);

}  // namespace plx
