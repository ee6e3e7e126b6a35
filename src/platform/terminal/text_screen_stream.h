// The text screen shown as the terminal's own screen: each row the program writes
// appears on a line of the terminal, counted from the line the cursor was on when the
// program started, as a plain program's output would. Clearing the text screen erases
// those lines only; nothing the terminal showed before is touched.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/console/screen_model.h"

namespace plx::terminal {

struct TextCapabilities {
  std::string clearToEndOfLine = "\x1b[K";
  std::string plain = "\x1b[m";                 // attributes and colours back to the terminal's own
  std::function<std::string(int count)> up;     // cursor up by count lines
  std::function<std::string(int count)> right;  // cursor right by count columns
  std::function<std::string(int foreground, int background)> colours;  // palette colours
};

class TextScreenStream {
 public:
  explicit TextScreenStream(TextCapabilities capabilities);

  // The bytes that bring the terminal's lines in line with the text screen and put the
  // terminal's cursor at the text cursor. Empty when nothing changed.
  std::string Update(const CellGrid& cells, int cursorRow, int cursorColumn);

  // The terminal was cleared and its cursor sent home: the lines start again at the top.
  void Restart();

 private:
  void MoveToRow(int row, std::string& out);
  std::string RowBytes(const std::array<Cell, kScreenColumns>& row) const;

  TextCapabilities capabilities_;
  CellGrid shown_{};
  int terminalRow_ = 1;  // the text-screen row the terminal's cursor is on
  int terminalColumn_ = 1;
  int linesUsed_ = 1;  // rows that have a line in the terminal so far
};

}  // namespace plx::terminal
