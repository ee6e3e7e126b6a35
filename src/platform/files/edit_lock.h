// One editor per file, and the files that belong to the edited one.
#pragma once

#include <string>

namespace plx {

// The lock behind the console service LockForEditing (see screen/console_files.h).
void TakeEditLock(const std::string& name);
std::string EditLockObstacle();

// Whether `path` is the file `name` in `directory`, by any of its names, or one of the
// files beside it that the editor makes (rescue and temporary files, "<name>.*").
bool BelongsToEditedFile(const std::string& path, const std::string& directory,
                         const std::string& name);

}  // namespace plx
