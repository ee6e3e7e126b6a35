// How Save can put the new plx.cfg in place, worked out once for the Save itself and for the
// start-up warning, so that the warning comes exactly when the Save would fail.
//  - By rename wherever the new file can be the old one's equal: the user may write the
//    directory and it is not append-only, plx.cfg has one link and is no mount point, and
//    the user may give the new file its owner and group (root, or its owner in its group).
//  - Else in place, with a journal of the old bytes in a private directory of the user's.
//  - A new file where there is none, linked in only if nothing is there meanwhile.
//  - Nothing where the user may not write the file (or create it), where it is
//    append-only or immutable, where the name shows a file that no longer has any name
//    (a mount of a file that was renamed over), or where no journal can be kept.
#pragma once

#include <sys/stat.h>

#include <string>

namespace plx {

enum class SaveWay { kRename, kInPlace, kCreate, kNone };

struct SavePlan {
  SaveWay way = SaveWay::kNone;
  int error = 0;       // kNone: the system's error number, or 0 with `detail`
  std::string detail;  // kNone: the words after the file's name in the report
  std::string reason;  // kNone: a few words for the start-up warning ("permission denied")
};

// `target` is the file (no link), `info` its stat, or null when there is no file.
SavePlan PlanSave(const std::string& target, const struct stat* info);

// Raises the failure a plan of kNone stands for, naming `name`.
[[noreturn]] void RaiseRefusal(const std::string& name, const SavePlan& plan);

}  // namespace plx
