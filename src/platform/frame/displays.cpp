// The table of displays and the choice among them.
#include "platform/frame/displays.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/console/failure.h"
#include "platform/frame/display_module.h"
#include "platform/headless/headless_display.h"

namespace plx {

namespace {

constexpr const char* kTerminalModule = "plx_cfg-terminal.so";
constexpr const char* kWindowModule = "plx_cfg-window.so";

// The terminal can serve when both standard streams are one; this much is told without
// its module, which is loaded only to make it.
bool InTerminal() {
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

// The package that brings the window's module, where the build is that of the Debian
// packages; there a module that is not there is a package not installed.
#ifdef PLX_WINDOW_PACKAGE
constexpr const char* kWindowPackage = PLX_WINDOW_PACKAGE;
#else
constexpr const char* kWindowPackage = nullptr;
#endif

const DisplayModule& LoadedOrUsageError(const char* file, const char* display,
                                        const char* package = nullptr) {
  std::string reason;
  const DisplayModule* module = LoadDisplayModule(file, reason);
  // The reason names the module's own path when the file is not there (a library it needs
  // that is missing names that library).
  const std::string notThere = std::string("/") + file + ": " + std::strerror(ENOENT);
  if (module == nullptr && package != nullptr && reason.find(notThere) != std::string::npos) {
    throw UsageError{std::string("plx_cfg: the ") + display + " display is in the package " +
                     package + ", which is not installed (as root: apt-get install " + package +
                     ")"};
  }
  if (module == nullptr) {
    throw UsageError{std::string("plx_cfg: the ") + display + " display cannot be used: " + reason};
  }
  return *module;
}

constexpr DisplayEntry kDisplays[] = {
    {"terminal", "the terminal it was started in, when stdin and stdout are terminals",
     "not started in a terminal", InTerminal, MakeTerminalDisplay},
    {"window", "a desktop window with the exact pixels, when a desktop is there",
     "no window can be opened", WindowDisplayAvailable, MakeWindowDisplay},
    {"headless", "input from --script, the screen into files; never chosen by itself", nullptr,
     nullptr, MakeHeadlessDisplay},
};

}  // namespace

std::span<const DisplayEntry> Displays() {
  return kDisplays;
}

const DisplayEntry* FindDisplay(std::string_view name) {
  for (const DisplayEntry& entry : kDisplays) {
    if (name == entry.name) return &entry;
  }
  return nullptr;
}

std::string DisplayNames() {
  std::string names;
  for (const DisplayEntry& entry : kDisplays) {
    if (!names.empty()) names += '|';
    names += entry.name;
  }
  return names;
}

std::unique_ptr<Display> MakeDisplay(const PlatformOptions& options) {
  if (!options.display.empty()) {
    const DisplayEntry* entry = FindDisplay(options.display);
    if (entry == nullptr) Raise(kDeviceIoError, "no display named " + options.display);
    return entry->make(options);
  }
  std::string reasons;
  for (const DisplayEntry& entry : kDisplays) {
    if (entry.canServe == nullptr) continue;
    if (entry.canServe()) return entry.make(options);
    if (!reasons.empty()) reasons += " and ";
    reasons += entry.absent;
  }
  throw UsageError{"plx_cfg: " + reasons + "; choose a display with --display=" + DisplayNames()};
}

std::unique_ptr<Display> MakeTerminalDisplay(const PlatformOptions& options) {
  return LoadedOrUsageError(kTerminalModule, "terminal").make(options);
}

std::unique_ptr<Display> MakeWindowDisplay(const PlatformOptions& options) {
  return LoadedOrUsageError(kWindowModule, "window", kWindowPackage).make(options);
}

bool WindowDisplayAvailable() {
  std::string reason;
  const DisplayModule* module = LoadDisplayModule(kWindowModule, reason);
  return module != nullptr && module->canServe();
}

}  // namespace plx
