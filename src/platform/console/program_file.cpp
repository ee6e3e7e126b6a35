#include "platform/console/program_file.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "platform/console/failure.h"

namespace plx {

std::string ProgramFile() {
  // Read once: the frame, the program's directory and the module loader all ask.
  static std::string known;
  if (!known.empty()) return known;
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length < 0) RaiseFromErrno(errno, "the program's own file (/proc/self/exe)");
  if (static_cast<std::size_t>(length) >= sizeof path) {
    RaiseFromErrno(ENAMETOOLONG, "the program's own file (/proc/self/exe)");
  }
  known.assign(path, static_cast<std::size_t>(length));
  return known;
}

}  // namespace plx
