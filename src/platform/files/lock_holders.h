// Who holds a lock on a file, for the line that says why the editor stopped: only what
// /proc shows for certain, a process that has the file open with the lock on it now.
#pragma once

#include <sys/types.h>

#include <string>

namespace plx {

// "process 4242 of user alice" for a process that holds a lock of any kind (flock, POSIX,
// open file description) on the file of this device and inode, other than this process;
// empty when none can be found for certain (a holder in another container, or one whose
// descriptors this user may not look at).
std::string LockHolder(dev_t device, ino_t inode);

// Whether anyone holds a lock of any kind on the file of this device and inode.
bool Locked(dev_t device, ino_t inode);

}  // namespace plx
