/*
 * Overwrites an open file while a Journal holds its old bytes, so that a step that fails midway
 * can put them back.
 */
#include "platform/files/in_place.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console/failure.h"
#include "platform/files/journal.h"

namespace plx {

bool WriteWhole(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote =
        pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

void RewriteInPlace(const std::string& name, int fd, const struct stat& info,
                    const std::string& bytes) {
  Journal journal(name, fd, info, bytes);
  // fallocate refuses a length of 0, hence the test for empty. Errors other than lack of space or
  // quota do not stop the rewrite. The file is still untouched here, so nothing needs restoring.
  if (!bytes.empty() &&
      fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
      (errno == ENOSPC || errno == EDQUOT)) {
    RaiseFromErrno(errno, name + " (making room to rewrite it in place)");
  }
  const auto fail = [&](int error) {
    journal.Restore(fd);
    RaiseFromErrno(error, name + " (rewriting it in place)");
  };
  if (!WriteWhole(fd, bytes)) fail(errno);
  // Cut only after writing: truncating to 0 first could leave a size below both old and new, which
  // MixOfOldAndNew rejects.
  if (ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) fail(errno);
  if (fsync(fd) != 0) fail(errno);
}

}  // namespace plx
