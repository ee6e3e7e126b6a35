// Loading a display's module. It is never unloaded: the display it made, and the
// procedures of its libraries that may still run at exit, stay valid to the end.
#include "platform/display_module.h"

#include <dlfcn.h>
#include <unistd.h>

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

Loaded Opened(void* handle, const std::string& path) {
  Loaded loaded;
  if (handle == nullptr) {
    loaded.reason = dlerror();
    return loaded;
  }
  loaded.module = static_cast<const DisplayModule*>(dlsym(handle, kDisplayModuleSymbol));
  if (loaded.module == nullptr) loaded.reason = path + ": not a display module";
  return loaded;
}

// PLX_CFG_MODULE_DIR, when set, is the one place to look. Otherwise the module beside the
// program; a program not installed yet, copied away from the build tree (as the tests
// do), has none beside it and finds its modules through its run path, which the build
// sets to the build tree and the install to the program's own directory.
Loaded Load(const std::string& fileName) {
  const char* named = std::getenv("PLX_CFG_MODULE_DIR");
  const bool onlyNamed = named != nullptr && *named != '\0';
  const std::string path =
      (onlyNamed ? std::string(named) : Directory(ProgramFile())) + "/" + fileName;
  Loaded loaded = Opened(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL), path);
  if (loaded.module != nullptr || onlyNamed || access(path.c_str(), F_OK) == 0) return loaded;
  Loaded found = Opened(dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL), fileName);
  // Where it was looked for first is what a person needs to hear.
  return found.module != nullptr ? found : loaded;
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
