// Loading a display's module. It is never unloaded: the display it made, and the
// procedures of its libraries that may still run at exit, stay valid to the end.
#include "platform/display_module.h"

#include <dlfcn.h>

#include <cstdlib>
#include <map>

#include "platform/program_file.h"

namespace plx {

namespace {

struct Loaded {
  const DisplayModule* module = nullptr;
  std::string reason;
};

std::string Directory(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// PLX_CFG_MODULE_DIR names another place, for a program run away from its modules (the
// tests run copies of it in directories of their own).
std::string ModuleDirectory() {
  const char* named = std::getenv("PLX_CFG_MODULE_DIR");
  if (named != nullptr && *named != '\0') return named;
  return Directory(ProgramFile());
}

Loaded Load(const std::string& fileName) {
  Loaded loaded;
  const std::string path = ModuleDirectory() + "/" + fileName;
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    loaded.reason = dlerror();
    return loaded;
  }
  loaded.module = static_cast<const DisplayModule*>(dlsym(handle, kDisplayModuleSymbol));
  if (loaded.module == nullptr) loaded.reason = path + ": not a display module";
  return loaded;
}

}  // namespace

const DisplayModule* LoadDisplayModule(const std::string& fileName, std::string& reason) {
  static std::map<std::string, Loaded> modules;
  auto found = modules.find(fileName);
  if (found == modules.end()) found = modules.emplace(fileName, Load(fileName)).first;
  reason = found->second.reason;
  return found->second.module;
}

}  // namespace plx
