#include "control/control.h"
#include "platform/console/failure.h"
#include "screen/console_system.h"
#include "store/configuration.h"

namespace plx {

std::string ProgramDirectory() {
  // A scheduler whose plx.cfg lives elsewhere names that directory on the command line.
  const std::string chosen = ChosenDirectory();
  if (!chosen.empty()) return chosen;
  const std::string program = ProgramFilePath();
  const std::size_t separator = program.rfind('/');
  if (separator == std::string::npos) return {};
  // A program in the root directory: the root itself, the one path that keeps its separator.
  if (separator == 0) return "/";
  return program.substr(0, separator);
}

std::string ConfigurationPath() {
  try {
    const std::string directory = ProgramDirectory();
    return directory + (directory == "/" ? "" : "/") + kConfigurationFile;
  } catch (const Raised&) {
    return kConfigurationFile;
  }
}

}  // namespace plx
