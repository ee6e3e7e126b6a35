// The screen and keyboard of the console services: text into cells, lines and boxes on the
// surface, the two screens and their cursor and colours, all on the one screen model; and
// the one-key read from the display in use.
//
// Choices of this layer, where the old hardware left room:
// - A character cell and a cleared screen take the background colour's own number on the
//   surface; only what is drawn in colour 0 (and the fresh surface of graphics mode) keeps
//   0, which shows as whatever the background is at the time.
// - The screen never scrolls. Past the bottom the cursor stays on row 25: writing into
//   column 80 of row 25, or ending the line there, puts it at (25, 1).
// - MoveCursor keeps the cursor on the grid (rows 1-25, columns 1-80); colours are taken
//   modulo 16, as the adapter's four colour bits did.
// - Lines and boxes need the surface: outside graphics mode they draw nothing.
#include "screen/console_screen.h"

#include <algorithm>
#include <cstdlib>

#include "platform/console/display.h"
#include "platform/console/screen_model.h"
#include "platform/console/trace.h"

namespace plx {

namespace {

std::uint8_t ColourNumber(int colour) {
  return static_cast<std::uint8_t>(colour & 15);
}

CellGrid& CurrentGrid(ScreenModel& s) {
  return s.graphicsMode ? s.graphicsCells : s.textCells;
}

Cell& CellAt(CellGrid& grid, int row, int column) {
  return grid[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

void PutPixel(ScreenModel& s, int x, int y, std::uint8_t colour) {
  if (x < 0 || x >= kSurfaceWidth || y < 0 || y >= kSurfaceHeight) return;
  s.pixels[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = colour;
}

// Paints the whole 8x14 cell under the cursor: the glyph in the foreground colour, every
// other pixel in the background colour, so a character always replaces what was there.
void PaintCell(ScreenModel& s, std::uint8_t character) {
  const auto& glyph = Glyph(character);
  const std::size_t left = static_cast<std::size_t>((s.cursorColumn - 1) * kCellWidth);
  const std::size_t top = static_cast<std::size_t>((s.cursorRow - 1) * kCellHeight);
  for (std::size_t line = 0; line < kCellHeight; ++line) {
    auto& pixels = s.pixels[top + line];
    for (std::size_t bit = 0; bit < kCellWidth; ++bit) {
      const bool set = (glyph[line] & (0x80u >> bit)) != 0;
      pixels[left + bit] = set ? s.foreground : s.background;
    }
  }
}

void NextRow(ScreenModel& s) {
  s.cursorColumn = 1;
  if (s.cursorRow < kScreenRows) ++s.cursorRow;
}

}  // namespace

void EnterGraphicsMode() {
  ScreenModel& s = Screen();
  if (!s.graphicsMode) {
    s.savedTextRow = s.cursorRow;
    s.savedTextColumn = s.cursorColumn;
    s.savedTextForeground = s.foreground;
    s.savedTextBackground = s.background;
    s.graphicsMode = true;
  }
  for (auto& row : s.pixels) row.fill(0);
  for (auto& row : s.graphicsCells) row.fill(Cell{});
  s.cursorRow = s.cursorColumn = 1;
  s.Changed();
  TraceMode(true);
}

void LeaveGraphicsMode() {
  ScreenModel& s = Screen();
  if (s.graphicsMode) {
    s.graphicsMode = false;
    s.cursorRow = s.savedTextRow;
    s.cursorColumn = s.savedTextColumn;
    s.foreground = s.savedTextForeground;
    s.background = s.savedTextBackground;
    s.Changed();
  }
  TraceMode(false);
}

void SetColours(const Int16& foreground) {
  ScreenModel& s = Screen();
  s.foreground = ColourNumber(foreground);
  s.ChangedNoRow();
}

void SetColours(const Int16& foreground, const Int16& background) {
  ScreenModel& s = Screen();
  s.foreground = ColourNumber(foreground);
  const std::uint8_t before = s.background;
  s.background = ColourNumber(background);
  if (s.background != before) {
    s.Changed();  // colour 0 on the surface now shows as the new background
  } else {
    s.ChangedNoRow();
  }
}

void ClearScreen() {
  ScreenModel& s = Screen();
  if (s.graphicsMode) {
    for (auto& row : s.pixels) row.fill(s.background);
  }
  for (auto& row : CurrentGrid(s)) row.fill(Cell{kBlank, s.foreground, s.background});
  s.cursorRow = s.cursorColumn = 1;
  s.Changed();
  TraceClear(s.graphicsMode);
}

void MoveCursor(const Int16& row, const Int16& column) {
  ScreenModel& s = Screen();
  s.cursorRow = std::clamp(static_cast<int>(row), 1, kScreenRows);
  s.cursorColumn = std::clamp(static_cast<int>(column), 1, kScreenColumns);
  s.ChangedNoRow();
}

void MoveCursor(const Int16& column) {
  MoveCursor(Screen().cursorRow, column);
}

Int16 CursorRow() {
  return Screen().cursorRow;
}

Int16 CursorColumn() {
  return Screen().cursorColumn;
}

void WriteText(const std::string& text, bool endLine) {
  ScreenModel& s = Screen();
  TraceText(s.graphicsMode, s.cursorRow, s.cursorColumn, text);
  CellGrid& grid = CurrentGrid(s);
  const int firstRow = s.cursorRow;
  bool wrapped = false;  // the last character went into column 80
  for (char byte : text) {
    const auto character = static_cast<std::uint8_t>(byte);
    CellAt(grid, s.cursorRow, s.cursorColumn) = Cell{character, s.foreground, s.background};
    if (s.graphicsMode) PaintCell(s, character);
    wrapped = s.cursorColumn == kScreenColumns;
    if (wrapped) {
      NextRow(s);
    } else {
      ++s.cursorColumn;
    }
  }
  // A line that just filled column 80 has already moved on: ending it moves no further.
  if (endLine && !wrapped) NextRow(s);
  // The rows written into: from the cursor's row at the start to its row now (it never
  // moves up, and stays on row 25 at the bottom).
  s.ChangedRows(firstRow - 1, text.empty() ? firstRow - 2 : s.cursorRow - 1);
}

void DrawLine(const Int16& x1, const Int16& y1, const Int16& x2, const Int16& y2,
              const Int16& colour) {
  ScreenModel& s = Screen();
  if (!s.graphicsMode) return;
  const std::uint8_t c = ColourNumber(colour);
  int x = x1, y = y1;
  const int dx = std::abs(x2 - x), dy = -std::abs(y2 - y);
  const int stepX = x < x2 ? 1 : -1, stepY = y < y2 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    PutPixel(s, x, y, c);
    if (x == x2 && y == y2) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y += stepY;
    }
  }
  s.ChangedRows(std::min<int>(y1, y2) / kCellHeight, std::max<int>(y1, y2) / kCellHeight);
}

void FillBox(const Int16& x1, const Int16& y1, const Int16& x2, const Int16& y2,
             const Int16& colour) {
  ScreenModel& s = Screen();
  if (!s.graphicsMode) return;
  const int left = std::max(std::min<int>(x1, x2), 0);
  const int right = std::min(std::max<int>(x1, x2), kSurfaceWidth - 1);
  const int top = std::max(std::min<int>(y1, y2), 0);
  const int bottom = std::min(std::max<int>(y1, y2), kSurfaceHeight - 1);
  if (left > right || top > bottom) return;
  const std::uint8_t c = ColourNumber(colour);
  for (int y = top; y <= bottom; ++y) {
    auto& pixels = s.pixels[static_cast<std::size_t>(y)];
    std::fill(pixels.begin() + left, pixels.begin() + right + 1, c);
  }
  // Cells the box covers whole lose their character: this is how a redrawn box wipes the
  // values that were in it. Cells it only touches keep theirs.
  const int firstColumn = (left + kCellWidth - 1) / kCellWidth + 1;
  const int lastColumn = (right + 1) / kCellWidth;
  const int firstRow = (top + kCellHeight - 1) / kCellHeight + 1;
  const int lastRow = (bottom + 1) / kCellHeight;
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = firstColumn; column <= lastColumn; ++column) {
      CellAt(s.graphicsCells, row, column) = Cell{kBlank, s.foreground, c};
    }
  }
  s.ChangedRows(top / kCellHeight, bottom / kCellHeight);
}

void ShowSetPosition(const Int16& set, const Int16& count) {
  ScreenModel& s = Screen();
  s.shownSet = static_cast<int>(set);
  s.setTotal = static_cast<int>(count);
  s.ChangedNoRow();
}

void ShowStyledNotice(const std::string& text, ScreenModel::NoticeStyle style) {
  ScreenModel& s = Screen();
  if (text == s.notice && style == s.noticeStyle) return;
  s.notice = text;
  s.noticeStyle = style;
  TraceNotice(text);
  // The rows a display may show it on: the last of the form, the last of 24.
  s.ChangedRows(kScreenRows - 2, kScreenRows - 1);
}

void ShowNotice(const std::string& text) {
  ShowStyledNotice(text, ScreenModel::NoticeStyle::kAlert);
}

Int16 ReadKey() {
  return CharacterOfKey(ReadQueuedKey());
}

}  // namespace plx
