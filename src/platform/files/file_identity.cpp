/*
 * Hashes byte streams and uses the result, together with stat fields, to tell whether an open file
 * is still the one loaded. Bytes enter through Add, which runs whole 32-byte stripes through four
 * lanes and holds the remainder for Value to mix in. HashOfRange streams a descriptor through the
 * same hash, and HoldsBytes compares the outcome with an expected one. RequireUnchanged does the
 * cheap stat comparisons first and reads the content only when they all agree.
 */
#include "platform/files/file_identity.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/console/failure.h"

namespace plx {

namespace {

constexpr std::uint64_t kPrime1 = 11400714785074694791ull;
constexpr std::uint64_t kPrime2 = 14029467366897019727ull;
constexpr std::uint64_t kPrime3 = 1609587929392839161ull;
constexpr std::uint64_t kPrime4 = 9650029242287828579ull;
constexpr std::uint64_t kPrime5 = 2870177450012600261ull;

// `bits` must lie between 1 and 63, since a shift by 64 is undefined; the callers here pass 1 to
// 31.
std::uint64_t RotateLeft(std::uint64_t value, int bits) {
  return (value << bits) | (value >> (64 - bits));
}

// Copied with memcpy because Add passes pointers into the caller's buffer, which need not be
// aligned for a 64-bit read.
std::uint64_t Word(const unsigned char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;  // the machine's order: a hash is compared only on the machine that made it
}

std::uint64_t Round(std::uint64_t lane, std::uint64_t word) {
  return RotateLeft(lane + word * kPrime2, 31) * kPrime1;
}

}  // namespace

void ContentHash::Stripes(const unsigned char* bytes, std::size_t count) {
  // The lanes in locals: stores through `lanes_` could alias the bytes read, and would keep
  // the four rounds of a stripe from running side by side.
  std::uint64_t a = lanes_[0], b = lanes_[1], c = lanes_[2], d = lanes_[3];
  // The loop ends on equality, so a `count` that is no multiple of 32 would step past `end`; 0
  // leaves the lanes as they are.
  for (const unsigned char* const end = bytes + count; bytes != end; bytes += sizeof pending_) {
    a = Round(a, Word(bytes));
    b = Round(b, Word(bytes + 8));
    c = Round(c, Word(bytes + 16));
    d = Round(d, Word(bytes + 24));
  }
  lanes_[0] = a;
  lanes_[1] = b;
  lanes_[2] = c;
  lanes_[3] = d;
}

void ContentHash::Add(const char* bytes, std::size_t count) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes);
  length_ += count;
  // Bytes left from an earlier call go first, so the hash does not depend on how the stream was
  // split. With 20 pending, an Add of 50 takes 12 to fill the stripe; of the other 38, 32 are
  // hashed at once and 6 wait.
  if (pendingCount_ > 0) {
    const std::size_t take = std::min(count, sizeof pending_ - pendingCount_);
    std::memcpy(pending_ + pendingCount_, in, take);
    pendingCount_ += take;
    in += take;
    count -= take;
    if (pendingCount_ < sizeof pending_) return;
    Stripes(pending_, sizeof pending_);
    pendingCount_ = 0;
  }
  const std::size_t whole = count - count % sizeof pending_;
  Stripes(in, whole);
  std::memcpy(pending_, in + whole, count - whole);
  pendingCount_ = count - whole;
}

