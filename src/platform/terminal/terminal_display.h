// The terminal display, for the table of displays.
#pragma once

#include <memory>

#include "platform/display.h"
#include "platform/options.h"

namespace plx {

std::unique_ptr<Display> MakeTerminalDisplay(const PlatformOptions& options);

}  // namespace plx
