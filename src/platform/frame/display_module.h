// A display kept in a shared module of its own, so that its libraries (SDL2 and all that
// it brings) are loaded only when that display is chosen or asked whether it can serve.
// The module exports one DisplayModule under kDisplayModuleSymbol; it reaches the rest of
// the platform through the program, which exports the platform's procedures to it.
#pragma once

#include <memory>
#include <string>

#include "platform/console/display.h"
#include "platform/console/options.h"

namespace plx {

struct DisplayModule {
  bool (*canServe)();
  std::unique_ptr<Display> (*make)(const PlatformOptions& options);
};

inline constexpr const char* kDisplayModuleSymbol = "plx_display_module";

// The module of that file name in the directory of the program's own file
// (/proc/self/exe, links resolved), else through the program's run path (the build tree
// for a program not installed); only in the directory PLX_CFG_MODULE_DIR names when set. Loaded
// once and kept to the end; nullptr with the reason in one line when it cannot be loaded.
const DisplayModule* LoadDisplayModule(const std::string& fileName, std::string& reason);

}  // namespace plx
