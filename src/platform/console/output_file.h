// The files a run writes for its user besides plx.cfg: the trace (--trace), the screen and
// the picture at the end (--screen, --png) and the headless script's snapshots. None of
// them may ever be plx.cfg or a file kept with it (its lock, journal, rescue files), by any
// name: each is opened once, never through a symbolic link at its last name, and judged on
// the open descriptor, never by its name again.
#pragma once

#include <string>

#include "platform/console/descriptor.h"

namespace plx {

// Why an output file is not written.
struct OutputRefused {
  std::string path;
  std::string reason;       // "it is a symbolic link", the system's reason, or the check's words
  bool editedFile = false;  // the check found it to be the edited file or one of its own
};

// The frame's check, in two parts that answer with the words of the refusal when the file
// is the edited file or one kept with it, else with nothing: `name` is handed a path that
// reaches the name through its opened directory (/proc/self/fd/D/NAME) before anything is
// made there, `file` the descriptor of a file found there. Without them, nothing is refused
// for that reason.
struct OutputCheck {
  std::string (*name)(const std::string& entry);
  std::string (*file)(int fd);
};
void CheckOutputsWith(const OutputCheck& check);

// The check on the name alone, in its directory; makes nothing. Throws OutputRefused.
void CheckOutputName(const std::string& path);

// The file opened for writing and empty. A new one is made exclusively (mode 0666 less the
// umask); one that is there is taken only when it is a regular file with no other name, a
// FIFO or a character device, belongs to the user or root, and passes the check; its bytes
// go only then. Opening a FIFO waits for its reader, as a pipe's writer does. Throws
// OutputRefused.
Descriptor OpenOutputFile(const std::string& path);

// The whole of `bytes` as the file's contents: opened as above, written, closed. Throws
// OutputRefused, with the system's reason when a write or the close fails.
void WriteOutputFile(const std::string& path, const std::string& bytes);

// Appends `bytes` to an output file opened above; throws OutputRefused when it fails.
void WriteToOutput(int fd, const std::string& path, const std::string& bytes);

// The one line that reports a refusal of `what` ("--trace", "script:3: snapshot"):
//   plx_cfg: WHAT must not name /srv/plx.cfg or a file of its own beside it: PATH
//   plx_cfg: WHAT cannot write PATH: it is a symbolic link
std::string RefusalLine(const std::string& what, const OutputRefused& refused);

}  // namespace plx
