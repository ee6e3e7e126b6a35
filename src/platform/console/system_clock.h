// The machine's own clock and calendar, for the displays that serve a person (terminal,
// window). The headless display keeps a virtual clock instead.
#pragma once

#include <string>

#include "platform/console/for_modules.h"

namespace plx {

PLX_FOR_MODULES double SystemSecondsSinceMidnight();  // local time, 0 <= t < 86400
PLX_FOR_MODULES std::string SystemDate();             // today in local time as "mm-dd-yyyy"

}  // namespace plx
