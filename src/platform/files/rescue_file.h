// Where the edits go when Save cannot put them in place: nothing typed is lost.
#pragma once

#include <string>

namespace plx {

// Writes `bytes` to a new file of a unique name "<name>.rescue-XXXXXX", mode 0600, beside
// `name` if it can, else in $TMPDIR, else in /tmp. Gives the words that end the failure's
// report: where the edits were kept, or that they could not be kept anywhere.
std::string KeepInRescueFile(const std::string& name, const std::string& bytes);

// The part of a rescue file's name after the edited file's own name.
inline constexpr const char* kRescueInfix = ".rescue-";

}  // namespace plx
