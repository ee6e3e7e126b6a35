// Which files belong to the edited one, for the refusal of output files that would
// overwrite one of them: plx.cfg by any name, and every file the editor keeps for it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/console/failure.h"
#include "platform/files/edit_lock.h"
#include "platform/files/file_names.h"
#include "platform/files/journal.h"
#include "platform/files/rescue_file.h"

namespace plx {

namespace {

bool Same(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool SameFile(const std::string& path, const struct stat& info) {
  struct stat other {};
  return stat(path.c_str(), &other) == 0 && Same(other, info);
}

// The files in `directory` whose names start with `prefix`, by path.
std::vector<std::string> Starting(const std::string& directory, const std::string& prefix) {
  std::vector<std::string> found;
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return found;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.rfind(prefix, 0) == 0) found.push_back(directory + "/" + name);
  }
  closedir(listing);
  return found;
}

// Whether the file `info` describes is the edited file or one the editor keeps for it.
bool IsEditedOrKept(const struct stat& info, const std::string& directory,
                    const std::string& name) {
  const std::string edited = directory + "/" + name;
  std::string target = edited;
  try {
    target = TrustedEndOfLinks(edited);
  } catch (const Raised&) {
  }
  struct stat file {};
  const bool exists = stat(target.c_str(), &file) == 0;
  if (exists && Same(file, info)) return true;
  if (SameFile(LockFileFor(target), info)) return true;
  if (exists) {
    for (const std::string& journal : JournalsOf(file)) {
      if (SameFile(journal, info)) return true;
    }
  }
  for (const std::string& place : RescuePlaces(edited)) {
    for (const std::string& rescue : Starting(place, name + kRescueInfix)) {
      if (SameFile(rescue, info)) return true;
    }
  }
  return false;
}

bool SameDirectory(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && Same(first, second);
}

}  // namespace

bool BelongsToEditedFile(const std::string& path, const std::string& directory,
                         const std::string& name) {
  // A name beside the file that the editor might give one of its own files, there or not.
  const std::string base = BaseName(path);
  const bool companionName = base == name || base.rfind(name + ".", 0) == 0;
  if (companionName && SameDirectory(DirectoryOf(path), directory)) return true;
  // Beside the file a symbolic link ends at, where Save works.
  try {
    const std::string target = TrustedEndOfLinks(directory + "/" + name);
    if (base.rfind(BaseName(target) + ".", 0) == 0 &&
        SameDirectory(DirectoryOf(path), DirectoryOf(target))) {
      return true;
    }
  } catch (const Raised&) {
  }
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && IsEditedOrKept(info, directory, name);
}

bool BelongsToEditedFile(int fd, const std::string& directory, const std::string& name) {
  struct stat info {};
  return fstat(fd, &info) == 0 && IsEditedOrKept(info, directory, name);
}

}  // namespace plx
