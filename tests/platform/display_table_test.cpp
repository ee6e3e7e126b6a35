// The table of displays: what --help, --display and the automatic choice make of it, and
// the program without the window's module beside it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console/failure.h"
#include "platform/frame/displays.h"
#include "platform/frame/option_parser.h"
#include "support/run_binary.h"

namespace plx {
namespace {

using test::ReadFileBytes;
using test::TempDir;

PlatformOptions Parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "plx_cfg");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  return ParseOptions(static_cast<int>(argv.size()), argv.data());
}

// The help's line for a display: its name, then its help text on the same line.
bool HelpHasLineFor(const std::string& help, const DisplayEntry& entry) {
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    const std::string name = std::string("  ") + entry.name + " ";
    if (line.rfind(name, 0) == 0 && line.find(entry.help) != std::string::npos) return true;
  }
  return false;
}

TEST(DisplayTable, EveryDisplayHasItsLineInTheHelpAndIsADisplayValue) {
  const std::string help = UsageText();
  ASSERT_FALSE(Displays().empty());
  std::string values;
  for (const DisplayEntry& entry : Displays()) {
    SCOPED_TRACE(entry.name);
    EXPECT_TRUE(HelpHasLineFor(help, entry)) << help;
    EXPECT_EQ(Parse({std::string("--display=") + entry.name}).display, entry.name);
    EXPECT_EQ(FindDisplay(entry.name), &entry);
    values += (values.empty() ? "" : "|") + std::string(entry.name);
  }
  EXPECT_NE(help.find("  --display=" + values + "\n"), std::string::npos) << help;
}

TEST(DisplayTable, NamesNotInTheTableAreRefused) {
  for (const char* name : {"Terminal", "windows", "head", "terminal ", "x"}) {
    EXPECT_EQ(FindDisplay(name), nullptr) << name;
    EXPECT_THROW(Parse({std::string("--display=") + name}), UsageError) << name;
  }
}

TEST(DisplayTable, TheProgramsHelpListsEveryDisplay) {
  TempDir dir;
  test::RunOptions run;
  run.arguments = {"--help"};
  const test::RunResult result = test::RunPlxCfg(dir, run);
  ASSERT_EQ(result.status, kExitSaved) << result.err;
  for (const DisplayEntry& entry : Displays()) {
    EXPECT_TRUE(HelpHasLineFor(result.out, entry)) << entry.name << "\n" << result.out;
  }
}

// The program copied into a directory, which PLX_CFG_MODULE_DIR names as the one place of
// its display modules: none is there unless the test put one there.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

Outcome RunWithoutTheModules(const TempDir& dir, const std::string& arguments,
                             const std::string& environment = "") {
  namespace fs = std::filesystem;
  fs::copy_file(PLX_BINARY, dir.File("plx_cfg"), fs::copy_options::overwrite_existing);
  fs::create_directories(dir.File("run"));
  const std::string command = "cd '" + dir.path() + "' && exec env PLX_CFG_MODULE_DIR='" +
                              dir.path() + "' DISPLAY=:1 " + environment +
                              " timeout -k 5 60 "
                              "./plx_cfg " +
                              arguments + " </dev/null >run/out 2>run/err";
  const int wait = std::system(("sh -c \"" + command + "\"").c_str());
  Outcome outcome;
  if (wait != -1 && WIFEXITED(wait)) outcome.status = WEXITSTATUS(wait);
  outcome.out = ReadFileBytes(dir.File("run/out"));
  outcome.err = ReadFileBytes(dir.File("run/err"));
  return outcome;
}

TEST(WithoutTheDisplayModules, EachSaysSoInOneLineAndTheHeadlessDisplayRuns) {
  struct Case {
    std::string arguments;
    int status;
    std::string err;  // a part of the one line on standard error; "" for none at all
    std::string out;  // a part of standard output
  };
  const Case cases[] = {
      {"--display=window", kExitUsage, "plx_cfg: the window display cannot be used: ", ""},
      {"--display=terminal", kExitUsage, "plx_cfg: the terminal display cannot be used: ", ""},
      // Neither a terminal nor a window: the choice names both and every display.
      {"", kExitUsage,
       "plx_cfg: not started in a terminal and no window can be opened; choose a display "
       "with --display=terminal|window|headless",
       ""},
      {"--version", kExitSaved, "", "plx_cfg "},
      {"--display=headless --script=run/script", kExitScriptUsedUp, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    TempDir dir;
    std::filesystem::create_directories(dir.File("run"));
    test::WriteFileBytes(dir.File("run/script"), "");
    const Outcome outcome = RunWithoutTheModules(dir, c.arguments);
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    if (c.err.empty()) {
      EXPECT_EQ(outcome.err, "");
    } else {
      EXPECT_EQ(outcome.err.rfind(c.err, 0), 0u) << outcome.err;
      EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    }
    EXPECT_NE(outcome.out.find(c.out), std::string::npos) << outcome.out;
  }
}

TEST(WithoutTheDisplayModules, TheMessageNamesTheMissingFile) {
  for (const std::string display : {"terminal", "window"}) {
    TempDir dir;
    const Outcome outcome = RunWithoutTheModules(dir, "--display=" + display);
    EXPECT_NE(outcome.err.find(dir.path() + "/plx_cfg-" + display + ".so"), std::string::npos)
        << outcome.err;
  }
}

// The window's module there, but SDL2 not to be had: an empty file stands in for it, found
// first on LD_LIBRARY_PATH. The window says so in one line, naming the library.
TEST(WithoutSdl, TheWindowSaysSoInOneLine) {
  namespace fs = std::filesystem;
  TempDir dir;
  fs::create_directories(dir.File("lib"));
  fs::copy_file(fs::path(PLX_BINARY).parent_path() / "plx_cfg-window.so",
                dir.File("plx_cfg-window.so"));
  test::WriteFileBytes(dir.File("lib/libSDL2-2.0.so.0"), "");
  const Outcome outcome = RunWithoutTheModules(dir, "--display=window", "LD_LIBRARY_PATH=lib");
  EXPECT_EQ(outcome.status, kExitUsage) << outcome.err;
  EXPECT_EQ(outcome.err.rfind("plx_cfg: the window display cannot be used: ", 0), 0u)
      << outcome.err;
  EXPECT_NE(outcome.err.find("libSDL2-2.0.so.0"), std::string::npos) << outcome.err;
  EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
}

// What the dynamic loader maps for the program before it runs (ldd's list): the C and C++
// runtimes and libpng with what it needs; no library of the terminal's or the window's,
// which come with their modules.
TEST(ProgramLoads, NoDisplayLibraryAndAtMostTwelveObjects) {
  TempDir dir;
  const std::string list = dir.File("objects");
  const std::string command =
      std::string("LD_TRACE_LOADED_OBJECTS=1 '") + PLX_BINARY + "' >'" + list + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::istringstream lines(ReadFileBytes(list));
  int objects = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    for (const char* displayLibrary :
         {"libncursesw", "libtinfo", "libSDL2", "libX11", "libwayland", "libpulse", "libasound"}) {
      EXPECT_EQ(line.find(displayLibrary), std::string::npos) << line;
    }
    // The sanitizers' runtimes come with the sanitizer build only.
    if (line.find("libasan") != std::string::npos || line.find("libubsan") != std::string::npos) {
      continue;
    }
    ++objects;
  }
  EXPECT_GT(objects, 0);
  EXPECT_LE(objects, 12);
}

}  // namespace
}  // namespace plx
