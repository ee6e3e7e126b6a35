// Console services, the one text file: reading plx.cfg, writing it whole, and the lock
// that keeps one editor per file. Only the store and the control use them; the screen,
// the interaction loops and the editors never touch a file. A failing operation does not
// return: it raises its failure code.
#pragma once

#include <string>
#include <string_view>

#include "platform/console/failure.h"

namespace plx {

// One text file at a time. Writing never destroys the old file: CloseFile puts the new
// contents in its place whole, or leaves it as it was, keeps the contents in a rescue file
// and raises. A file that is no longer the one last read there is not overwritten.
void OpenForReading(const std::string& name);  // a missing file raises 53
void OpenForWriting(const std::string& name);
std::string ReadLine();  // the line without its end (CR LF or LF); past the end raises 62
// The current line in pieces of bounded length: true with the piece that ends the line.
// A piece is the file's own bytes as read, valid until the next call on the file.
bool ReadLinePiece(std::string_view& piece);
bool AtEndOfFile();
// What ended the line a ReadLinePiece last finished (for reports on the file's own bytes).
enum class LineEnd { kCrLf, kLfAlone, kNone };
LineEnd LastLineEnd();
void WriteLine(const std::string& text);  // ends the line with CR LF
// Whether `bytes` are exactly what the file last opened for reading held as it was read,
// all of it (a file that was not there held nothing). Opens nothing: what was read counts.
bool LoadedFileHeld(const std::string& bytes);
// Puts the lines in place; when that fails and no rescue file can be written either, it
// raises kEditsNotKept (the reason in the detail) and nothing has changed.
void CloseFile();

// One editor per file: a lock taken before the file is read and held to the program's end.
// A file another editor holds raises 75, naming it and, where known, that editor's process
// and user; a symbolic link someone else could have planted raises 70. Where no lock can be
// taken though the user may write the file, LockObstacle gives the reason and the program
// goes on. LockRepair: the line that says a file a Save left half rewritten was put back.
void LockForEditing(const std::string& name);
std::string LockObstacle();
std::string LockRepair();
// Why a Save could not write the file ("permission denied"), or empty when it could.
std::string SaveObstacle(const std::string& name);

}  // namespace plx
