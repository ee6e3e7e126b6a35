// The one text file of the console services (declared in screen/console_files.h).
// The program's frame uses this to drop a half-written file on its way out.
#pragma once

namespace plx {

// Closes a file open for reading; a file open for writing is dropped: nothing was written
// yet, and the file it was to replace stays as it was.
void AbandonTextFile();

// Whether a Save has put its new file in place in this run: from then on the program has
// saved, however it ends.
bool NewFileInPlace();

}  // namespace plx
