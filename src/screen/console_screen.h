// Console services, the screen and the keyboard: the 640x350 surface used as 80x25 text
// cells, the cursor and colours, lines and filled boxes, and the one-key read. Implemented
// in platform/ over the one screen model and the display in use. A failing operation does
// not return: it raises its failure code.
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

// A line of at most 80 characters over the form's last row (the status line where a
// display has one below the form); the cells under it stay as they are and show again
// when it goes. An empty text takes it away.
void ShowNotice(const std::string& text);

// Waits for one key, no echo; an extended key gives 0 alone (the key codes are in
// platform/console/console_codes.h).
Int16 ReadKey();

}  // namespace plx
