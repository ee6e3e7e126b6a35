// cmake --install into a prefix of its own: every file where the README says, nothing else,
// and the installed program, started through its bin link, edits the plx.cfg of its own
// directory. Each of the two parts the Debian packages are made of installs alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/files_and_scripts.h"

namespace plx::test {
namespace {

namespace fs = std::filesystem;

// Every file and link under a prefix, relative to it.
std::set<std::string> FilesUnder(const std::string& prefix) {
  std::set<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(prefix)) {
    if (!entry.is_directory() || entry.is_symlink())
      found.insert(entry.path().lexically_relative(prefix).string());
  }
  return found;
}

RunResult Install(const std::string& prefix, const std::vector<std::string>& more = {}) {
  std::vector<std::string> arguments = {"--install", PLX_BUILD_DIR, "--prefix", prefix};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return RunCommand(PLX_BUILD_DIR, "cmake", arguments);
}

std::string Gunzipped(const std::string& path) {
  TempDir dir;
  return RunCommand(dir.path(), "gzip", {"-dc", path}).out;
}

class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = new TempDir;
    const RunResult run = Install(Prefix());
    installStatus_ = run.status;
    installOutput_ = run.out + run.err;
  }
  static void TearDownTestSuite() {
    delete prefix_;
    prefix_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(installStatus_, 0) << installOutput_; }

  static std::string Prefix() { return prefix_->File("usr"); }
  static std::string At(const std::string& path) { return Prefix() + "/" + path; }

  static TempDir* prefix_;
  static int installStatus_;
  static std::string installOutput_;
};

TempDir* Installed::prefix_ = nullptr;
int Installed::installStatus_ = -1;
std::string Installed::installOutput_;

TEST_F(Installed, EveryFileWhereTheReadmeSaysAndNothingElse) {
  const std::set<std::string> expected = {
      "bin/plx_cfg",
      "lib/plx_cfg/plx_cfg",
      "lib/plx_cfg/plx_cfg-picture.so",
      "lib/plx_cfg/plx_cfg-terminal.so",
      "lib/plx_cfg/plx_cfg-window.so",
      "share/man/man1/plx_cfg.1.gz",
      "share/doc/plx-cfg/examples/plx.cfg",
      "share/plx_cfg/ansible/plx_cfg.py",
  };
  EXPECT_EQ(FilesUnder(Prefix()), expected);

  // The link is relative, so that the installed tree can be moved or packaged as a whole.
  ASSERT_TRUE(fs::is_symlink(At("bin/plx_cfg")));
  EXPECT_EQ(fs::read_symlink(At("bin/plx_cfg")).string(), "../lib/plx_cfg/plx_cfg");
  struct stat program {};
  ASSERT_EQ(stat(At("lib/plx_cfg/plx_cfg").c_str(), &program), 0);
  EXPECT_EQ(program.st_mode & 0777, 0755u);
  // Compressed as man and Debian want it, and without a time stamp (gzip -n): the same bytes
  // from every build.
  const std::string manual = ReadFileBytes(At("share/man/man1/plx_cfg.1.gz"));
  ASSERT_GE(manual.size(), 10u);
  EXPECT_EQ(manual.substr(4, 4), std::string(4, '\0')) << "a time stamp in the gzip header";
  EXPECT_EQ(Gunzipped(At("share/man/man1/plx_cfg.1.gz")),
            ReadFileBytes(PLX_SOURCE_DIR "/docs/plx_cfg.1"));
  EXPECT_EQ(ReadFileBytes(At("share/doc/plx-cfg/examples/plx.cfg")),
            ReadFileBytes(PLX_SOURCE_DIR "/examples/plx.cfg"));
  EXPECT_EQ(ReadFileBytes(At("share/plx_cfg/ansible/plx_cfg.py")),
            ReadFileBytes(PLX_SOURCE_DIR "/ansible/plx_cfg.py"));
}

