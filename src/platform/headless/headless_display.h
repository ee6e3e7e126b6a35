// The headless display: input from a script of steps, a virtual clock, and the screen
// written to files at the end. It makes every run repeatable, for tests and for tools.
#pragma once

#include <memory>
#include <string>

#include "platform/console/display.h"
#include "platform/console/options.h"
#include "platform/console/screen_model.h"

namespace plx {

// Reads and checks the whole script first; a script that cannot be read or a malformed
// step (named by its line) is a UsageError.
std::unique_ptr<Display> MakeHeadlessDisplay(const PlatformOptions& options);

// The current screen's 25 rows as UTF-8, 80 characters and a line feed each.
std::string ScreenText(const ScreenModel& screen);

}  // namespace plx
