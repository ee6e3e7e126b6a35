// A shared module of this program's, kept in a file beside it, so that a library only
// some runs need (a display's, the pictures') is loaded only by those runs. A module is
// code that runs with the user's rights: its file is judged before the dynamic loader sees
// it, and it is never unloaded (what it made, and the procedures of its libraries that may
// still run at exit, stay valid to the end).
#pragma once

#include <cstddef>
#include <string>

namespace plx {

// A module's entry, the one name it exports: where it lies and how large its symbol table
// says it is; or nothing, and the reason in one line.
struct ModuleEntry {
  const void* address = nullptr;
  std::size_t size = 0;
  std::string path;    // the module's file, for the lines that name it
  std::string reason;  // when there is no entry
};

// The module of that file name in the directory of the program's own file (/proc/self/exe,
// links resolved), or in the directory PLX_CFG_MODULE_DIR names where that is honoured (see
// module_file.cpp), and its entry `symbol`; `kind` names such a module in the reason
// ("display module"). Loaded once and kept to the end; the caller checks the entry's size
// and stamp before anything of it is called.
ModuleEntry LoadModuleEntry(const std::string& fileName, const char* symbol, const char* kind);

}  // namespace plx
