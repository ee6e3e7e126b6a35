// The displays this program has, in one table: each display is one entry (its name, where
// it can serve, how it is made). The --display values, their help, the automatic choice
// and MakeDisplay all come from the table, so a display is added by its folder and one
// entry in displays.cpp.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/console/display.h"
#include "platform/console/options.h"

namespace plx {

struct DisplayEntry {
  const char* name;
  const char* help;    // one line of --help: what it is and when it is chosen
  const char* absent;  // for the message when no display can serve: why this one cannot
  // Whether it can serve here without being asked for; nullptr: only when asked for.
  bool (*canServe)();
  // Throws UsageError (one line) when it cannot serve after all.
  std::unique_ptr<Display> (*make)(const PlatformOptions& options);
};

// In the order the automatic choice tries them.
std::span<const DisplayEntry> Displays();

// The entry of that name, nullptr when there is none.
const DisplayEntry* FindDisplay(std::string_view name);

// The names as --help and the messages show them: "terminal|window|headless".
std::string DisplayNames();

// The display --display names, else the first that can serve here; a UsageError when
// none can.
std::unique_ptr<Display> MakeDisplay(const PlatformOptions& options);

// The displays for people, each from its module beside the program (plx_cfg-terminal.so,
// plx_cfg-window.so), so that neither ncursesw nor SDL2 is loaded where it is not used.
// Making one without its module is a UsageError saying so.
std::unique_ptr<Display> MakeTerminalDisplay(const PlatformOptions& options);
// The window is available only with its module there.
std::unique_ptr<Display> MakeWindowDisplay(const PlatformOptions& options);
// Whether the module is there and a graphical desktop is there to open a window on.
bool WindowDisplayAvailable();

}  // namespace plx
