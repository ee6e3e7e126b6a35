// Console services, the system: the time-of-day clock and the date, the directories, the
// command line, the end of the program and software interrupts. Implemented in platform/;
// a failing operation does not return: it raises its failure code.
#pragma once

#include <string>

#include "platform/console/console_codes.h"
#include "platform/console/failure.h"
#include "platform/console/int16.h"

namespace plx {

// Clock and date.
double SecondsSinceMidnight();  // 0 <= t < 86400
// Between clock readings of a timed wait that ends when the clock reads `until` (past
// 86400: after midnight): sleeps until then or until input comes, whichever is first.
void WaitBriefly(const double& until);
std::string CurrentDate();  // "mm-dd-yyyy"; also without a display (--check)

// Whether standard output goes to a person's terminal that shows bold and dim (the reports'
// styles): not to a pipe or a file, not with NO_COLOR set, not on TERM=dumb.
bool StyledOutput();
// The columns of the terminal standard output goes to; 0 when it goes to a pipe or a file.
int OutputColumns();

// Directories and the command line.
std::string CurrentDirectory();
void ChangeDirectory(const std::string& path);
std::string ProgramFilePath();  // the running program's own file, full path
std::string ChosenDirectory();  // the directory given with --dir, full path; empty: none
std::string CommandLine();      // after the program name, leading blanks dropped, a-z upper-cased

// The program ends with this exit status (files closed, display restored).
[[noreturn]] void EndProgram(int status);

// Software interrupts through a register block (platform/console/console_codes.h); 33h
// reaches the mouse driver.
void SoftwareInterrupt(const Int16& number, RegisterBlock& block);

}  // namespace plx
