// One editor per file, and the files that belong to the edited one.
#pragma once

#include <string>

namespace plx {

// The lock behind the console service LockForEditing (see screen/console_files.h): a lock
// file that only writers of plx.cfg may open, named after plx.cfg's device and inode in the
// system's directory for lock files, flock(2)ed to the program's end. Before it is taken
// nothing is read; once it is, a journal of a Save cut short is undone and what a killed
// Save left beside the file goes.
void TakeEditLock(const std::string& name);
std::string EditLockObstacle();  // why no lock was taken though the user may write the file
std::string EditLockRepair();    // the line that says a half-written file was put back
// The new file Save is about to put in place, locked as the edited file before it has the
// name: an editor that opens plx.cfg from that moment on meets this one until it ends, as
// it would have met it on the old file. Nothing where this editor holds no lock.
void LockNewFile(int fd);
// The lock files go (the program is ending); the locks go with the process anyway.
void ReleaseEditLock();

// The edited file as the lock opened it, for the reader, once: its descriptor (read only)
// if `absoluteName` is the name the lock was taken for, else -1. The name is never opened
// twice, so what is read is what was locked.
int TakeEditedFile(const std::string& absoluteName);

// The directory where the editors' lock files lie (empty: none), and the lock file of the
// file `target` (no link), or of its name in its directory while there is no file.
std::string LockDirectory();
std::string LockFileFor(const std::string& target);

// Whether `path` is the file `name` in `directory` by any of its names, or one of the
// files the editor keeps for it by any of theirs: its lock file, its journals, its rescue
// files, what a Save makes beside it; or a name beside it that the editor might give such
// a file ("<name>.*"). By device and inode wherever the file exists.
bool BelongsToEditedFile(const std::string& path, const std::string& directory,
                         const std::string& name);
// The same for a file already open (an output file opened with O_NOFOLLOW): by device and
// inode alone.
bool BelongsToEditedFile(int fd, const std::string& directory, const std::string& name);

}  // namespace plx
