// One sequential text file at a time. Reading takes CR LF or LF alone as a line end and
// keeps every other byte as it is, handing a long line out in pieces so that no line has to
// be held whole. A name is opened once: the descriptor the edit lock opened, else one
// opened at the end of the name's trusted links with O_NOFOLLOW; reading the same name
// again goes back to the start of that descriptor. Writing gathers the lines and puts them
// in place only at CloseFile (safe_replace.cpp), so a failure at any step leaves the target
// exactly as it was; the lines then go to a rescue file instead.
#include "platform/files/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/console/failure.h"
#include "platform/console/trace.h"
#include "platform/files/edit_lock.h"
#include "platform/files/file_identity.h"
#include "platform/files/rescue_file.h"
#include "platform/files/safe_replace.h"
#include "platform/files/save_lock.h"
#include "screen/console_files.h"

namespace plx {

namespace {

enum class Mode { kClosed, kReading, kWriting };

struct TextFile {
  Mode mode = Mode::kClosed;
  int fd = -1;
  std::string name;  // as the caller gave it, for reports and the trace

  // Reading: bytes read ahead of the caller, [position, filled) of the buffer, of which
  // [position, searched) hold no line feed; and whether the file has nothing more.
  std::size_t position = 0;
  std::size_t searched = 0;
  std::size_t filled = 0;
  bool exhausted = false;
  bool midLine = false;              // part of the current line has been handed out
  LineEnd lastEnd = LineEnd::kNone;  // of the line handed out last
  bool again = false;  // the file read once more through its descriptor: no open, no trace

  // Writing: every line, put in place at once by CloseFile.
  std::string pending;
};

TextFile file;

// The file last opened for reading, as it was then: Save does not overwrite it once it
// is another file or holds other bytes.
std::string loadedPath;  // absolute; empty: none
LoadedIdentity loaded;
ContentHash loadedHash;  // of the bytes read from it, as they are read
bool hashing = false;    // while it is read the first time

// That file's descriptor, kept for reading it again without opening the name again.
int readAgain = -1;

bool saved = false;

// Large enough that a whole plx.cfg normally goes in one read; the pieces of a longer line
// are views into it. Never filled in advance: only the pages a read reaches are touched.
constexpr std::size_t kChunk = 64 * 1024;
std::unique_ptr<char[]> buffer;

void Forget() {
  file = TextFile{};
}

void RequireClosed(const std::string& name) {
  if (file.mode != Mode::kClosed) {
    Raise(kBadFileNameOrNumber, name + ": " + file.name + " is still open");
  }
}

// Reads on after the bytes not yet handed out (at most one: a CR that a line feed may follow),
// which move to the front; the new bytes go into the file's hash as they arrive.
bool FillBuffer() {
  if (file.exhausted) return false;
  if (!buffer) buffer.reset(new char[kChunk]);
  const std::size_t kept = file.filled - file.position;
  if (kept > 0) std::memmove(buffer.get(), buffer.get() + file.position, kept);
  file.position = 0;
  file.searched = 0;
  file.filled = kept;
  ssize_t got;
  do {
    got = read(file.fd, buffer.get() + kept, kChunk - kept);
  } while (got < 0 && errno == EINTR);
  if (got < 0) RaiseFromErrno(errno, file.name);
  const auto count = static_cast<std::size_t>(got);
  if (hashing) loadedHash.Add(buffer.get() + kept, count);
  file.filled += count;
  if (got == 0) file.exhausted = true;
  return got > 0;
}

void RequireReading() {
  if (file.mode != Mode::kReading) Raise(kBadFileNameOrNumber, "no file is open for reading");
}

// After the new file is in place, a signal that would kill the program outright during the
// closing pause ends it with the status of a Save instead (displays that catch signals
// end through the frame, which does the same).
void SavedExitOnSignal(int) {
  _exit(kExitSaved);
}

void ShieldSavedExit() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
      struct sigaction action {};
      action.sa_handler = SavedExitOnSignal;
      sigemptyset(&action.sa_mask);
      sigaction(signal, &action, nullptr);
    }
  }
}

// The signals that end a run, held back while Save puts the file (or the rescue file) in
// place, so that the status a signal gives always matches what happened to plx.cfg.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, signal);
    sigprocmask(SIG_BLOCK, &ending, &before_);
  }
  ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t before_;
};

void CloseWriting() {
  const std::string absolute = AbsolutePath(file.name);
  const LoadedIdentity* identity = absolute == loadedPath ? &loaded : nullptr;
  const EndingSignalsHeld held;
  try {
    ReplaceFile(file.name, file.pending, identity);
  } catch (const Raised& raised) {
    std::string kept;
    try {
      kept = KeepInRescueFile(file.name, file.pending);
    } catch (const Raised& nowhere) {
      Forget();
      Raise(kEditsNotKept, nowhere.detail);
    }
    Forget();
    Raise(raised.code, raised.detail + "; " + kept);
  }
  // The program saves once: what it loaded is spent (tests save again in one process).
  loadedPath.clear();
  saved = true;
  ShieldSavedExit();
}

}  // namespace

