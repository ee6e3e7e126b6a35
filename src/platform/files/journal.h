// The journal of a rewrite in place: the old bytes of plx.cfg, written and flushed before
// the first byte of the file changes, so that a Save cut short (a kill, a crash, a power
// cut) can be undone by the next start. It lies in one of the user's private directories
// (the state directory, else the private temporary one), named after the file's device and
// inode ("<device>-<inode>.journal"), which a rewrite in place keeps.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

namespace plx {

class Journal {
 public:
  // Writes and flushes the journal of the file open at `fd` (`info` its stat) before it is
  // rewritten with `newBytes`. Raises (naming `name`) when no private directory takes it.
  Journal(const std::string& name, int fd, const struct stat& info, const std::string& newBytes);
  ~Journal();  // the journal goes: the rewrite is over, or it was undone
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // Puts the old bytes back into the file; false if that failed too (the journal then stays
  // for the next start).
  bool Restore(int fd);

 private:
  int fd_ = -1;
  std::string path_;
  std::uint64_t oldSize_ = 0;
  std::uint64_t oldHash_ = 0;
  bool keep_ = false;
};

// At a start, with the file open for writing at `fd`: a journal of this file whose rewrite
// did not finish (the file holds neither the old nor the new bytes) has its old bytes put
// back. The line that says so, or empty. Journals of a finished or undone rewrite go.
std::string RepairFromJournal(const std::string& name, int fd);

// Where the journals of the file `info` describes lie now (those that exist).
std::vector<std::string> JournalsOf(const struct stat& info);

}  // namespace plx
