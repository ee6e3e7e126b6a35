// Three sets told apart by their message, for the runs that move between sets and delete
// them: what Save writes afterwards shows which of them are left, and in which order.
#pragma once

#include <string>

#include "support/files_and_scripts.h"

namespace plx::test {

inline std::string A() {
  return Record("D 135,2", "Set A", "C:\\A.BAT");
}
inline std::string B() {
  return Record("I 03-15-1994,7", "Set B", "C:\\B.BAT");
}
inline std::string C() {
  return Record("D 7,0", "Set C", "C:\\C.BAT");
}

}  // namespace plx::test
