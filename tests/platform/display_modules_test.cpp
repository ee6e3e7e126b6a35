// The display modules the program takes and those it refuses. A module is code that runs
// with the user's rights: a damaged one, one built for another version of the program, and,
// for root, one from a directory others could have filled are refused in one line with
// status 2, before anything of it runs; never a crash.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/frame/display_module.h"
#include "support/run_binary.h"

namespace plx {
namespace {

namespace fs = std::filesystem;
using test::RunCommand;
using test::RunResult;
using test::TempDir;

std::string Fixture(const std::string& name) {
  return std::string(PLX_MODULE_FIXTURES) + "/" + name + ".so";
}

const std::string kWindowModule = std::string(PLX_BUILD_DIR) + "/plx_cfg-window.so";

int LineCount(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The program copied into a directory of its own, without modules beside it.
std::string CopyOfTheProgram(const TempDir& dir) {
  fs::copy_file(PLX_BINARY, dir.File("plx_cfg"));
  return dir.File("plx_cfg");
}

// The window module that `place` makes of the built one, in PLX_CFG_MODULE_DIR.
struct Damage {
  const char* name;
  std::function<void(const std::string& module)> place;
  std::string said;  // in the one line, after the module's path
};

void PrintTo(const Damage& damage, std::ostream* out) {
  *out << damage.name;
}

std::function<void(const std::string&)> CopyOf(const std::string& from) {
  return [from](const std::string& module) { fs::copy_file(from, module); };
}

// The built module cut to the length `length` gives for its size.
std::function<void(const std::string&)> CutTo(std::uintmax_t (*length)(std::uintmax_t size)) {
  return [length](const std::string& module) {
    fs::copy_file(kWindowModule, module);
    fs::resize_file(module, length(fs::file_size(module)));
  };
}

const Damage kDamages[] = {
    {"Empty", CutTo([](std::uintmax_t) -> std::uintmax_t { return 0; }),
     ": not a shared object of this machine"},
    {"NotAnElfFile",
     [](const std::string& module) { test::WriteFileBytes(module, "#!/bin/sh\necho hello\n"); },
     ": not a shared object of this machine"},
    {"OnlyItsHeader", CutTo([](std::uintmax_t) -> std::uintmax_t { return 64; }),
     ": cut short (64 bytes)"},
    // Inside what the loader maps: loaded, it would fault on the missing pages (SIGBUS).
    {"CutInsideItsCode", CutTo([](std::uintmax_t size) { return size / 16; }), ": cut short ("},
    {"CutByOneByte", CutTo([](std::uintmax_t size) { return size - 1; }), ": cut short ("},
    {"AnotherInterfaceVersion", CopyOf(Fixture("other_interface")),
     " was built for another version of plx_cfg (its: interface " +
         std::to_string(kDisplayModuleInterface + 1) + ", "},
    {"OtherOptions", CopyOf(Fixture("other_options")),
     " was built for another version of plx_cfg (its: interface " +
         std::to_string(kDisplayModuleInterface) + ", "},
    {"AnEntryWithoutAStamp", CopyOf(Fixture("old_entry")),
     " was built for another version of plx_cfg (an entry of 16 bytes; this program's: "},
    {"NoEntry", CopyOf(Fixture("no_entry")),
     ": not a display module (no plx_display_module in it)"},
    {"AProcedureTheProgramLacks", CopyOf(Fixture("undefined_symbol")),
     ": undefined symbol: _ZN3plx15NotInTheProgramEv"},
    {"AnEntryWithoutItsProcedure", CopyOf(Fixture("null_procedure")),
     ": its plx_display_module lacks a procedure"},
};

class DamagedModule : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedModule, IsRefusedInOneLineWithStatusTwo) {
  const Damage& c = GetParam();
  TempDir dir;
  const std::string program = CopyOfTheProgram(dir);
  const std::string module = dir.File("plx_cfg-window.so");
  c.place(module);
  // Asked for, and in the automatic choice, which asks the window whether it can serve.
  for (const std::string display : {"--display=window", ""}) {
    SCOPED_TRACE(display);
    std::vector<std::string> arguments = {"PLX_CFG_MODULE_DIR=" + dir.path(), "DISPLAY=:1",
                                          program};
    if (!display.empty()) arguments.push_back(display);
    const RunResult run = RunCommand(dir.path(), "env", arguments);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(LineCount(run.err), 1) << run.err;
    if (display.empty()) {
      EXPECT_EQ(run.err,
                "plx_cfg: not started in a terminal and no window can be opened; choose "
                "a display with --display=terminal|window|headless\n");
    } else {
      EXPECT_EQ(run.err.rfind("plx_cfg: the window display cannot be used: " + module + c.said, 0),
                0u)
          << run.err;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modules, DamagedModule, ::testing::ValuesIn(kDamages),
                         [](const auto& tested) { return std::string(tested.param.name); });

// PLX_CFG_MODULE_DIR names a directory holding a module that leaves a mark when it is
// loaded. Root (as after `su` without `-`, which keeps the variable of the user who became
// root) takes it only from a directory and a file that are root's and nobody else may write;
// a plain user takes it from where she says, with her own rights.
struct Source {
  const char* name;
  uid_t user;  // who runs the program
  uid_t directoryOwner;
  mode_t directoryMode;
  uid_t moduleOwner;
  mode_t moduleMode;
  bool loaded;
  const char* why;  // for root, why the directory was passed over: after it or its module
};

void PrintTo(const Source& source, std::ostream* out) {
  *out << source.name;
}

constexpr uid_t kRoot = 0, kNobody = 65534, kOther = 65533;

const Source kSources[] = {
    {"RootAndAnotherUsersDirectory", kRoot, kOther, 0755, kOther, 0644, false,
     " belongs to uid 65533"},
    {"RootAndADirectoryOthersMayWrite", kRoot, kRoot, 0775, kRoot, 0644, false,
     " may be written by others"},
    {"RootAndAnotherUsersModule", kRoot, kRoot, 0755, kOther, 0644, false,
     "/plx_cfg-window.so belongs to uid 65533"},
    {"RootAndAModuleOthersMayWrite", kRoot, kRoot, 0755, kRoot, 0646, false,
     "/plx_cfg-window.so may be written by others"},
    {"RootAndRootsOwn", kRoot, kRoot, 0755, kRoot, 0644, true, ""},
    {"AUserAndAnotherUsersDirectory", kNobody, kOther, 0755, kOther, 0644, true, ""},
};

class ModuleDirectory : public ::testing::TestWithParam<Source> {};

TEST_P(ModuleDirectory, RootTakesModulesOnlyFromWhatIsRootsAlone) {
  const Source& c = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to give files to other users";
  TempDir program, hers, marks;
  const std::string copy = CopyOfTheProgram(program);
  const std::string module = hers.File("plx_cfg-window.so");
  fs::copy_file(Fixture("marks"), module);
  ASSERT_EQ(chown(module.c_str(), c.moduleOwner, c.moduleOwner), 0);
  ASSERT_EQ(chmod(module.c_str(), c.moduleMode), 0);
  ASSERT_EQ(chown(hers.path().c_str(), c.directoryOwner, c.directoryOwner), 0);
  ASSERT_EQ(chmod(hers.path().c_str(), c.directoryMode), 0);
  ASSERT_EQ(chmod(program.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(marks.path().c_str(), 0777), 0);
  const std::string mark = marks.File("loaded");
  std::string runner = "env";
  std::vector<std::string> arguments = {"PLX_CFG_MODULE_DIR=" + hers.path(),
                                        "PLX_FIXTURE_MARK=" + mark, copy, "--display=window"};
  if (c.user != kRoot) {
    runner = "setpriv";
    const std::string id = std::to_string(c.user);
    arguments.insert(arguments.begin(),
                     {"--reuid=" + id, "--regid=" + id, "--clear-groups", "env"});
  }
  const RunResult run = RunCommand(program.path(), runner, arguments);

  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_EQ(fs::exists(mark), c.loaded) << run.err;
  if (c.loaded) {
    EXPECT_EQ(run.err, "plx_cfg: the fixture module was used\n");
  } else {
    // The module beside the program instead, of which there is none here.
    EXPECT_EQ(run.err, "plx_cfg: the window display cannot be used: " + program.path() +
                           "/plx_cfg-window.so: No such file or directory (PLX_CFG_MODULE_DIR "
                           "is not used for root: " +
                           hers.path() + c.why + ")\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Modules, ModuleDirectory, ::testing::ValuesIn(kSources),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace plx
