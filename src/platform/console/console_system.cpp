// The console services of the system: the clock and date of the display in use, the directories,
// the command line, the end of the program and the software interrupts. The text file is in
// text_file.cpp, the screen in console_screen.cpp.
#include "screen/console_system.h"

#include <limits.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console/code_page.h"
#include "platform/console/display.h"
#include "platform/console/mouse_driver.h"
#include "platform/console/options.h"
#include "platform/console/program_file.h"
#include "platform/console/system_clock.h"

namespace plx {

double SecondsSinceMidnight() {
  return ReadClock();
}

void WaitBriefly(const double& until) {
  AwaitClock(until);
}

std::string CurrentDate() {
  // --date holds for every display, and for the reports on plx.cfg, which run without one.
  if (!Options().date.empty()) return Options().date;
  if (!HaveDisplay()) return SystemDate();
  return CurrentDisplay().CurrentDate();
}

bool StyledOutput() {
  // The conventions of ls and grep: styles only for a person at a terminal that shows them,
  // and never when NO_COLOR says so (https://no-color.org: set and not empty).
  const char* noColor = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  return isatty(STDOUT_FILENO) == 1 && (noColor == nullptr || *noColor == '\0') &&
         term != nullptr && *term != '\0' && std::string(term) != "dumb";
}

int OutputColumns() {
  winsize size{};
  if (isatty(STDOUT_FILENO) != 1 || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

std::string CurrentDirectory() {
  std::string path(PATH_MAX, '\0');
  if (getcwd(path.data(), path.size()) == nullptr) {
    RaiseFromErrno(errno, "the current directory");
  }
  path.resize(path.find('\0'));
  return path;
}

void ChangeDirectory(const std::string& path) {
  // A program in the root directory has an empty directory part before its name.
  const std::string directory = path.empty() ? "/" : path;
  if (chdir(directory.c_str()) != 0) {
    // A directory that is not there is a path not found, never the file-not-found code
    // that stands for a missing plx.cfg.
    if (errno == ENOENT) Raise(kPathNotFound, directory + ": " + std::strerror(ENOENT));
    RaiseFromErrno(errno, directory);
  }
}

std::string ProgramFilePath() {
  return ProgramFile();
}

std::string ChosenDirectory() {
  return Options().directory;
}

std::string CommandLine() {
  const std::string& given = Options().commandLine;
  const std::size_t start = given.find_first_not_of(' ');
  return UpperCaseLetters(start == std::string::npos ? std::string() : given.substr(start));
}

void EndProgram(int status) {
  // The frame's way out drops a file still open for writing: the old one stays.
  throw ProgramEnd{status};
}

void SoftwareInterrupt(const Int16& number, RegisterBlock& block) {
  if (number == kMouseInterrupt) {
    MouseDriverInterrupt(block);
    return;
  }
  char name[8];
  std::snprintf(name, sizeof name, "%02Xh",
                static_cast<unsigned>(static_cast<int>(number)) & 0xFFFFu);
  Raise(kIllegalFunctionCall, std::string("software interrupt ") + name + " is not provided");
}

}  // namespace plx
