// What the saving tests share: a three-record plx.cfg, the edits two editors make to it in
// the keyboard walk, what Save writes after each, and an editor run laid out as another
// user sharing plx.cfg would meet it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/files_and_scripts.h"
#include "support/run_binary.h"

namespace plx::test {

inline const std::string kFirst = Record("D 135,2", "First", "C:\\RUN\\ONE.BAT");
inline const std::string kSecond = Record("I 03-05-1994,14", "Second", "C:\\RUN\\TWO.BAT");
inline const std::string kThird = Record("D 7,1", "Third", "C:\\RUN\\THREE.BAT");
inline const std::string kConfig = kFirst + kSecond + kThird;

// Clear on set 1, then Save: sets 2 and 3 are left.
inline const std::string kClearFirst = Script({"key c", "key s"});
inline const std::string kWithoutFirst = kSecond + kThird;
// Next, Clear on set 2, then Save: sets 1 and 3 are left.
inline const std::string kClearSecond = Script({"key n", "key c", "key s"});
inline const std::string kWithoutSecond = kFirst + kThird;

// Skips the test when it cannot act as other users.
#define NEED_OTHER_USERS()                                                           \
  if (!ActingAsOthersPossible()) {                                                   \
    GTEST_SKIP() << "acting as other users needs root (setuid, chown); run as root"; \
  }

// An editor in the keyboard walk ("/M") on the program in `program`, where the test has put
// plx.cfg itself (with its owner and mode); its own files in `harness`, where it starts.
inline RunOptions Editor(const TempDir& program, const TempDir& harness, const std::string& script,
                         User user = Me()) {
  RunOptions options;
  options.directory = program.path();
  options.harness = harness.path();
  options.workingDirectory = harness.path();
  options.script = script;
  options.user = user;
  options.arguments = {"/M"};
  options.withConfig = false;
  return options;
}

// The editor run under strace -f with these options of its own. Under ptrace the leak
// checker of a sanitizer build cannot work; the rest of it can.
inline std::vector<std::string> UnderStrace(const std::vector<std::string>& options) {
  std::vector<std::string> wrapper = {"env", "ASAN_OPTIONS=detect_leaks=0", "strace", "-f", "-qq"};
  wrapper.insert(wrapper.end(), options.begin(), options.end());
  return wrapper;
}

// The call a line of strace -f is of ("1234 openat(..." gives "openat"); empty for others.
inline std::string CallOf(const std::string& line) {
  std::size_t at = line.find_first_not_of("0123456789");
  if (at == 0 || at == std::string::npos) return {};
  at = line.find_first_not_of(' ', at);
  const std::size_t end =
      line.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_", at);
  if (at == std::string::npos || end == std::string::npos || end == at || line[end] != '(') {
    return {};
  }
  return line.substr(at, end - at);
}

// What strace -y shows of a descriptor from `at` in a line ("5</tmp/plx.cfg>"): the number
// and the file; -1 where there is none.
inline int DescriptorAt(const std::string& line, std::size_t at, std::string& file) {
  std::size_t end = at;
  while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
  if (end == at || end >= line.size() || line[end] != '<') return -1;
  const std::size_t close = line.find('>', end);
  if (close == std::string::npos) return -1;
  file = line.substr(end + 1, close - end - 1);
  return std::stoi(line.substr(at, end - at));
}

}  // namespace plx::test
