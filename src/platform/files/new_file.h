// The new plx.cfg while Save writes it: a file that no other user can reach or swap, and
// that a killed Save never leaves behind under a name for long. Where the file system has
// O_TMPFILE it has no name at all until it is put in place; a name is needed only for the
// rename, and then it lies in a directory of the user's own beside plx.cfg
// ("<name>.new-XXXXXX", mode 0700), which goes once the rename is done. Without O_TMPFILE
// the file is made in that directory from the start. A start removes what a killed Save
// left (RemoveStaleNewFiles).
#pragma once

#include <string>

namespace plx {

class NewFile {
 public:
  // In the directory open at `directory` (kept open by the caller), for the file `base`.
  // -1 in fd() and errno set when no file could be made.
  NewFile(int directory, const std::string& base);
  ~NewFile();  // whatever is left of it goes
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  int fd() const { return fd_; }

  // Puts the file at `base`: replacing what is there, or (`replace` false) only where
  // nothing is there yet (EEXIST otherwise). False with errno set when it could not.
  bool PutInPlace(bool replace);

 private:
  bool MakePrivateDirectory();
  bool Named();

  int directory_;
  std::string base_;
  int fd_ = -1;
  bool unnamed_ = false;  // O_TMPFILE: no name yet
  int private_ = -1;      // the private directory beside plx.cfg, once made
  std::string privateName_;
  bool inPrivate_ = false;  // the file has the name kNewName in it
};

// Removes what killed Saves of this user left beside `target`: the private directories
// "<name>.new-*" that no running Save holds.
void RemoveStaleNewFiles(const std::string& target);

}  // namespace plx
