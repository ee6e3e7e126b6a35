// Placeholder until the terminal display lands.
#include <cstdio>

#include "platform/start.h"
namespace plx {
std::unique_ptr<Display> MakeTerminalDisplay(const PlatformOptions&) {
  throw UsageError{"plx_cfg: the terminal display is not built yet"};
}
}  // namespace plx
