// A display kept in a shared module of its own, so that its libraries (SDL2 and all that
// it brings) are loaded only when that display is chosen or asked whether it can serve.
// The module exports one DisplayModule under kDisplayModuleSymbol; it reaches the rest of
// the platform through the program, which exports the platform's procedures to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/console/display.h"
#include "platform/console/options.h"
#include "platform/console/screen_model.h"

namespace plx {

// What a module was built against, compared with the program's own before anything of the
// module is called: the version of what the two hand each other (the Display interface's
// operations and their meaning; raise it on every change that the sizes do not show) and
// the sizes of what is handed across.
struct DisplayModuleStamp {
  std::uint32_t interfaceVersion;
  std::uint32_t entrySize;    // sizeof(DisplayModule)
  std::uint32_t optionsSize;  // sizeof(PlatformOptions)
  std::uint32_t screenSize;   // sizeof(ScreenModel)
  bool operator==(const DisplayModuleStamp&) const = default;
};

inline constexpr std::uint32_t kDisplayModuleInterface =
    2;  // 2: displays push into the input queue

struct DisplayModule {
  bool (*canServe)();
  std::unique_ptr<Display> (*make)(const PlatformOptions& options);
  // Filled in where the module defines its entry; last, so that an entry gives only its
  // procedures. The program reads it only once the entry's size is known to be this one.
  DisplayModuleStamp stamp = {kDisplayModuleInterface, sizeof(DisplayModule),
                              sizeof(PlatformOptions), sizeof(ScreenModel)};
};

// The stamp of this program.
inline constexpr DisplayModuleStamp kDisplayModuleStamp = DisplayModule{}.stamp;

inline constexpr const char* kDisplayModuleSymbol = "plx_display_module";

// The module of that file name in the directory of the program's own file
// (/proc/self/exe, links resolved), or in the directory PLX_CFG_MODULE_DIR names where that
// is honoured (see display_module.cpp). Loaded once and kept to the end; nullptr with the
// reason in one line when it cannot be loaded or is not a module of this program.
const DisplayModule* LoadDisplayModule(const std::string& fileName, std::string& reason);

}  // namespace plx
