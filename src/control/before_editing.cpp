#include <string>

#include "control/control.h"
#include "screen/console_files.h"
#include "screen/console_screen.h"
#include "store/configuration.h"

namespace plx {

void LockConfiguration() {
  LockForEditing(kConfigurationFile);
}

// Told before the first edit, not after the last: whoever cannot save should know it while
// nothing is typed yet. Each line fits the 80 columns.
void WarnBeforeEditing() {
  const std::string file = kConfigurationFile;
  const std::string repaired = LockRepair();
  if (!repaired.empty()) {
    WriteText(repaired, true);
    Pause(1);
  }
  const std::string saving = SaveObstacle(file);
  if (!saving.empty()) {
    WriteText(file + " cannot be saved here (" + saving + "); edits go to a rescue file.", true);
    Pause(1);
  }
  const std::string locking = LockObstacle();
  if (!locking.empty()) {
    WriteText(file + " cannot be locked (" + locking + "); two editors may both edit it.", true);
    Pause(1);
  }
}

}  // namespace plx
