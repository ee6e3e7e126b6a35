// The one text file of the console services (declared in screen/console_services.h).
// The program's frame uses this to drop a half-written file on its way out.
#pragma once

namespace plx {

// Closes a file open for reading; a file open for writing is dropped: its temporary file
// is removed and the file it was to replace stays as it was.
void AbandonTextFile();

// The name of the temporary file that a write of `target` goes to before it replaces it.
// Fixed, beside the target, so a stale one from a killed run is simply written over.
inline constexpr const char* kTemporarySuffix = ".tmp";

}  // namespace plx
