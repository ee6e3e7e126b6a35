// One sequential text file at a time. Reading takes CR LF or LF alone as a line end and
// keeps every other byte as it is. Writing never destroys the old file: the lines go to a
// temporary file in the same directory, which is flushed to disk and then renamed over the
// target, so a failure at any step leaves the target exactly as it was.
#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "platform/failure.h"
#include "platform/trace.h"
#include "screen/console_services.h"

namespace plx {

namespace {

enum class Mode { kClosed, kReading, kWriting };

struct TextFile {
  Mode mode = Mode::kClosed;
  int fd = -1;
  std::string name;  // as the caller gave it, for reports and the trace

  // Reading: bytes read ahead of the caller, and whether the file has nothing more.
  std::string buffer;
  std::size_t position = 0;
  bool exhausted = false;

  // Writing: the file to replace (the end of any symbolic links) and the temporary file.
  std::string target;
  std::string temporary;
  std::string pending;  // lines not yet handed to the system
};

TextFile file;

// Large enough that a whole plx.cfg normally goes in one read or one write.
constexpr std::size_t kChunk = 64 * 1024;

void Forget() {
  file = TextFile{};
}

[[noreturn]] void Fail(int osError, const std::string& what) {
  RaiseFromErrno(osError, what);
}

// Removes the temporary file and raises; the target is never touched on this road.
[[noreturn]] void FailWriting(int osError, const std::string& what) {
  if (file.fd >= 0) close(file.fd);
  unlink(file.temporary.c_str());
  Forget();
  Fail(osError, what);
}

void RequireClosed(const std::string& name) {
  if (file.mode != Mode::kClosed) {
    Raise(kBadFileNameOrNumber, name + ": " + file.name + " is still open");
  }
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Follows symbolic links to the file they end at (which need not exist yet), so that a
// link keeps being a link and its target is what gets replaced.
std::string EndOfLinks(const std::string& name) {
  std::string path = name;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char link[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), link, sizeof link);
    if (length < 0) Fail(errno, name);
    if (static_cast<std::size_t>(length) >= sizeof link) Fail(ENAMETOOLONG, name);
    const std::string next(link, static_cast<std::size_t>(length));
    path = next.front() == '/' ? next : DirectoryOf(path) + "/" + next;
  }
  Fail(ELOOP, name);
}

bool FillBuffer() {
  if (file.exhausted) return false;
  file.buffer.erase(0, file.position);
  file.position = 0;
  const std::size_t had = file.buffer.size();
  file.buffer.resize(had + kChunk);
  ssize_t got;
  do {
    got = read(file.fd, file.buffer.data() + had, kChunk);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    const int error = errno;
    file.buffer.resize(had);
    Fail(error, file.name);
  }
  file.buffer.resize(had + static_cast<std::size_t>(got));
  if (got == 0) file.exhausted = true;
  return got > 0;
}

void WriteAll(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = write(file.fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      FailWriting(errno, file.name + " (writing " + file.temporary + ")");
    }
    done += static_cast<std::size_t>(wrote);
  }
}

void CloseWriting() {
  WriteAll(file.pending);
  file.pending.clear();
  const std::string what = file.name + " (writing " + file.temporary + ")";
  if (fsync(file.fd) != 0) FailWriting(errno, what);
  const int fd = file.fd;
  file.fd = -1;
  if (close(fd) != 0) FailWriting(errno, what);
  if (rename(file.temporary.c_str(), file.target.c_str()) != 0) {
    FailWriting(errno, file.name + " (replacing it with " + file.temporary + ")");
  }
  // The new name must reach the disk as well; the file is in place already, so a failure
  // here leaves nothing to undo.
  const int directory = open(DirectoryOf(file.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    fsync(directory);
    close(directory);
  }
}

}  // namespace

void OpenForReading(const std::string& name) {
  RequireClosed(name);
  // Non-blocking only for the open itself: a FIFO of that name must not hang the program.
  const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) Fail(errno, name);
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    const int error = errno;
    close(fd);
    Fail(error, name);
  }
  if (!S_ISREG(info.st_mode)) {
    close(fd);
    Raise(kPathFileAccessError,
          name + (S_ISDIR(info.st_mode) ? ": is a directory" : ": is not a regular file"));
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file.mode = Mode::kReading;
  file.fd = fd;
  file.name = name;
  TraceFile("open-read", name);
}

void OpenForWriting(const std::string& name) {
  RequireClosed(name);
  const std::string target = EndOfLinks(name);
  struct stat info {};
  const bool exists = stat(target.c_str(), &info) == 0;
  if (!exists && errno != ENOENT) Fail(errno, name);
  if (exists && S_ISDIR(info.st_mode)) Raise(kPathFileAccessError, name + ": is a directory");

  file.name = name;
  file.target = target;
  file.temporary = target + kTemporarySuffix;
  // Never through a link of the temporary name: that could write anywhere.
  const int fd =
      open(file.temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int error = errno;
    const std::string what = name + " (creating " + file.temporary + ")";
    Forget();
    // Whatever stands at the temporary name is not ours: leave it.
    Fail(error, what);
  }
  file.fd = fd;
  file.mode = Mode::kWriting;
  if (exists) {
    // The new file takes the place of the old one in every respect a user set.
    if (fchmod(fd, info.st_mode & 07777) != 0) {
      FailWriting(errno, name + " (permissions of " + file.temporary + ")");
    }
    if (fchown(fd, info.st_uid, info.st_gid) != 0 && errno != EPERM) {
      FailWriting(errno, name + " (owner of " + file.temporary + ")");
    }
  }
  TraceFile("open-write", name);
}

std::string ReadLine() {
  if (file.mode != Mode::kReading) Raise(kBadFileNameOrNumber, "no file is open for reading");
  if (AtEndOfFile()) Raise(kInputPastEndOfFile, file.name + ": no line left to read");
  std::size_t searched = file.position;
  for (;;) {
    const std::size_t end = file.buffer.find('\n', searched);
    if (end != std::string::npos) {
      std::string line = file.buffer.substr(file.position, end - file.position);
      file.position = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    searched = file.buffer.size() - file.position;  // relative: FillBuffer moves the bytes
    if (!FillBuffer()) {
      // The last line of a file need not end in a line end.
      std::string line = file.buffer.substr(file.position);
      file.position = file.buffer.size();
      return line;
    }
  }
}

bool AtEndOfFile() {
  if (file.mode != Mode::kReading) Raise(kBadFileNameOrNumber, "no file is open for reading");
  return file.position >= file.buffer.size() && !FillBuffer();
}

void WriteLine(const std::string& text) {
  if (file.mode != Mode::kWriting) Raise(kBadFileNameOrNumber, "no file is open for writing");
  file.pending += text;
  file.pending += "\r\n";
  if (file.pending.size() >= kChunk) {
    WriteAll(file.pending);
    file.pending.clear();
  }
}

void CloseFile() {
  const std::string name = file.name;
  switch (file.mode) {
    case Mode::kClosed:
      return;
    case Mode::kReading:
      close(file.fd);
      break;
    case Mode::kWriting:
      CloseWriting();
      break;
  }
  Forget();
  TraceFile("close", name);
}

void AbandonTextFile() {
  if (file.mode == Mode::kWriting) {
    if (file.fd >= 0) close(file.fd);
    unlink(file.temporary.c_str());
  } else if (file.mode == Mode::kReading) {
    close(file.fd);
  }
  Forget();
}

}  // namespace plx
