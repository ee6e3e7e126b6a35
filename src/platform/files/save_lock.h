// The lock Save holds on plx.cfg's inode while it checks and writes: an exclusive lock on
// the open file description (F_OFD_SETLKW) of the whole file. Every editor's Save takes it,
// whatever name, hard link or mount led it to the file, so two Saves never interleave and
// each one's check for a change sees the other's result. Only a writer can take it (it
// needs the file open for writing); a reader can hold it up with a read lock, so the wait
// has an end.
#pragma once

#include <string>

namespace plx {

// How long a Save waits for the lock before it keeps the edits in a rescue file instead.
inline constexpr int kSaveLockPatienceSeconds = 5;

// Takes the lock on the file open for writing at `fd`, waiting up to the patience above;
// raises 75 (naming `name` and, where known for certain, the holder) when it stays taken.
void LockForSave(int fd, const std::string& name);

// The same lock shared, while plx.cfg is read through `fd` (open for reading): the reader
// never reads a file that a Save is rewriting in place, whatever name led either of them
// there (hard links in two containers share no lock file). False when a writer kept it
// past the patience: the file is read all the same then, as it would be without the lock.
bool LockForReading(int fd);
void UnlockAfterReading(int fd);

}  // namespace plx
