#include "platform/files/journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>

#include "platform/console/failure.h"
#include "platform/files/file_identity.h"
#include "platform/files/private_places.h"

namespace plx {

namespace {

// "plx_cfg journal", then device, inode, old size, old hash, new size, new hash: 16 hex
// digits each, a blank or a line end after each. The old bytes follow, then the new ones:
// a start puts the old bytes back only into a file that is a mixture of the two, as a
// rewrite cut short leaves it, never over what someone saved since.
constexpr const char* kMagic = "plx_cfg journal\n";
constexpr std::size_t kMagicSize = 16;
constexpr std::size_t kFields = 6;
constexpr std::size_t kHeaderSize = kMagicSize + kFields * 17;

struct Header {
  std::uint64_t field[kFields] = {};  // device, inode, old size, old hash, new size, new hash
};

std::string JournalName(const struct stat& info) {
  char name[64];
  std::snprintf(name, sizeof name, "%" PRIx64 "-%" PRIu64 ".journal",
                static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino));
  return name;
}

std::string HeaderText(const Header& header) {
  std::string text = kMagic;
  for (std::size_t i = 0; i < kFields; ++i) {
    char field[24];
    std::snprintf(field, sizeof field, "%016" PRIx64 "%c", header.field[i],
                  i + 1 < kFields ? ' ' : '\n');
    text += field;
  }
  return text;
}

bool ReadHeader(int fd, Header& header) {
  char text[kHeaderSize + 1] = {};
  if (pread(fd, text, kHeaderSize, 0) != static_cast<ssize_t>(kHeaderSize)) return false;
  if (std::string(text, kMagicSize) != kMagic) return false;
  for (std::size_t i = 0; i < kFields; ++i) {
    if (std::sscanf(text + kMagicSize + 17 * i, "%16" SCNx64, &header.field[i]) != 1) return false;
  }
  return HeaderText(header) == std::string(text, kHeaderSize);
}

bool WriteAll(int fd, const char* bytes, std::size_t count, off_t at) {
  while (count > 0) {
    const ssize_t wrote = pwrite(fd, bytes, count, at);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    bytes += wrote;
    count -= static_cast<std::size_t>(wrote);
    at += wrote;
  }
  return true;
}

// Copies `count` bytes from `from` at `fromAt` to `to` at `toAt`; the hash of what was copied
// in `hash` when asked for.
bool Copy(int from, off_t fromAt, int to, off_t toAt, std::uint64_t count, ContentHash* hash) {
  char chunk[64 * 1024];
  for (std::uint64_t done = 0; done < count;) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, count - done));
    const ssize_t got = pread(from, chunk, want, fromAt + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got == 0) errno = EIO;  // shorter than it was a moment ago
      return false;
    }
    if (hash != nullptr) hash->Add(chunk, static_cast<std::size_t>(got));
    if (!WriteAll(to, chunk, static_cast<std::size_t>(got), toAt + static_cast<off_t>(done))) {
      return false;
    }
    done += static_cast<std::uint64_t>(got);
  }
  return true;
}

// Whether the file open at `fd` holds exactly `size` bytes that hash to `hash`.
bool Holds(int fd, std::uint64_t size, std::uint64_t hash) {
  struct stat info {};
  return fstat(fd, &info) == 0 && static_cast<std::uint64_t>(info.st_size) == size &&
         HoldsBytes(fd, size, hash);
}

// The old bytes back into the file, flushed.
bool PutBack(int journal, int fd, std::uint64_t size) {
  return Copy(journal, static_cast<off_t>(kHeaderSize), fd, 0, size, nullptr) &&
         ftruncate(fd, static_cast<off_t>(size)) == 0 && fsync(fd) == 0;
}

// Writes the journal into `directory`: old bytes from `from`, the new ones, then the header
// with the old bytes' hash. Its path, or empty with errno set.
std::string WriteInto(const std::string& directory, const std::string& name, Header& header,
                      int from, const std::string& newBytes, int& journal) {
  const int place = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (place < 0) return {};
  const std::string part = name + ".part";
  bool unnamed = true;
  journal = openat(place, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (journal < 0) {
    unnamed = false;
    journal =
        openat(place, part.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  }
  bool done = journal >= 0;
  // Held from here until it goes, so that a start passes by the journal of a running Save.
  if (done) flock(journal, LOCK_EX);
  ContentHash old;
  const std::uint64_t oldSize = header.field[2];
  done = done && Copy(from, 0, journal, static_cast<off_t>(kHeaderSize), oldSize, &old) &&
         WriteAll(journal, newBytes.data(), newBytes.size(),
                  static_cast<off_t>(kHeaderSize + oldSize));
  header.field[3] = old.Value();
  const std::string text = HeaderText(header);
  done = done && WriteAll(journal, text.data(), text.size(), 0) && fsync(journal) == 0;
  if (done && unnamed) {
    unlinkat(place, name.c_str(), 0);  // a journal no start could use: this file is as loaded
    done = linkat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(journal)).c_str(), place,
                  name.c_str(), AT_SYMLINK_FOLLOW) == 0;
  } else if (done) {
    done = renameat(place, part.c_str(), place, name.c_str()) == 0;
  }
  done = done && fsync(place) == 0;
  const int error = errno;
  if (!done && !unnamed) unlinkat(place, part.c_str(), 0);
  if (!done && journal >= 0) {
    close(journal);
    journal = -1;
  }
  close(place);
  errno = error;
  return done ? directory + "/" + name : std::string();
}

