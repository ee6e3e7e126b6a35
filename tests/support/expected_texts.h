// The system's own texts as the tests expect them, written out here rather than taken from
// the code, so that a changed text fails the tests.
#pragma once

namespace plx::test {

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
