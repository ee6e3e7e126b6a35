// The system's own texts as the tests expect them, written out here rather than taken from
// the code, so that a changed text fails the tests.
#pragma once

#include <string>

namespace plx::test {

// The line that stays on standard error when the form is gone after a Save of `sets`
// parameter sets into `file` (the path as the editor names plx.cfg).
inline std::string SavedLine(int sets, const std::string& file) {
  return "plx_cfg: saved " + std::to_string(sets) +
         (sets == 1 ? " parameter set" : " parameter sets") + " to " + file + "\n";
}

// The line after Ctrl-C, or a closed window.
inline std::string QuitLine(const std::string& file) {
  return "plx_cfg: quit without saving; " + file + " is unchanged\n";
}

// The six 64-character rows of the loading-failure notice, rows 8 to 13 from column 9.
inline const char* const kLoadingFailureNotice[] = {
    "                       Loading Failure                          ",
    "                                                                ",
    "   Maximum number of programs in configuration file exceeded.   ",
    "     Only the first 100 program parameters will be loaded.      ",
    "           For additional help see the documentation.           ",
    "                                                                ",
};

}  // namespace plx::test
