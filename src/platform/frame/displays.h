// The displays this program has, in one table (display_table.cpp): each display is one
// entry with its name, its help line, whether it can serve here, its module, its own
// options and how it is made. The --display values, the help, the automatic choice, the
// options of a display and MakeDisplay all come from the table, so that a display is
// added by its folder, one entry and its module's line in CMakeLists.txt.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/console/display.h"
#include "platform/console/options.h"

namespace plx {

// An option of one display's own (the window's --scale=N): given on the command line as
// --NAME=VALUE, kept as text in PlatformOptions::displayOptions, read by the display.
struct DisplayOption {
  const char* name;   // "--scale"
  const char* value;  // the value's form for --help and messages: "N"
  const char* help;   // after "DISPLAY: " in --help
  // The display's rule for its values: empty when the value is good, else what the
  // option takes ("takes a whole number from 1 to 16").
  std::string (*refusal)(std::string_view value);
};

struct DisplayEntry {
  const char* name;
  const char* help;    // one line of --help: what it is and when it is chosen
  const char* absent;  // for the message when no display can serve: why this one cannot
  // Whether it can serve here without being asked for; nullptr: only when asked for.
  bool (*canServe)(const DisplayEntry& entry);
  // The module beside the program that holds it (plx_cfg-NAME.so), loaded only when it
  // is chosen or asked whether it can serve; nullptr: built into the program.
  const char* module;
  // The Debian package that brings the module, where it has one of its own: a module not
  // there is that package not installed. nullptr: none.
  const char* package;
  // How a display built into the program is made; a module's display is made by its
  // module. Throws UsageError (one line) when it cannot serve after all.
  std::unique_ptr<Display> (*make)(const PlatformOptions& options);
  std::span<const DisplayOption> options;
};

// The table, in the order the automatic choice tries its entries.
std::span<const DisplayEntry> Displays();

// The entry of that name, nullptr when there is none.
const DisplayEntry* FindDisplay(std::string_view name,
                                std::span<const DisplayEntry> table = Displays());

// The names as --help and the messages show them: "terminal|window|headless".
std::string DisplayNames(std::span<const DisplayEntry> table = Displays());

// The option of that name of any display of the table, nullptr when none has it.
const DisplayOption* FindDisplayOption(std::string_view name,
                                       std::span<const DisplayEntry> table = Displays());

// The display --display names, else the first of the table that can serve here; a
// UsageError when none can.
std::unique_ptr<Display> MakeDisplay(const PlatformOptions& options,
                                     std::span<const DisplayEntry> table = Displays());

// That display, from its module or built in; a UsageError saying why when it cannot be.
std::unique_ptr<Display> MakeDisplay(const DisplayEntry& entry, const PlatformOptions& options);

// For an entry whose module decides: the module is there and says it can serve.
bool ModuleCanServe(const DisplayEntry& entry);

}  // namespace plx
