// What the platform asks of the edit in progress: whether quitting now would lose edits,
// the due text of the set on the form, and how many sets Save writes. Each is worked out
// from the table when asked, with the writer's own line building, so nothing in the loops
// or the editors keeps count of changes.
#include "control/control.h"
#include "screen/console_files.h"
#include "store/configuration.h"
#include "store/due_dates.h"
#include "store/program_values.h"

namespace plx {

bool EditsNotSaved(std::string& wouldWrite) {
  // Before loading there is nothing of the user's in the table.
  if (setCount < 1) return false;
  wouldWrite = SaveBytes();
  return !LoadedFileHeld(wouldWrite);
}

std::string CurrentSetDue() {
  if (currentSet < 1 || currentSet > setCount) return {};
  return DueText(parameterSetTable[currentSet], Today());
}

int SetsSaveWrites() {
  int saved = 0;
  for (int i = 1; i <= setCount; ++i) {
    if (WrittenBySave(parameterSetTable[i])) ++saved;
  }
  return saved;
}

}  // namespace plx
