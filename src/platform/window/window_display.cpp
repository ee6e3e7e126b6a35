// Placeholder until the window display lands.
#include "platform/start.h"
namespace plx {
std::unique_ptr<Display> MakeWindowDisplay(const PlatformOptions&) {
  throw UsageError{"plx_cfg: the window display is not built yet"};
}
bool WindowDisplayAvailable() {
  return false;
}
}  // namespace plx
