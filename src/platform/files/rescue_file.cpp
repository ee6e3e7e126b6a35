#include "platform/files/rescue_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console/failure.h"
#include "platform/files/file_names.h"
#include "platform/files/private_places.h"

namespace plx {

namespace {

// The whole of `bytes` in a fresh file under `directory`; its absolute name, or empty.
std::string WriteUnder(const std::string& directory, const std::string& base,
                       const std::string& bytes, int& error) {
  std::string made;
  const int fd = CreateUniqueFile(directory + "/" + base + kRescueInfix, made);
  if (fd < 0) {
    error = errno;
    return {};
  }
  std::size_t done = 0;
  bool written = true;
  while (written && done < bytes.size()) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) {
      error = errno;
      written = false;
    } else {
      done += static_cast<std::size_t>(wrote);
    }
  }
  if (written && fsync(fd) != 0) {
    error = errno;
    written = false;
  }
  close(fd);  // once flushed, the bytes are kept whatever close says
  if (!written) {
    unlink(made.c_str());
    return {};
  }
  return AbsolutePath(made);
}

// Beside the file where its directory keeps to the rule; an empty name there.
std::string Beside(const std::string& name) {
  const std::string beside = DirectoryOf(AbsolutePath(name));
  return OnlyTheUserMayRename(beside) ? beside : std::string();
}

}  // namespace

std::vector<std::string> RescuePlaces(const std::string& name) {
  std::vector<std::string> places = PrivateDirectories();
  const std::string beside = Beside(name);
  if (!beside.empty()) places.insert(places.begin(), beside);
  return places;
}

std::string KeepInRescueFile(const std::string& name, const std::string& bytes) {
  int error = ENOENT;
  // Each place is made only when the one before it did not take the bytes.
  for (int which = -1; which < kPrivateDirectories; ++which) {
    const std::string place = which < 0 ? Beside(name) : PrivateDirectory(which);
    if (place.empty()) continue;
    const std::string kept = WriteUnder(place, BaseName(name), bytes, error);
    if (!kept.empty()) return "your edits were kept in " + kept;
  }
  Raise(kEditsNotKept, MeaningOfErrno(error));
}

}  // namespace plx
