// Loading a display's module (console/module_file.h) and checking its entry: as large as
// this program's and carrying its stamp, before anything of it is called: a module built
// against another shape of what the two hand each other would be called with the wrong
// layout.
#include "platform/frame/display_module.h"

#include <map>

#include "platform/console/module_file.h"

namespace plx {

namespace {

struct Loaded {
  const DisplayModule* module = nullptr;
  std::string reason;
};

Loaded Refused(const std::string& reason) {
  return {nullptr, reason};
}

std::string StampText(const DisplayModuleStamp& stamp) {
  return "interface " + std::to_string(stamp.interfaceVersion) + ", entry " +
         std::to_string(stamp.entrySize) + ", options " + std::to_string(stamp.optionsSize) +
         ", screen " + std::to_string(stamp.screenSize) + " bytes";
}

Loaded Checked(const ModuleEntry& entry) {
  if (entry.address == nullptr) return Refused(entry.reason);
  const std::string& path = entry.path;
  const std::string built = path + " was built for another version of plx_cfg (";
  const std::string ours = "; this program's: " + StampText(kDisplayModuleStamp) + ")";
  if (entry.size != sizeof(DisplayModule)) {
    return Refused(built + "an entry of " + std::to_string(entry.size) + " bytes" + ours);
  }
  const auto* module = static_cast<const DisplayModule*>(entry.address);
  if (module->stamp != kDisplayModuleStamp) {
    return Refused(built + "its: " + StampText(module->stamp) + ours);
  }
  if (module->canServe == nullptr || module->make == nullptr) {
    return Refused(path + ": its " + kDisplayModuleSymbol + " lacks a procedure");
  }
  return {module, {}};
}

}  // namespace

const DisplayModule* LoadDisplayModule(const std::string& fileName, std::string& reason) {
  static std::map<std::string, Loaded> modules;
  auto found = modules.find(fileName);
  if (found == modules.end()) {
    const ModuleEntry entry = LoadModuleEntry(fileName, kDisplayModuleSymbol, "display module");
    found = modules.emplace(fileName, Checked(entry)).first;
  }
  reason = found->second.reason;
  return found->second.module;
}

}  // namespace plx
