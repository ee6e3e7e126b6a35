// Putting new contents in place of the edited file without harming it or anyone sharing it:
// links only where nobody else could have planted them, the file locked against every other
// Save while it is checked and written, a check that it is still the one that was loaded,
// and a replacement that keeps owner, group, mode, links and attributes (by rename where
// that keeps them all, else in place with a journal) or refuses before touching the file.
#pragma once

#include <string>

#include "platform/files/file_identity.h"
#include "platform/files/file_names.h"

namespace plx {

// Replaces `name` with `bytes`. `loaded` (may be null: nothing known) is what was read at
// start; a file that is no longer that one is not overwritten (raises 75). On any failure
// the file stays byte for byte as it was and the code is raised; no new file is left.
void ReplaceFile(const std::string& name, const std::string& bytes, const LoadedIdentity* loaded);

// Why a Save of `name` could not put a new file there (a few words, e.g. "permission
// denied"), or empty when it could.
std::string ReplaceObstacle(const std::string& name);

}  // namespace plx
