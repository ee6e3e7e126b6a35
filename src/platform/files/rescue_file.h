// Where the edits go when Save cannot put them in place: nothing typed is lost.
#pragma once

#include <string>
#include <vector>

namespace plx {

// Writes `bytes` (what a Save of `name` would have written) to a new file of a unique name
// "<name>.rescue-XXXXXX", mode 0600, created exclusively and flushed, where nobody but the
// user (or root) may replace it before she has used it: beside the file if its directory
// keeps to that, else the user's state directory, else a private directory of hers under
// a sticky temporary directory (see private_places.h). Gives the words that end the
// failure's report: where the edits were kept. Callable outside Save too (a program ending
// on a signal with edits not saved). Raises kEditsNotKept, with the meaning of the last
// place's failure ("disk full") as the detail, when no place takes them.
std::string KeepInRescueFile(const std::string& name, const std::string& bytes);

// The places where rescue files of `name` are now.
std::vector<std::string> RescuePlaces(const std::string& name);

// The part of a rescue file's name after the edited file's own name.
inline constexpr const char* kRescueInfix = ".rescue-";

}  // namespace plx
