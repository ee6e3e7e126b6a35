// Raising: the one road for run-time failures and for the four commands.
// A raise is a C++ exception carrying the numeric code; nothing after the point of
// raising runs, and whoever catches it decides by the code alone.
#pragma once

#include <string>

namespace plx {

// The platform's failure codes, of the family the system was written against.
enum FailureCode : int {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kSubscriptOutOfRange = 9,
  kBadFileNameOrNumber = 52,
  kFileNotFound = 53,
  kDeviceIoError = 57,
  kDiskFull = 61,
  kInputPastEndOfFile = 62,
  kBadFileName = 64,
  kPermissionDenied = 70,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
  // Not of that family: Save failed and no place took the edits either. The editor goes
  // back to the form with the reason shown, so that the user can make room and save again.
  kEditsNotKept = 80,
};

// What a raise carries: the code, and for failures a short detail a person can act on
// (the file name and the operating system's reason).
struct Raised {
  int code;
  std::string detail;
};

[[noreturn]] void Raise(int code, std::string detail = {});

// Raises the failure code that stands for an operating-system error number.
[[noreturn]] void RaiseFromErrno(int osError, const std::string& what);

// The code's meaning for reports ("input past end of file"), or "unknown failure".
const char* FailureMeaning(int code);
// The meaning of the code an operating-system error number raises ("permission denied").
const char* MeaningOfErrno(int osError);

// Bytes as they may go to a terminal in a message: control bytes and bytes from 127 up as
// \xNN, so that no file or script can move the cursor, set a title or reset the terminal.
std::string Escaped(const std::string& bytes);

// The program ends: thrown by EndProgram and by the displays (window closed, signal,
// script used up), caught by main, which restores the display and exits with it.
struct ProgramEnd {
  int status;
};

// A mistake on the command line or in a headless script: one line, exit status 2.
struct UsageError {
  std::string message;
};

// Exit statuses.
inline constexpr int kExitSaved = 0;
inline constexpr int kExitUnrecoverable = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitScriptUsedUp = 3;
inline constexpr int kExitWouldChange = 4;  // --check: Save would change the file
inline constexpr int kExitFindings = 5;     // --lint: a schedule looks wrong
inline constexpr int kExitSignalBase = 128;
// Ctrl-C, or a window's close button: ended by the user before a Save (SIGINT's status).
inline constexpr int kExitInterrupted = kExitSignalBase + 2;

}  // namespace plx
