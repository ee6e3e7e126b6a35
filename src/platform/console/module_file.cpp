// Loading a module of the program.
//
// A module is code that runs with the user's rights, so its file is judged before the
// dynamic loader sees it, on one open descriptor that everything after uses:
//  - where it lies: beside the program's own file, or in the directory PLX_CFG_MODULE_DIR
//    names (for a copy of the program run away from its modules, as the tests do). That
//    variable is never read in a program run with raised rights (secure_getenv), and for
//    root it counts only when the directory and the module are root's and nobody else may
//    write them: `su` without `-` hands root the variable of the user who became root.
//  - that it is a whole shared object of this machine: a file cut short would be mapped
//    and then fault (SIGBUS) when the loader touches its missing pages;
//  - that its entry is there, with its size from the module's symbol table, so that the
//    caller can check the entry's size and stamp before anything of it is called.
#include "platform/console/module_file.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "platform/console/descriptor.h"
#include "platform/console/program_file.h"

// The program's own ELF header, where the linker maps it: what a module must match.
extern "C" const ElfW(Ehdr) __ehdr_start;

namespace plx {

namespace {

ModuleEntry Refused(const std::string& reason) {
  ModuleEntry refused;
  refused.reason = reason;
  return refused;
}

std::string Directory(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Why root must not load code from what `fd` is (others could have put it there), or empty.
std::string NotRootsAlone(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return std::strerror(errno);
  if (info.st_uid != 0) return "belongs to uid " + std::to_string(info.st_uid);
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "may be written by others";
  return {};
}

bool Within(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
  return offset <= size && length <= size - offset;
}

// Why the file is not a shared object of this machine that lies whole in the file, or empty.
std::string ElfProblem(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return std::strerror(errno);
  if (!S_ISREG(info.st_mode)) return "not a file";
  const auto size = static_cast<std::uint64_t>(info.st_size);
  const auto readAt = [&](void* into, std::size_t length, std::uint64_t at) {
    return Within(at, length, size) &&
           pread(fd, into, length, static_cast<off_t>(at)) == static_cast<ssize_t>(length);
  };
  ElfW(Ehdr) header{};
  if (!readAt(&header, sizeof header, 0) ||
      std::memcmp(header.e_ident, __ehdr_start.e_ident, EI_VERSION + 1) != 0 ||
      header.e_machine != __ehdr_start.e_machine || header.e_type != ET_DYN ||
      header.e_phentsize != sizeof(ElfW(Phdr))) {
    return "not a shared object of this machine";
  }
  // Everything the loader maps, and the section table that ends the file.
  bool whole = Within(header.e_shoff, std::uint64_t{header.e_shnum} * header.e_shentsize, size);
  for (unsigned i = 0; whole && i < header.e_phnum; ++i) {
    ElfW(Phdr) segment{};
    whole = readAt(&segment, sizeof segment, header.e_phoff + std::uint64_t{i} * sizeof segment);
    if (whole && segment.p_type == PT_LOAD)
      whole = Within(segment.p_offset, segment.p_filesz, size);
  }
  if (!whole) return "cut short (" + std::to_string(size) + " bytes)";
  return {};
}

// The loader's message names the file as it was handed over; a person needs its path.
std::string LoaderMessage(const std::string& mapped, const std::string& path) {
  std::string message = dlerror();
  for (std::size_t at = message.find(mapped); at != std::string::npos;
       at = message.find(mapped, at + path.size())) {
    message.replace(at, mapped.size(), path);
  }
  return message;
}

// The module checked, loaded through its descriptor, and its entry found.
ModuleEntry Opened(Descriptor file, const std::string& path, const char* symbol, const char* kind) {
  const std::string problem = ElfProblem(file.get());
  if (!problem.empty()) return Refused(path + ": " + problem);
  const std::string mapped = "/proc/self/fd/" + std::to_string(file.get());
  void* handle = dlopen(mapped.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return Refused(LoaderMessage(mapped, path));
  // The loader knows the module by that name to the end (a symbolizer reads it there).
  file.release();
  void* entry = dlsym(handle, symbol);
  if (entry == nullptr) {
    return Refused(path + ": not a " + kind + " (no " + symbol + " in it)");
  }
  // The entry's size as the module's symbol table gives it, so that nothing past its end
  // is read.
  Dl_info place{};
  ElfW(Sym)* found = nullptr;
  if (dladdr1(entry, &place, reinterpret_cast<void**>(&found), RTLD_DL_SYMENT) == 0 ||
      found == nullptr) {
    return Refused(path + ": its " + symbol + " cannot be told");
  }
  ModuleEntry loaded;
  loaded.address = entry;
  loaded.size = found->st_size;
  loaded.path = path;
  return loaded;
}

ModuleEntry OpenedOrReason(int fd, const std::string& path, const char* symbol, const char* kind) {
  if (fd < 0) return Refused(path + ": " + std::strerror(errno));
  return Opened(Descriptor(fd), path, symbol, kind);
}

ModuleEntry Load(const std::string& fileName, const char* symbol, const char* kind) {
  // Why PLX_CFG_MODULE_DIR was passed over, for the line when the module beside the
  // program fails too.
  std::string passedOver;
  const char* named = secure_getenv("PLX_CFG_MODULE_DIR");
  if (named != nullptr && *named != '\0') {
    const std::string path = std::string(named) + "/" + fileName;
    Descriptor directory(open(named, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory) return Refused(std::string(named) + ": " + std::strerror(errno));
    const bool root = geteuid() == 0;
    std::string judged = named;
    std::string why = root ? NotRootsAlone(directory.get()) : "";
    if (why.empty()) {
      Descriptor file(openat(directory.get(), fileName.c_str(), O_RDONLY | O_CLOEXEC));
      if (!file || !root) return OpenedOrReason(file.release(), path, symbol, kind);
      judged = path;
      why = NotRootsAlone(file.get());
      if (why.empty()) return Opened(std::move(file), path, symbol, kind);
    }
    passedOver = " (PLX_CFG_MODULE_DIR is not used for root: " + judged + " " + why + ")";
  }
  const std::string beside = Directory(ProgramFile()) + "/" + fileName;
  ModuleEntry loaded =
      OpenedOrReason(open(beside.c_str(), O_RDONLY | O_CLOEXEC), beside, symbol, kind);
  if (loaded.address == nullptr) loaded.reason += passedOver;
  return loaded;
}

}  // namespace

ModuleEntry LoadModuleEntry(const std::string& fileName, const char* symbol, const char* kind) {
  static std::map<std::string, ModuleEntry> modules;
  auto found = modules.find(fileName);
  if (found == modules.end()) found = modules.emplace(fileName, Load(fileName, symbol, kind)).first;
  return found->second;
}

}  // namespace plx