// Whether every byte of the file open at `fd` is the old or the new byte at its place, and
// its size lies between theirs: what a rewrite cut short leaves.
bool MixOfOldAndNew(int fd, int journal, const Header& header) {
  const std::uint64_t oldSize = header.field[2], newSize = header.field[4];
  struct stat info {};
  if (fstat(fd, &info) != 0) return false;
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size < std::min(oldSize, newSize) || size > std::max(oldSize, newSize)) return false;
  constexpr std::size_t kChunk = 16 * 1024;
  char now[kChunk], old[kChunk], fresh[kChunk];
  for (std::uint64_t at = 0; at < size; at += kChunk) {
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, size - at));
    const auto oldCount =
        static_cast<std::size_t>(at < oldSize ? std::min<std::uint64_t>(count, oldSize - at) : 0);
    const auto newCount =
        static_cast<std::size_t>(at < newSize ? std::min<std::uint64_t>(count, newSize - at) : 0);
    if (pread(fd, now, count, static_cast<off_t>(at)) != static_cast<ssize_t>(count) ||
        pread(journal, old, oldCount, static_cast<off_t>(kHeaderSize + at)) !=
            static_cast<ssize_t>(oldCount) ||
        pread(journal, fresh, newCount, static_cast<off_t>(kHeaderSize + oldSize + at)) !=
            static_cast<ssize_t>(newCount)) {
      return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (!((i < oldCount && now[i] == old[i]) || (i < newCount && now[i] == fresh[i]))) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

Journal::Journal(const std::string& name, int fd, const struct stat& info,
                 const std::string& newBytes) {
  oldSize_ = static_cast<std::uint64_t>(info.st_size);
  Header header;
  header.field[0] = static_cast<std::uint64_t>(info.st_dev);
  header.field[1] = static_cast<std::uint64_t>(info.st_ino);
  header.field[2] = oldSize_;
  header.field[4] = newBytes.size();
  header.field[5] = HashOf(newBytes.data(), newBytes.size());
  int error = ENOENT;
  for (int which = 0; which < kPrivateDirectories; ++which) {
    const std::string directory = PrivateDirectory(which);
    if (directory.empty()) continue;
    path_ = WriteInto(directory, JournalName(info), header, fd, newBytes, fd_);
    if (!path_.empty()) {
      oldHash_ = header.field[3];
      return;
    }
    error = errno;
  }
  RaiseFromErrno(error, name + " (keeping its old contents in a journal before rewriting it)");
}

Journal::~Journal() {
  if (!keep_) unlink(path_.c_str());
  close(fd_);
}

bool Journal::Restore(int fd) {
  keep_ = !PutBack(fd_, fd, oldSize_) || !Holds(fd, oldSize_, oldHash_);
  return !keep_;
}

std::string RepairFromJournal(const std::string& name, int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return {};
  std::string note;
  for (const std::string& path : JournalsOf(info)) {
    const int journal = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (journal < 0) continue;
    Header header;
    struct stat own {};
    std::uint64_t hash = 0;
    // A running Save holds its journal; one that is not whole was never put in place.
    const bool usable = flock(journal, LOCK_EX | LOCK_NB) == 0;
    const bool whole =
        usable && fstat(journal, &own) == 0 && ReadHeader(journal, header) &&
        header.field[0] == static_cast<std::uint64_t>(info.st_dev) &&
        header.field[1] == static_cast<std::uint64_t>(info.st_ino) &&
        static_cast<std::uint64_t>(own.st_size) ==
            kHeaderSize + header.field[2] + header.field[4] &&
        HashOfRange(journal, static_cast<off_t>(kHeaderSize), header.field[2], hash) &&
        hash == header.field[3];
    bool spent = usable && !whole;
    if (whole) {
      const std::uint64_t oldSize = header.field[2], oldHash = header.field[3];
      // Finished, undone, or changed by someone since: nothing to put back.
      spent = Holds(fd, header.field[4], header.field[5]) || Holds(fd, oldSize, oldHash) ||
              !MixOfOldAndNew(fd, journal, header);
      if (!spent && PutBack(journal, fd, oldSize) && Holds(fd, oldSize, oldHash)) {
        spent = true;
        note = name + " was found half rewritten by a Save cut short; its old contents are back.";
      }
    }
    if (spent) unlink(path.c_str());
    close(journal);
  }
  return note;
}

std::vector<std::string> JournalsOf(const struct stat& info) {
  std::vector<std::string> found;
  for (const std::string& directory : PrivateDirectories()) {
    const std::string path = directory + "/" + JournalName(info);
    if (access(path.c_str(), F_OK) == 0) found.push_back(path);
  }
  return found;
}

}  // namespace plx
