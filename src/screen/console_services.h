// Console services: the operations every part of the editor is built on (screen,
// keyboard, clock, date, directory, command line, one text file, software interrupts).
// They are implemented in platform/, over the one screen model and the display in use.
// A failing operation does not return: it raises its failure code.
#pragma once

#include <string>

#include "platform/console/console_codes.h"
#include "platform/console/failure.h"
#include "platform/console/int16.h"

namespace plx {

// Characters of code page 437 with a meaning on the form.
inline constexpr int kBlank = 32;
inline constexpr int kCheckMark = 251;
inline constexpr int kCursorBar = 179;

// Screen.
void EnterGraphicsMode();  // the 640x350 surface, cleared
void LeaveGraphicsMode();  // back to the 80x25 text screen
void SetColours(const Int16& foreground);
void SetColours(const Int16& foreground, const Int16& background);
void ClearScreen();  // the current screen in the background colour, cursor at (1, 1)
void MoveCursor(const Int16& row, const Int16& column);
void MoveCursor(const Int16& column);  // keeps the row
Int16 CursorRow();
Int16 CursorColumn();
// Fills cells rightwards from the cursor (bytes are code page 437); writing into column 80
// or ending the line moves the cursor to column 1 of the next row; never scrolls.
void WriteText(const std::string& text, bool endLine = false);
void DrawLine(const Int16& x1, const Int16& y1, const Int16& x2, const Int16& y2,
              const Int16& colour);
void FillBox(const Int16& x1, const Int16& y1, const Int16& x2, const Int16& y2,
             const Int16& colour);

// Which parameter set of how many the form shows. The surface does not change; a display
// with room beside the form may say it there.
void ShowSetPosition(const Int16& set, const Int16& count);

// Keyboard: waits for one key, no echo; an extended key gives 0 alone (the key codes are
// in platform/console_codes.h).
Int16 ReadKey();

// Clock and date.
double SecondsSinceMidnight();  // 0 <= t < 86400
void WaitBriefly();             // between clock readings of a timed wait
std::string CurrentDate();      // "mm-dd-yyyy"; also without a display (--check)

// Directories and the command line.
std::string CurrentDirectory();
void ChangeDirectory(const std::string& path);
std::string ProgramFilePath();  // the running program's own file, full path
std::string ChosenDirectory();  // the directory given with --dir, full path; empty: none
std::string CommandLine();      // after the program name, leading blanks dropped, a-z upper-cased

// One text file at a time. Writing never destroys the old file: CloseFile puts the new
// contents in its place whole, or leaves it as it was, keeps the contents in a rescue file
// and raises. A file that is no longer the one last read there is not overwritten.
void OpenForReading(const std::string& name);  // a missing file raises 53
void OpenForWriting(const std::string& name);
std::string ReadLine();  // the line without its end (CR LF or LF); past the end raises 62
// The current line in pieces of bounded length: true with the piece that ends the line.
bool ReadLinePiece(std::string& piece);
bool AtEndOfFile();
void WriteLine(const std::string& text);  // ends the line with CR LF
void CloseFile();

// One editor per file: a lock taken before the file is read and held to the program's end.
// A file another editor holds raises 75, naming it and, where known, that editor's process
// and user; a symbolic link someone else could have planted raises 70. Where no lock can be
// taken, LockObstacle gives the reason and the program goes on.
void LockForEditing(const std::string& name);
std::string LockObstacle();
// Why a Save could not write the file ("permission denied"), or empty when it could.
std::string SaveObstacle(const std::string& name);

// The program ends with this exit status (files closed, display restored).
[[noreturn]] void EndProgram(int status);

// Software interrupts through a register block (platform/console_codes.h); 33h reaches
// the mouse driver.
void SoftwareInterrupt(const Int16& number, RegisterBlock& block);

}  // namespace plx