void OpenForReading(const std::string& name) {
  RequireClosed(name);
  const std::string absolute = AbsolutePath(name);
  int fd = -1;
  if (absolute == loadedPath && readAgain >= 0) {
    // The same file once more (a report's second look): from its start, as it was locked
    // and read, and the identity stays that of the first reading.
    fd = readAgain;
    readAgain = -1;
    lseek(fd, 0, SEEK_SET);
    hashing = false;
    file.again = true;
  } else {
    if (readAgain >= 0) close(readAgain);
    readAgain = -1;
    loadedPath = absolute;
    loaded = LoadedIdentity{};
    loadedHash = ContentHash{};
    hashing = true;
    fd = TakeEditedFile(absolute);
    std::string target;
    // Non-blocking only for the open itself: a FIFO of that name must not hang the program.
    if (fd < 0) fd = OpenEndOfLinks(name, O_RDONLY | O_NONBLOCK, target);
  }
  if (fd < 0) {
    const int error = errno;
    if (error != ENOENT) loadedPath.clear();
    RaiseFromErrno(error, name);
  }
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    const int error = errno;
    close(fd);
    loadedPath.clear();
    RaiseFromErrno(error, name);
  }
  if (!S_ISREG(info.st_mode)) {
    close(fd);
    loadedPath.clear();
    Raise(kPathFileAccessError,
          name + (S_ISDIR(info.st_mode) ? ": is a directory" : ": is not a regular file"));
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Not while a Save rewrites it in place: then its size too is known only afterwards.
  if (LockForReading(fd)) fstat(fd, &info);
  if (hashing) Identify(info, loaded);
  file.mode = Mode::kReading;
  file.fd = fd;
  file.name = name;
  if (!file.again) TraceFile("open-read", name);
}

void OpenForWriting(const std::string& name) {
  RequireClosed(name);
  file.name = name;
  file.mode = Mode::kWriting;
  TraceFile("open-write", name);
}

bool ReadLinePiece(std::string_view& piece) {
  RequireReading();
  if (!file.midLine && AtEndOfFile()) {
    Raise(kInputPastEndOfFile, file.name + ": no line left to read");
  }
  for (;;) {
    const char* const bytes = buffer.get();
    const auto* end = static_cast<const char*>(
        std::memchr(bytes + file.searched, '\n', file.filled - file.searched));
    if (end != nullptr) {
      const auto at = static_cast<std::size_t>(end - bytes);
      piece = std::string_view(bytes + file.position, at - file.position);
      file.position = at + 1;
      file.searched = file.position;
      file.lastEnd = LineEnd::kLfAlone;
      if (!piece.empty() && piece.back() == '\r') {
        piece.remove_suffix(1);
        file.lastEnd = LineEnd::kCrLf;
      }
      file.midLine = false;
      return true;
    }
    file.searched = file.filled;
    // No line end in what was read: hand that much of the line out, all but a CR at its end,
    // which is the line's own byte only if no line feed follows it.
    const std::size_t held = file.filled > file.position && bytes[file.filled - 1] == '\r' ? 1 : 0;
    if (file.filled - file.position > held) {
      piece = std::string_view(bytes + file.position, file.filled - held - file.position);
      file.position = file.filled - held;
      file.midLine = true;
      return false;
    }
    if (!FillBuffer()) {
      // The last line of a file need not end in a line end.
      piece = std::string_view(buffer.get() + file.position, file.filled - file.position);
      file.position = file.filled;
      file.lastEnd = LineEnd::kNone;
      file.midLine = false;
      return true;
    }
  }
}

std::string ReadLine() {
  std::string line;
  std::string_view piece;
  bool ended = false;
  while (!ended) {
    ended = ReadLinePiece(piece);
    line += piece;
  }
  return line;
}

bool AtEndOfFile() {
  RequireReading();
  return file.position >= file.filled && !FillBuffer();
}

void WriteLine(const std::string& text) {
  if (file.mode != Mode::kWriting) Raise(kBadFileNameOrNumber, "no file is open for writing");
  file.pending += text;
  file.pending += "\r\n";
}

bool LoadedFileHeld(const std::string& bytes) {
  if (!loaded.existed) return bytes.empty();
  // A reader that stopped before the end (past the 100th set) saw only part of the file.
  return loaded.hashedLength == static_cast<std::uint64_t>(loaded.size) &&
         bytes.size() == loaded.hashedLength && HashOf(bytes.data(), bytes.size()) == loaded.hash;
}

void CloseFile() {
  const std::string name = file.name;
  const bool traced = !file.again;
  switch (file.mode) {
    case Mode::kClosed:
      return;
    case Mode::kReading:
      if (hashing) {
        loaded.hash = loadedHash.Value();
        loaded.hashedLength = loadedHash.Length();
        hashing = false;
      }
      UnlockAfterReading(file.fd);
      if (readAgain >= 0) close(readAgain);
      readAgain = file.fd;
      buffer.reset();  // the pages go back to the heap for what the edit allocates later
      break;
    case Mode::kWriting:
      CloseWriting();
      break;
  }
  Forget();
  if (traced) TraceFile("close", name);
}

void AbandonTextFile() {
  if (file.mode == Mode::kReading) close(file.fd);
  Forget();
  if (readAgain >= 0) close(readAgain);
  readAgain = -1;
}

bool NewFileInPlace() {
  return saved;
}

void LockForEditing(const std::string& name) {
  TakeEditLock(name);
}

std::string LockObstacle() {
  return EditLockObstacle();
}

std::string SaveObstacle(const std::string& name) {
  return ReplaceObstacle(name);
}

std::string LockRepair() {
  return EditLockRepair();
}

LineEnd LastLineEnd() {
  return file.lastEnd;
}

}  // namespace plx
