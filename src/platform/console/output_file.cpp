// Output files, opened once. The name is looked up twice at most, both times through the
// directory's open descriptor: once for the check of the name beside plx.cfg, once to make
// the file exclusively or to find the one there without following a link (O_PATH, so that
// nothing is opened for writing, and no FIFO waits, before it is judged). Whatever is
// found is then reopened for writing through its own descriptor, never by its name.
#include "platform/console/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/console/caught_signals.h"

namespace plx {

namespace {

OutputCheck outputCheck{};

[[noreturn]] void Refuse(const std::string& path, const std::string& reason,
                         bool editedFile = false) {
  throw OutputRefused{path, reason, editedFile};
}

[[noreturn]] void RefuseFromErrno(const std::string& path, int error) {
  Refuse(path, std::strerror(error));
}

std::string ThroughDescriptor(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

void RefuseWhenTold(const std::string& path, const std::string& words) {
  if (!words.empty()) Refuse(path, words, true);
}

// The directory of `path`, opened, and its last name checked there.
Descriptor CheckedDirectory(const std::string& path, std::string& name) {
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "."
                                : slash == 0               ? "/"
                                                           : path.substr(0, slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") Refuse(path, "it is not the name of a file");
  Descriptor opened(open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!opened) RefuseFromErrno(path, errno);
  if (outputCheck.name != nullptr) {
    // The check would find nothing where /proc does not show the directory's descriptor.
    struct stat direct {
    }, shown{};
    if (fstat(opened.get(), &direct) != 0 ||
        stat(ThroughDescriptor(opened.get()).c_str(), &shown) != 0 ||
        direct.st_dev != shown.st_dev || direct.st_ino != shown.st_ino) {
      Refuse(path, "it cannot be checked without /proc");
    }
    RefuseWhenTold(path, outputCheck.name(ThroughDescriptor(opened.get()) + "/" + name));
  }
  return opened;
}

// A file that was there: taken only as described in the header.
void Judge(const std::string& path, int fd, struct stat& info) {
  if (fstat(fd, &info) != 0) RefuseFromErrno(path, errno);
  if (S_ISLNK(info.st_mode)) Refuse(path, "it is a symbolic link");
  if (outputCheck.file != nullptr) RefuseWhenTold(path, outputCheck.file(fd));
  if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode) && !S_ISCHR(info.st_mode)) {
    Refuse(path, "it is not a file");
  }
  if (info.st_uid != geteuid() && info.st_uid != 0) {
    Refuse(path, "it belongs to another user (uid " + std::to_string(info.st_uid) + ")");
  }
  if (S_ISREG(info.st_mode) && info.st_nlink != 1) {
    Refuse(path, "it has other names (" + std::to_string(info.st_nlink) + " links)");
  }
}

}  // namespace

void CheckOutputsWith(const OutputCheck& check) {
  outputCheck = check;
}

void CheckOutputName(const std::string& path) {
  std::string name;
  CheckedDirectory(path, name);
}

Descriptor OpenOutputFile(const std::string& path) {
  std::string name;
  const Descriptor directory = CheckedDirectory(path, name);
  // A name removed between the two lookups is made again; a few rounds of that are a race.
  for (int round = 0; round < 3; ++round) {
    Descriptor made(openat(directory.get(), name.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (made) return made;
    if (errno != EEXIST) RefuseFromErrno(path, errno);
    const Descriptor found(openat(directory.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!found && errno == ENOENT) continue;
    if (!found) RefuseFromErrno(path, errno);
    struct stat info {};
    Judge(path, found.get(), info);
    // A FIFO's open waits for its reader, and a signal ends that wait only once it is
    // waiting: a request to stop noted before is looked for first, or the open would sleep
    // through it.
    if (S_ISFIFO(info.st_mode) && StopRequested()) RefuseFromErrno(path, EINTR);
    Descriptor file(open(ThroughDescriptor(found.get()).c_str(), O_WRONLY | O_CLOEXEC));
    if (!file) RefuseFromErrno(path, errno);
    if (S_ISREG(info.st_mode) && ftruncate(file.get(), 0) != 0) RefuseFromErrno(path, errno);
    return file;
  }
  Refuse(path, "it keeps being replaced");
}

void WriteToOutput(int fd, const std::string& path, const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t part = write(fd, bytes.data() + written, bytes.size() - written);
    if (part < 0 && errno == EINTR) continue;
    if (part <= 0) RefuseFromErrno(path, part < 0 ? errno : EIO);
    written += static_cast<std::size_t>(part);
  }
}

void WriteOutputFile(const std::string& path, const std::string& bytes) {
  Descriptor file = OpenOutputFile(path);
  WriteToOutput(file.get(), path, bytes);
  if (close(file.release()) != 0) RefuseFromErrno(path, errno);
}

std::string RefusalLine(const std::string& what, const OutputRefused& refused) {
  if (refused.editedFile) return "plx_cfg: " + what + " " + refused.reason + ": " + refused.path;
  return "plx_cfg: " + what + " cannot write " + refused.path + ": " + refused.reason;
}

}  // namespace plx
