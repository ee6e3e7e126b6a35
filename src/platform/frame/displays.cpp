// The choice among the displays of the table, and their making.
#include "platform/frame/displays.h"

#include <cerrno>
#include <cstring>

#include "platform/console/failure.h"
#include "platform/frame/display_module.h"

namespace plx {

namespace {

// Gives the loaded module or throws UsageError, so the caller needs no null check.
const DisplayModule& LoadedOrUsageError(const DisplayEntry& entry) {
  std::string reason;
  const DisplayModule* module = LoadDisplayModule(entry.module, reason);
  // The reason names the module's own path when the file is not there (a library it needs
  // that is missing names that library): where the module has a package of its own, that
  // package is not installed.
  const std::string notThere = std::string("/") + entry.module + ": " + std::strerror(ENOENT);
  // Tested before the general failure below, since it can name the cure. For plx_cfg-window.so the
  // text sought is "/plx_cfg-window.so: " and the system's words for ENOENT; the slash ties it to
  // the end of a path.
  if (module == nullptr && entry.package != nullptr && reason.find(notThere) != std::string::npos) {
    throw UsageError{std::string("plx_cfg: the ") + entry.name + " display is in the package " +
                     entry.package + ", which is not installed (as root: apt-get install " +
                     entry.package + ")"};
  }
  if (module == nullptr) {
    throw UsageError{std::string("plx_cfg: the ") + entry.name +
                     " display cannot be used: " + reason};
  }
  return *module;
}

}  // namespace

const DisplayEntry* FindDisplay(std::string_view name, std::span<const DisplayEntry> table) {
  for (const DisplayEntry& entry : table) {
    if (name == entry.name) return &entry;
  }
  return nullptr;
}

std::string DisplayNames(std::span<const DisplayEntry> table) {
  std::string names;
  for (const DisplayEntry& entry : table) {
    if (!names.empty()) names += '|';
    names += entry.name;
  }
  return names;
}

// Searches the options of every display in the table, so an option is found whichever display is
// chosen; if two displays shared a name, the earlier entry's would be returned.
const DisplayOption* FindDisplayOption(std::string_view name, std::span<const DisplayEntry> table) {
  for (const DisplayEntry& entry : table) {
    for (const DisplayOption& option : entry.options) {
      if (name == option.name) return &option;
    }
  }
  return nullptr;
}

// An entry needs either a module or a make of its own: the module goes first, and without one
// entry.make is called unchecked.
std::unique_ptr<Display> MakeDisplay(const DisplayEntry& entry, const PlatformOptions& options) {
  if (entry.module != nullptr) return LoadedOrUsageError(entry).make(options);
  return entry.make(options);
}

std::unique_ptr<Display> MakeDisplay(const PlatformOptions& options,
                                     std::span<const DisplayEntry> table) {
  // A display asked for by name is made without asking canServe, so its own failure is reported
  // and no other display is tried instead.
  if (!options.display.empty()) {
    const DisplayEntry* entry = FindDisplay(options.display, table);
    if (entry == nullptr) Raise(kDeviceIoError, "no display named " + options.display);
    return MakeDisplay(*entry, options);
  }
  // Table order is the order of preference. When the terminal and the window both decline, the
  // reasons join as "not started in a terminal and no window can be opened".
  std::string reasons;
  for (const DisplayEntry& entry : table) {
    // Without canServe an entry is never picked here and adds no reason; it can only be named, as
    // headless must be.
    if (entry.canServe == nullptr) continue;
    if (entry.canServe(entry)) return MakeDisplay(entry, options);
    if (!reasons.empty()) reasons += " and ";
    reasons += entry.absent;
  }
  throw UsageError{"plx_cfg: " + reasons +
                   "; choose a display with --display=" + DisplayNames(table)};
}

// A module that fails to load counts as unable to serve and its reason is dropped.
// LoadDisplayModule remembers each file name's result, so a MakeDisplay that follows gets the same
// module without loading it again.
bool ModuleCanServe(const DisplayEntry& entry) {
  std::string reason;
  const DisplayModule* module = LoadDisplayModule(entry.module, reason);
  return module != nullptr && module->canServe();
}

}  // namespace plx
