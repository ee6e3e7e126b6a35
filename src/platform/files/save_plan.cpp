/*
 * Turns what the system tells about a file and its directory into one SavePlan. PlanSave tests the
 * refusals it can see early, then tries the rename, and falls back to rewriting in place; the
 * first test that matches decides, so their order matters. A plan left at kNone carries the words
 * that RaiseRefusal later puts after the file's name.
 */
#include "platform/files/save_plan.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console/failure.h"
#include "platform/files/file_names.h"
#include "platform/files/private_places.h"

namespace plx {

namespace {

struct Attributes {
  bool known = false;
  std::uint64_t attributes = 0;
  std::uint64_t mount = 0;
};

// When statx fails, the fields stay zero, which the tests in PlanSave take as no attribute set and
// mount unknown.
Attributes AttributesOf(int directory, const char* path, int flags) {
  struct statx info {};
  Attributes found;
  if (statx(directory, path, flags, STATX_BASIC_STATS | STATX_MNT_ID, &info) == 0) {
    found.known = true;
    // The mask drops bits the filesystem does not support, so a set bit is one it really reports.
    found.attributes = info.stx_attributes & info.stx_attributes_mask;
    if ((info.stx_mask & STATX_MNT_ID) != 0) found.mount = info.stx_mnt_id;
  }
  return found;
}

SavePlan Refused(int error, const std::string& detail) {
  SavePlan plan;
  plan.error = error;
  plan.detail = detail;
  plan.reason = MeaningOfErrno(error);
  return plan;
}

SavePlan Way(SaveWay way) {
  SavePlan plan;
  plan.way = way;
  return plan;
}

}  // namespace

SavePlan PlanSave(const std::string& target, const struct stat* info) {
  const std::string directory = DirectoryOf(target);
  const Attributes place = AttributesOf(AT_FDCWD, directory.c_str(), 0);
  const bool directoryWritable =
      faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
  // Kept at once, as later calls may overwrite errno; it means something only when the directory
  // is not writable.
  const int directoryError = errno;
  if (info == nullptr) {
    if (!directoryWritable) {
      return Refused(directoryError, " (creating it in " + AbsolutePath(directory) + ")");
    }
    return Way(SaveWay::kCreate);
  }
  // Nobody replaces a file she may not write, nor becomes the owner of one.
  if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    return Refused(errno, ": may not be written");
  }
  const Attributes file = AttributesOf(AT_FDCWD, target.c_str(), AT_SYMLINK_NOFOLLOW);
  if ((file.attributes & (STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE)) != 0) {
    return Refused(EPERM, ": it is append-only or immutable (chattr)");
  }
  if (info->st_nlink == 0) {
    SavePlan plan;
    plan.detail =
        " was replaced by another program: this name shows a copy that is no longer any "
        "file's (a mount of a file that was renamed over)";
    plan.reason = "it was replaced";
    return plan;
  }
  // Either sign is enough: the mount root attribute, or differing mount numbers, such as 41 for
  // the file and 29 for its directory. A zero number is unknown and proves nothing.
  const bool mountPoint = (file.attributes & STATX_ATTR_MOUNT_ROOT) != 0 ||
                          (file.mount != 0 && place.mount != 0 && file.mount != place.mount);
  const bool ownerKept = geteuid() == 0 || (geteuid() == info->st_uid && InGroup(info->st_gid));
  const bool directoryTakesRename =
      directoryWritable && (place.attributes & STATX_ATTR_APPEND) == 0;
  // With two links a rename would give this name a new inode and leave the other name on the old
  // bytes, so such a file goes in place.
  if (directoryTakesRename && !mountPoint && info->st_nlink == 1 && ownerKept) {
    return Way(SaveWay::kRename);
  }
  // One private directory is enough; only when both come back empty is there no way left.
  if (PrivateDirectory(0).empty() && PrivateDirectory(1).empty()) {
    SavePlan plan;
    plan.detail =
        ": it must be rewritten in place, and no private directory of the user's "
        "takes the journal of its old bytes";
    plan.reason = "no journal place";
    return plan;
  }
  return Way(SaveWay::kInPlace);
}

void RaiseRefusal(const std::string& name, const SavePlan& plan) {
  if (plan.error != 0) RaiseFromErrno(plan.error, name + plan.detail);
  Raise(kPathFileAccessError, name + plan.detail);
}

}  // namespace plx
