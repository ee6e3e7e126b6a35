/*
 * Compares each new grid of cells with a copy of the last one and returns the terminal bytes that
 * make up the difference. A changed row is reached by relative cursor moves, cleared and written
 * afresh, after which the cursor goes to its requested place. The position is tracked, not
 * queried, so each returned string must reach the terminal complete and in order, and a cleared
 * terminal needs Restart before the next Update.
 */
#include "platform/terminal/text_screen_stream.h"

#include <utility>

#include "platform/console/code_page.h"

namespace plx::terminal {
namespace {

// Light grey on black is how the text screen starts: shown in the terminal's own colours.
bool Plain(const Cell& cell) {
  return cell.foreground == 7 && cell.background == 0;
}

bool Invisible(const Cell& cell) {
  // A blank on background 0 shows nothing whatever its foreground, so such cells can be dropped at
  // a row's end.
  return (cell.character == ' ' || cell.character == 0) && (Plain(cell) || cell.background == 0);
}

bool RowBlank(const std::array<Cell, kScreenColumns>& row) {
  for (const Cell& cell : row) {
    if (!Invisible(cell)) {
      return false;
    }
  }
  return true;
}

bool SameCell(const Cell& a, const Cell& b) {
  return a.character == b.character && a.foreground == b.foreground && a.background == b.background;
}

bool SameRow(const std::array<Cell, kScreenColumns>& a, const std::array<Cell, kScreenColumns>& b) {
  for (int i = 0; i < kScreenColumns; ++i) {
    if (!SameCell(a[i], b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

TextScreenStream::TextScreenStream(TextCapabilities capabilities)
    : capabilities_(std::move(capabilities)) {}

void TextScreenStream::MoveToRow(int row, std::string& out) {
  if (row > terminalRow_) {
    // Line feeds, so that a terminal already at its bottom line scrolls.
    out += '\r';
    out.append(static_cast<std::size_t>(row - terminalRow_), '\n');
    terminalColumn_ = 1;
  } else if (row < terminalRow_) {
    out += '\r';
    out += capabilities_.up(terminalRow_ - row);
    terminalColumn_ = 1;
  }
  terminalRow_ = row;
  // Does not shrink before Restart, so a row that once had a line is still cleared when it turns
  // blank.
  if (row > linesUsed_) {
    linesUsed_ = row;
  }
}

std::string TextScreenStream::RowBytes(const std::array<Cell, kScreenColumns>& row) const {
  int length = kScreenColumns;
  while (length > 0 && Invisible(row[static_cast<std::size_t>(length - 1)])) {
    --length;
  }
  std::string out;
  bool coloured = false;
  int foreground = -1;
  int background = -1;
  for (int i = 0; i < length; ++i) {
    const Cell& cell = row[static_cast<std::size_t>(i)];
    if (Plain(cell)) {
      if (coloured) {
        out += capabilities_.plain;
        coloured = false;
      }
    } else if (!coloured || cell.foreground != foreground || cell.background != background) {
      // Colours go out when they change: three cells in a row of 15 on 1 cost one sequence.
      out += capabilities_.colours(cell.foreground, cell.background);
      coloured = true;
      foreground = cell.foreground;
      background = cell.background;
    }
    out += Utf8(cell.character == 0 ? U' ' : Cp437ToUnicode(cell.character));
  }
  if (coloured) {
    out += capabilities_.plain;
  }
  return out;
}

void TextScreenStream::Restart() {
  shown_ = CellGrid{};
  terminalRow_ = 1;
  terminalColumn_ = 1;
  linesUsed_ = 1;
}

std::string TextScreenStream::Update(const CellGrid& cells, int cursorRow, int cursorColumn) {
  std::string out;
  for (int row = 1; row <= kScreenRows; ++row) {
    const auto& cellsOfRow = cells[static_cast<std::size_t>(row - 1)];
    auto& shownRow = shown_[static_cast<std::size_t>(row - 1)];
    if (SameRow(cellsOfRow, shownRow)) {
      continue;
    }
    // Stored even when the row is then skipped, so that it compares equal next time.
    shownRow = cellsOfRow;
    if (row > linesUsed_ && RowBlank(cellsOfRow)) {
      continue;  // no line there yet, and nothing to put on one
    }
    MoveToRow(row, out);
    if (terminalColumn_ != 1) {
      out += '\r';
    }
    // Plain comes before the clear because many terminals erase with the current background.
    out += capabilities_.plain;
    out += capabilities_.clearToEndOfLine;
    out += RowBytes(cellsOfRow);
    // Matches no real column, so the next move on this line begins with a carriage return.
    terminalColumn_ = -1;  // wherever the text ended
  }
  if (out.empty() && cursorRow == terminalRow_ && cursorColumn == terminalColumn_) {
    return out;
  }
  MoveToRow(cursorRow, out);
  if (terminalColumn_ != cursorColumn) {
    out += '\r';
    if (cursorColumn > 1) {
      // Columns count from 1: column 5 is a return and right(4), column 1 the return alone.
      out += capabilities_.right(cursorColumn - 1);
    }
    terminalColumn_ = cursorColumn;
  }
  return out;
}

}  // namespace plx::terminal
