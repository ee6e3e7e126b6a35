// What the saving tests share: a three-record plx.cfg, the edits two editors make to it in
// the keyboard walk, and what Save writes after each.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "saving/saving_support.h"
#include "support/files_and_scripts.h"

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

// Whoever runs the tests.
inline User Me() {
  return {geteuid(), getegid()};
}

// An editor in the keyboard walk ("/M") on the program in `program`, harness in `harness`.
inline EditorSetUp Editor(const Place& program, const Place& harness, const std::string& script,
                          User user = Me()) {
  EditorSetUp setUp;
  setUp.programDirectory = program.path();
  setUp.harness = harness.path();
  setUp.script = script;
  setUp.user = user;
  setUp.arguments = {"/M"};
  return setUp;
}

}  // namespace plx::test
