// One text line of the form (a message line or the path), a whole screen row. Characters
// are added and removed at the end only; the first typed character replaces a line that
// was not empty. TAB and ENTER both keep what was typed and differ in how they tidy up.
//
// The editor asks the console where the cursor stands instead of counting columns. A
// character written into the last column moves the cursor to the next row, so every step
// that writes there puts the cursor back on the line's own row.
#include "editors/accepted_values.h"
#include "editors/field_editors.h"
#include "editors/field_entry.h"
#include "platform/console/code_page.h"
#include "screen/console_screen.h"
#include "screen/form.h"

namespace plx {
namespace {

constexpr int kLastColumn = 80;
constexpr std::size_t kLineLength = 80;

// Line state of one call.
struct LineEdit {
  const Int16& row;
  const Int16& start;
  const Int16& eraseColour;
  std::string& text;
  bool firstKey = true;         // nothing typed into the line yet
  bool lastColumnFull = false;  // the last column holds a typed character, not the bar
};

void EraseMarkAtStart(const LineEdit& line) {
  MoveCursor(line.row, line.start);
  DrawFieldMark(line.row, line.start, line.eraseColour);
  MoveCursor(line.row, line.start);
}

void Backspace(LineEdit& line) {
  const Int16 column = CursorColumn();
  if (column <= line.start || line.text.empty()) return;
  if (column < kLastColumn) {
    WriteText(" ");
    ShowBar(line.row, column - 1);
  } else if (line.lastColumnFull) {
    WriteText(KeyText(kCursorBar));
    MoveCursor(line.row, kLastColumn);
    line.lastColumnFull = false;
  } else {
    WriteText(" ");
    ShowBar(line.row, kLastColumn - 1);
  }
  line.text.pop_back();
}

void FinishWithTab(LineEdit& line) {
  if (line.firstKey && !line.text.empty()) EraseMarkAtStart(line);
  const Int16 column = CursorColumn();
  if (!line.text.empty() && column > line.start &&
      !(column == kLastColumn && line.text.size() == kLineLength))
    WriteText(" ");
  if (line.text.empty() && column == line.start) {
    WriteText(" ");
    EraseMarkAtStart(line);
  }
}

void FinishWithEnter(LineEdit& line) {
  if (line.firstKey && !line.text.empty()) EraseMarkAtStart(line);
  if (CursorColumn() == line.start && line.text.empty()) {
    MoveCursor(line.row, line.start);
    WriteText(" ");
    MoveCursor(line.row, line.start);
  }
  const Int16 column = CursorColumn();
  if (column > line.start && column < kLastColumn) {
    WriteText(" ");
  } else if (column == kLastColumn) {
    WriteText(line.text.size() == kLineLength ? line.text.substr(kLineLength - 1) : " ");
    MoveCursor(line.row, line.start);
  }
}

void Type(LineEdit& line, const Int16& key) {
  if (line.firstKey && !line.text.empty()) {
    line.text.clear();
    MoveCursor(line.row, line.start);
    WriteText(std::string(kLineLength, ' '));
    EraseMarkAtStart(line);
  }
  const Int16 column = CursorColumn();
  if (column < kLastColumn - 1) {
    WriteWithBar(KeyText(key), column + 1);
    line.text += KeyText(key);
  } else if (column == kLastColumn - 1) {
    WriteText(KeyText(key) + KeyText(kCursorBar));  // the bar in the last column
    MoveCursor(line.row, kLastColumn);
    line.text += KeyText(key);
  } else if (!line.lastColumnFull) {
    WriteText(KeyText(key));
    MoveCursor(line.row, kLastColumn);
    line.text += KeyText(key);
    line.lastColumnFull = true;
  }
  line.firstKey = false;
}

}  // namespace

void EditLine(const Int16& row, const Int16& startColumn, const Int16& eraseColour,
              std::string& text) {
  LineEdit line{row, startColumn, eraseColour, text};
  MoveCursor(row, startColumn);
  if (!text.empty()) {
    text = TrimBlanks(text);
    ShowFieldMark(row, startColumn);
  } else {
    ShowBar(row, startColumn);
  }
  for (;;) {
    const Int16 key = ReadKey();
    if (key == kBackspaceKey) {
      Backspace(line);
    } else if (key == kTabKey) {
      FinishWithTab(line);
      return;
    } else if (key == kEnterKey) {
      FinishWithEnter(line);
      return;
    } else if (LineTakes(key)) {
      // Not an arrow or function key, which has no character: taking it would hide a NUL
      // in the line; nor a line feed, which would end the line inside the record when it
      // is saved, so that the file could not be read again.
      Type(line, key);
    }
  }
}

}  // namespace plx
