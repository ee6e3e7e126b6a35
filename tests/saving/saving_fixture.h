// What the saving tests share: a three-record plx.cfg, the edits two editors make to it in
// the keyboard walk, what Save writes after each, and an editor run laid out as another
// user sharing plx.cfg would meet it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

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

}  // namespace plx::test