std::uint64_t ContentHash::Value() const {
  std::uint64_t hash;
  // Judged by the whole length, not by what is pending: below 32 bytes no stripe has reached the
  // lanes, so they carry nothing of the input.
  if (length_ >= sizeof pending_) {
    hash = RotateLeft(lanes_[0], 1) + RotateLeft(lanes_[1], 7) + RotateLeft(lanes_[2], 12) +
           RotateLeft(lanes_[3], 18);
    for (const std::uint64_t lane : lanes_) hash = (hash ^ Round(0, lane)) * kPrime1 + kPrime4;
  } else {
    hash = kPrime5;
  }
  hash += length_;
  std::size_t at = 0;
  // At most 31 bytes are left, taken as words, then one half word, then single bytes: 31 is 3 * 8
  // + 4 + 3. No member changes, so Add may go on afterwards.
  for (; at + 8 <= pendingCount_; at += 8) {
    hash = RotateLeft(hash ^ Round(0, Word(pending_ + at)), 27) * kPrime1 + kPrime4;
  }
  if (at + 4 <= pendingCount_) {
    std::uint32_t half;
    std::memcpy(&half, pending_ + at, sizeof half);
    hash = RotateLeft(hash ^ (half * kPrime1), 23) * kPrime2 + kPrime3;
    at += 4;
  }
  for (; at < pendingCount_; ++at) hash = RotateLeft(hash ^ (pending_[at] * kPrime5), 11) * kPrime1;
  hash ^= hash >> 33;
  hash *= kPrime2;
  hash ^= hash >> 29;
  hash *= kPrime3;
  hash ^= hash >> 32;
  return hash;
}

std::uint64_t HashOf(const char* bytes, std::size_t count) {
  ContentHash hash;
  hash.Add(bytes, count);
  return hash.Value();
}

void Identify(const struct stat& info, LoadedIdentity& identity) {
  identity.existed = true;
  identity.device = info.st_dev;
  identity.inode = info.st_ino;
  identity.size = info.st_size;
  identity.modifiedSeconds = info.st_mtim.tv_sec;
  identity.modifiedNanoseconds = info.st_mtim.tv_nsec;
}

bool HashOfRange(int fd, off_t at, std::uint64_t count, std::uint64_t& value) {
  ContentHash content;
  char chunk[64 * 1024];
  // The hash's own length counts the progress, so a short read simply resumes where it stopped.
  // pread leaves the descriptor's offset alone. An end of file before `count` returns false with
  // `value` untouched.
  while (content.Length() < count) {
    const auto want =
        static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, count - content.Length()));
    const ssize_t got = pread(fd, chunk, want, at + static_cast<off_t>(content.Length()));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    content.Add(chunk, static_cast<std::size_t>(got));
  }
  value = content.Value();
  return true;
}

// A length of 0 reads nothing, and `hash` must then be that of an empty stream.
bool HoldsBytes(int fd, std::uint64_t length, std::uint64_t hash) {
  std::uint64_t value = 0;
  return HashOfRange(fd, 0, length, value) && value == hash;
}

void RequireUnchanged(const std::string& name, int fd, bool exists, const LoadedIdentity& loaded) {
  if (loaded.existed != exists) {
    Raise(kPathFileAccessError,
          name + (exists ? kCreatedBehind : " was removed by another program since it was loaded"));
  }
  if (!exists) return;
  struct stat info {};
  if (fstat(fd, &info) != 0) RaiseFromErrno(errno, name);
  if (info.st_dev != loaded.device || info.st_ino != loaded.inode || info.st_size != loaded.size ||
      info.st_mtim.tv_sec != loaded.modifiedSeconds ||
      info.st_mtim.tv_nsec != loaded.modifiedNanoseconds) {
    Raise(kPathFileAccessError, name + kChangedBehind);
  }
  // Same size and time can still hide a rewrite within the clock's resolution. A file the
  // user may write but not read: the checks above must do.
  char probe;
  // A write-only descriptor fails pread with EBADF, which this one-byte probe tells apart from
  // other read errors; those go on to HoldsBytes and are reported as a change.
  if (loaded.hashedLength > 0 && pread(fd, &probe, 1, 0) < 0 && errno == EBADF) return;
  if (!HoldsBytes(fd, loaded.hashedLength, loaded.hash)) {
    Raise(kPathFileAccessError, name + kChangedBehind);
  }
}

}  // namespace plx
