#include "platform/files/rescue_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files/safe_replace.h"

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
  if (close(fd) != 0 && written) {
    error = errno;
    written = false;
  }
  if (!written) {
    unlink(made.c_str());
    return {};
  }
  return AbsolutePath(made);
}

}  // namespace

std::string KeepInRescueFile(const std::string& name, const std::string& bytes) {
  std::vector<std::string> places = {DirectoryOf(name)};
  // The one place the program consults the environment: a rescue must land somewhere.
  const char* temporary = std::getenv("TMPDIR");
  if (temporary != nullptr && temporary[0] == '/') places.emplace_back(temporary);
  places.emplace_back("/tmp");
  int error = 0;
  for (const std::string& place : places) {
    const std::string kept = WriteUnder(place, BaseName(name), bytes, error);
    if (!kept.empty()) return "your edits were kept in " + kept;
  }
  return std::string("your edits could not be kept anywhere (") + std::strerror(error) + ")";
}

}  // namespace plx
