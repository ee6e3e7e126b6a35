#include "platform/files/file_attributes.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace plx {

namespace {

// The extended attributes of `from` on `to`; false when one cannot be carried over.
bool CopyExtendedAttributes(int from, int to) {
  const ssize_t length = flistxattr(from, nullptr, 0);
  if (length < 0) return errno == ENOTSUP;
  std::vector<char> names(static_cast<std::size_t>(length));
  const ssize_t got = flistxattr(from, names.data(), names.size());
  if (got < 0) return false;
  for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
    const char* attribute = names.data() + at;
    at += std::strlen(attribute) + 1;
    const ssize_t size = fgetxattr(from, attribute, nullptr, 0);
    if (size < 0) return false;
    std::vector<char> value(static_cast<std::size_t>(size));
    const ssize_t valueSize = fgetxattr(from, attribute, value.data(), value.size());
    if (valueSize < 0) return false;
    if (fsetxattr(to, attribute, value.data(), static_cast<std::size_t>(valueSize), 0) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

long InodeFlags(int fd) {
  int flags = 0;
  if (ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) return 0;
  return flags;
}

bool GiveAttributes(int from, const struct stat& info, int to) {
  struct stat made {};
  if (fstat(to, &made) != 0) return false;
  // Compared with what the new file has, not with the process's ids: a setgid directory
  // gives it the directory's group.
  if ((made.st_uid != info.st_uid || made.st_gid != info.st_gid) &&
      fchown(to, info.st_uid, info.st_gid) != 0) {
    return false;
  }
  if (!CopyExtendedAttributes(from, to)) return false;
  // Flags a new file already has from its directory (FS_PROJINHERIT_FL and the like) stay
  // where the old file has them too; the old file's own are set, and none can be dropped.
  const long wanted = InodeFlags(from);
  if (wanted != InodeFlags(to)) {
    int flags = static_cast<int>(wanted);
    if (ioctl(to, FS_IOC_SETFLAGS, &flags) != 0 || InodeFlags(to) != wanted) return false;
  }
  // Last: a change of owner clears the setuid and setgid bits.
  return fchmod(to, info.st_mode & 07777) == 0;
}

}  // namespace plx
