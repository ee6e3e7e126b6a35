// The table of displays: one entry each. A new display is its folder (for a display for
// people, a module whose entry is plx_display_module), one entry here and, for a module,
// its line in CMakeLists.txt (plx_display_module); nothing else changes (see
// src/platform/README.md).
#include <string>
#include <string_view>

#include "platform/console/options.h"
#include "platform/frame/displays.h"
#include "platform/headless/headless_display.h"

namespace plx {

namespace {

// The window's own options: the picture's scale and the old screen's shape.
std::string ScaleRefusal(std::string_view value) {
  const bool good = AllDigits(value) && value.size() <= 2 && std::stoi(std::string(value)) >= 1 &&
                    std::stoi(std::string(value)) <= 16;
  return good ? std::string() : "takes a whole number from 1 to 16";
}

std::string AspectRefusal(std::string_view value) {
  return value == "crt" ? std::string() : "takes crt";
}

constexpr DisplayOption kWindowOptions[] = {
    {"--scale", "N", "1 to 16 (default: the largest that fits)", ScaleRefusal},
    {"--aspect", "crt", "the 4:3 shape of the old screen", AspectRefusal},
};

// The terminal can serve when both standard streams are one; this much is told without
// its module, which is loaded only to make it.
bool TerminalCanServe(const DisplayEntry&) {
  return InTerminal();
}

// The package that brings the window's module, where the build is that of the Debian
// packages.
#ifdef PLX_WINDOW_PACKAGE
constexpr const char* kWindowPackage = PLX_WINDOW_PACKAGE;
#else
constexpr const char* kWindowPackage = nullptr;
#endif

constexpr DisplayEntry kDisplays[] = {
    {"terminal",
     "the terminal it was started in, when stdin and stdout are terminals",
     "not started in a terminal",
     TerminalCanServe,
     "plx_cfg-terminal.so",
     nullptr,
     nullptr,
     {}},
    {"window", "a desktop window with the exact pixels, when a desktop is there",
     "no window can be opened", ModuleCanServe, "plx_cfg-window.so", kWindowPackage, nullptr,
     kWindowOptions},
    {"headless",
     "input from --script, the screen into files; never chosen by itself",
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     MakeHeadlessDisplay,
     {}},
};

}  // namespace

std::span<const DisplayEntry> Displays() {
  return kDisplays;
}

}  // namespace plx
