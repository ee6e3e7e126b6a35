// The running program's own file, for the platform's own use (where its modules lie);
// the system asks the console services' ProgramFilePath, which gives the same.
#pragma once

#include <string>

namespace plx {

// The full path of /proc/self/exe with every link resolved, read at the first call and kept;
// raises from errno when the file cannot be told.
std::string ProgramFile();

}  // namespace plx
