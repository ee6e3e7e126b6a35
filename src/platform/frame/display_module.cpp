// Loading a display's module. It is never unloaded: the display it made, and the
// procedures of its libraries that may still run at exit, stay valid to the end.
#include "platform/frame/display_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/console/program_file.h"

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

// The directories the dynamic loader searches for the program's own libraries, its run
// path among them, in its order. Asked of the program itself rather than left to dlopen,
// whose search follows the caller: a sanitizer's dlopen would search its own.
std::vector<std::string> ProgramSearchPath() {
  std::vector<std::string> directories;
  void* self = dlopen(nullptr, RTLD_NOW);
  Dl_serinfo size{};
  if (self == nullptr || dlinfo(self, RTLD_DI_SERINFOSIZE, &size) != 0) return directories;
  std::vector<std::max_align_t> storage(size.dls_size / sizeof(std::max_align_t) + 1);
  auto* info = reinterpret_cast<Dl_serinfo*>(storage.data());
  info->dls_size = size.dls_size;
  info->dls_cnt = size.dls_cnt;
  if (dlinfo(self, RTLD_DI_SERINFOSIZE, info) != 0 || dlinfo(self, RTLD_DI_SERINFO, info) != 0) {
    return directories;
  }
  for (unsigned i = 0; i < info->dls_cnt; ++i)
    directories.emplace_back(info->dls_serpath[i].dls_name);
  return directories;
}

Loaded LoadFrom(const std::string& path) {
  return Opened(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL), path);
}

// PLX_CFG_MODULE_DIR, when set, is the one place to look (never in a program run with
// raised rights: code is loaded from there). Otherwise the module beside the
// program; a program not installed yet, copied away from the build tree (as the tests
// do), has none beside it and finds its modules on its run path, which the build sets to
// the build tree and the install to the program's own directory.
Loaded Load(const std::string& fileName) {
  const char* named = secure_getenv("PLX_CFG_MODULE_DIR");
  if (named != nullptr && *named != '\0') return LoadFrom(std::string(named) + "/" + fileName);
  const std::string beside = Directory(ProgramFile()) + "/" + fileName;
  if (access(beside.c_str(), F_OK) != 0) {
    for (const std::string& directory : ProgramSearchPath()) {
      const std::string path = directory + "/" + fileName;
      if (access(path.c_str(), F_OK) == 0) return LoadFrom(path);
    }
  }
  // Where it was looked for first is what a person needs to hear.
  return LoadFrom(beside);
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
