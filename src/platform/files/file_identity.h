// Which file the editor loaded, and whether the file a name leads to now is still that one
// with the same bytes: Save never writes over a change it has not seen.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace plx {

// A 64-bit hash of a stream of bytes, taken 32 bytes at a time in four independent lanes
// (the construction of XXH64), so that hashing keeps pace with reading: a change check,
// not a defence against someone who may write the file anyway.
class ContentHash {
 public:
  void Add(const char* bytes, std::size_t count);
  std::uint64_t Value() const;  // of everything added so far
  std::uint64_t Length() const { return length_; }

 private:
  void Stripes(const unsigned char* bytes, std::size_t count);  // count: whole stripes

  std::uint64_t lanes_[4] = {0x60EA27EEADC0B5D6ull, 0xC2B2AE3D27D4EB4Full, 0,
                             0x61C8864E7A143579ull};
  unsigned char pending_[32] = {};
  std::size_t pendingCount_ = 0;
  std::uint64_t length_ = 0;
};

// The hash of `count` bytes.
std::uint64_t HashOf(const char* bytes, std::size_t count);

// The file as the editor loaded it: which file, and a hash of the bytes that were read.
struct LoadedIdentity {
  bool existed = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modifiedSeconds = 0;
  long modifiedNanoseconds = 0;
  std::uint64_t hash = 0;  // of the first `hashedLength` bytes
  std::uint64_t hashedLength = 0;
};

// Fills the file's part of an identity from its stat (the hash is the reader's).
void Identify(const struct stat& info, LoadedIdentity& identity);

// Raises 75 (naming `name`) when the file open at `fd` is not the one loaded: another
// inode, another size or modification time, or other bytes where the descriptor may read
// them. `exists` false: there is no file at the name now.
void RequireUnchanged(const std::string& name, int fd, bool exists, const LoadedIdentity& loaded);

// The hash of `count` bytes of a descriptor from `at`; false when they cannot all be read.
bool HashOfRange(int fd, off_t at, std::uint64_t count, std::uint64_t& value);

// Whether a descriptor's first `length` bytes hash to `hash` (false also when unreadable).
bool HoldsBytes(int fd, std::uint64_t length, std::uint64_t hash);

// The words of the reports that a file is no longer the one loaded.
inline constexpr const char* kChangedBehind = " was changed by another program since it was loaded";
inline constexpr const char* kCreatedBehind = " was created by another program since the start";

}  // namespace plx