TEST_F(Installed, RunsThroughTheBinLinkOnThePlxCfgOfItsLibDirectory) {
  const RunResult version = RunCommand(Prefix(), At("bin/plx_cfg"), {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "plx_cfg " PLX_VERSION "\n");

  const std::string config = Records(3);
  WriteFileBytes(At("lib/plx_cfg/plx.cfg"), config);
  TempDir elsewhere;  // the directory current at start is not the program's
  WriteFileBytes(elsewhere.File("script"), Script({"key c", "key s"}));  // Clear set 1, Save
  const RunResult run =
      RunCommand(elsewhere.path(), At("bin/plx_cfg"),
                 {"--display=headless", "--script=script", "--date=12-22-2026", "/M"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(At("lib/plx_cfg/plx.cfg")), config.substr(Records(1).size()));
  EXPECT_FALSE(fs::exists(At("bin/plx.cfg")));
  EXPECT_FALSE(fs::exists(elsewhere.File("plx.cfg")));

  const RunResult check = RunCommand(elsewhere.path(), At("bin/plx_cfg"), {"--check"});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  const RunResult list = RunCommand(elsewhere.path(), At("bin/plx_cfg"), {"--list"});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 3) << list.out;
  fs::remove(At("lib/plx_cfg/plx.cfg"));
}

TEST_F(Installed, FindsItsDisplayModulesBesideItself) {
  // Without a desktop or a terminal, each module, once loaded, says so; a module not found
  // would be reported as such instead.
  struct Case {
    const char* display;
    std::string err;
  };
  const Case cases[] = {
      {"--display=window",
       "plx_cfg: no graphical display to open a window on (DISPLAY is not set); use "
       "--display=terminal\n"},
      {"--display=terminal",
       "plx_cfg: --display=terminal needs a terminal on standard input and output\n"},
  };
  for (const Case& c : cases) {
    const RunResult run = RunCommand(Prefix(), "env",
                                     {"-u", "PLX_CFG_MODULE_DIR", "-u", "DISPLAY", "-u",
                                      "WAYLAND_DISPLAY", At("bin/plx_cfg"), c.display});
    EXPECT_EQ(run.status, 2) << c.display;
    EXPECT_EQ(run.err, c.err);
  }
}

// libpng is the pictures' module's alone: the program does not load it, and a headless run
// that writes a picture finds the module beside the installed program.
TEST_F(Installed, LoadsLibpngOnlyForAPicture) {
  const RunResult objects =
      RunCommand(Prefix(), "env", {"LD_TRACE_LOADED_OBJECTS=1", At("lib/plx_cfg/plx_cfg")});
  ASSERT_EQ(objects.status, 0) << objects.err;
  EXPECT_NE(objects.out.find("libstdc++"), std::string::npos) << objects.out;
  EXPECT_EQ(objects.out.find("libpng"), std::string::npos) << objects.out;

  TempDir dir;
  WriteFileBytes(dir.File("script"), "");
  WriteFileBytes(dir.File("plx.cfg"), "");
  const RunResult run = RunCommand(
      dir.path(), "env",
      {"-u", "PLX_CFG_MODULE_DIR", At("bin/plx_cfg"), "--dir=" + dir.path(), "--display=headless",
       "--script=" + dir.File("script"), "--png=" + dir.File("end.png")});
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_EQ(ReadFileBytes(dir.File("end.png")).substr(1, 3), "PNG") << run.err;
}

// The programs and shared objects under `root` (ELF executables and shared objects; the
// build's own CMakeFiles left out), each with the run path entries `readelf -d` shows.
std::map<std::string, std::string> RunPathsUnder(const std::string& root) {
  std::map<std::string, std::string> found;
  for (auto entry = fs::recursive_directory_iterator(root); entry != fs::end(entry); ++entry) {
    if (entry->path().filename() == "CMakeFiles") {
      entry.disable_recursion_pending();
      continue;
    }
    if (!entry->is_regular_file() || entry->is_symlink()) continue;
    std::string head(18, '\0');
    std::ifstream(entry->path(), std::ios::binary).read(head.data(), 18);
    // ET_EXEC (2) or ET_DYN (3), little-endian: object files have no run path to look at.
    if (head.compare(0, 4,
                     "\x7f"
                     "ELF") != 0 ||
        (head[16] != 2 && head[16] != 3))
      continue;
    const RunResult dynamic = RunCommand(root, "readelf", {"-d", entry->path().string()});
    std::string paths;
    std::istringstream lines(dynamic.out);
    for (std::string line; std::getline(lines, line);) {
      if (Has(line, "(RUNPATH)") || Has(line, "(RPATH)")) paths += line;
    }
    found[entry->path().lexically_relative(root).string()] = paths;
  }
  return found;
}

// Neither the build nor the install gives a program or module a run path: every library
// they link lies where the system looks, and the modules are loaded by their full path. An
// entry would let a library from that directory into every run, root's included, and an
// empty one (as `BUILD_RPATH` gave, "build:") from whatever directory is current.
TEST_F(Installed, NoProgramOrModuleBuiltOrInstalledHasARunPath) {
  if (RunCommand(Prefix(), "readelf", {"--version"}).status != 0) {
    GTEST_SKIP() << "readelf (binutils, which g++ brings) is not installed";
  }
  for (const std::string& root : {std::string(PLX_BUILD_DIR), Prefix()}) {
    SCOPED_TRACE(root);
    const std::map<std::string, std::string> found = RunPathsUnder(root);
    const std::string program = root == Prefix() ? "lib/plx_cfg/" : "";
    for (const std::string name :
         {"plx_cfg", "plx_cfg-picture.so", "plx_cfg-terminal.so", "plx_cfg-window.so"}) {
      EXPECT_TRUE(found.count(program + name)) << program + name << " was not looked at";
    }
    for (const auto& [file, paths] : found) EXPECT_EQ(paths, "") << file;
  }
}

// The two parts the Debian packages are made of: "program" is everything but the window
// module, "window" the module alone, each with the copyright and changelog a package needs
// (which a plain install leaves out). The program installed without its window module still
// edits in the terminal and says in one line that the window display cannot be used.
TEST(InstalledInParts, TheProgramWithoutTheWindowModuleAndTheModuleAlone) {
  TempDir program, window;
  const RunResult programRun = Install(program.File("usr"), {"--component", "program"});
  ASSERT_EQ(programRun.status, 0) << programRun.out << programRun.err;
  const RunResult windowRun = Install(window.File("usr"), {"--component", "window"});
  ASSERT_EQ(windowRun.status, 0) << windowRun.out << windowRun.err;

  EXPECT_EQ(FilesUnder(program.File("usr")), (std::set<std::string>{
                                                 "bin/plx_cfg",
                                                 "lib/plx_cfg/plx_cfg",
                                                 "lib/plx_cfg/plx_cfg-picture.so",
                                                 "lib/plx_cfg/plx_cfg-terminal.so",
                                                 "share/man/man1/plx_cfg.1.gz",
                                                 "share/doc/plx-cfg/examples/plx.cfg",
                                                 "share/doc/plx-cfg/copyright",
                                                 "share/doc/plx-cfg/changelog.gz",
                                                 "share/plx_cfg/ansible/plx_cfg.py",
                                             }));
  EXPECT_EQ(FilesUnder(window.File("usr")), (std::set<std::string>{
                                                "lib/plx_cfg/plx_cfg-window.so",
                                                "share/doc/plx-cfg-window/copyright",
                                                "share/doc/plx-cfg-window/changelog.gz",
                                            }));
  // The changelog's newest entry is this version's.
  const std::string changelog = Gunzipped(program.File("usr/share/doc/plx-cfg/changelog.gz"));
  EXPECT_EQ(changelog.substr(0, changelog.find('\n')),
            "plx-cfg (" PLX_VERSION ") stable; urgency=medium");

  const std::string bin = program.File("usr/bin/plx_cfg");
  const RunResult run =
      RunCommand(program.path(), "env", {"-u", "PLX_CFG_MODULE_DIR", bin, "--display=window"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "plx_cfg: the window display cannot be used: " +
                         program.File("usr/lib/plx_cfg/plx_cfg-window.so") +
                         ": No such file or directory\n");
  const RunResult terminal =
      RunCommand(program.path(), "env", {"-u", "PLX_CFG_MODULE_DIR", bin, "--display=terminal"});
  EXPECT_EQ(terminal.err,
            "plx_cfg: --display=terminal needs a terminal on standard input and output\n")
      << "the terminal module is there and loads";
}

// A build of the program alone must not look for the test libraries at all: with them
// forbidden, configuring succeeds (and with the tests asked for, it must fail, or the check
// proves nothing).
TEST(BuildWithoutTests, ConfiguresWithoutGoogleTestAndGoogleBenchmark) {
  struct Case {
    const char* testing;
    int status;
  } cases[] = {{"-DBUILD_TESTING=OFF", 0}, {"-DBUILD_TESTING=ON", 1}};
  for (const Case& c : cases) {
    TempDir build;
    const RunResult run = RunCommand(
        build.path(), "cmake",
        {"-S", PLX_SOURCE_DIR, "-B", build.path(), c.testing,
         "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON", "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON"});
    EXPECT_EQ(run.status, c.status) << c.testing << run.out << run.err;
  }
}

}  // namespace
}  // namespace plx::test
