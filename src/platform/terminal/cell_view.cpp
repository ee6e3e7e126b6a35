#include "platform/terminal/cell_view.h"

#include <optional>

#include "platform/console/code_page.h"
#include "platform/terminal/cell_pixels.h"

namespace plx::terminal {
namespace {

std::uint8_t Resolved(const ScreenModel& screen, std::uint8_t colour) {
  return colour == 0 ? screen.background : colour;
}

bool IsBlank(std::uint8_t character) {
  return character == ' ' || character == 0;
}

// A written character: the surface may have drawn over its lower part since (the field
// mark), which shows as an underline.
ShownCell CharacterCell(const ScreenModel& screen, const Cell& cell, const CellPixels& pixels) {
  ShownCell shown;
  shown.glyph = Cp437ToUnicode(cell.character);
  shown.foreground = Resolved(screen, cell.foreground);
  shown.background = Resolved(screen, cell.background);
  const auto& glyph = Glyph(cell.character);
  for (int y = kCellHeight / 2; y < kCellHeight && !shown.underline; ++y) {
    int differing = 0;
    for (int x = 0; x < kCellWidth; ++x) {
      const bool ink = (glyph[y] & (0x80 >> x)) != 0;
      if (pixels[y][x] != (ink ? shown.foreground : shown.background)) {
        ++differing;
      }
    }
    shown.underline = differing >= kShortestHorizontal;
  }
  return shown;
}

// The longest line through the cell as the block element on that side.
ShownCell ThinBlockCell(const CellLines& lines) {
  ShownCell shown;
  shown.background = lines.base;
  shown.foreground = lines.base;
  // Compare the two as fractions of the cell's width and height.
  if (lines.horizontal &&
      (!lines.vertical || lines.rowLength * kCellHeight >= lines.columnLength * kCellWidth)) {
    shown.glyph = lines.row < kCellHeight / 2 ? kLineAtTop : kLineAtBottom;
    shown.foreground = lines.rowColour;
  } else if (lines.vertical) {
    shown.glyph = lines.column < kCellWidth / 2 ? kLineAtLeft : kLineAtRight;
    shown.foreground = lines.columnColour;
  }
  return shown;
}

// The line-drawing character with arms towards the given sides.
char32_t LineDrawing(bool left, bool right, bool up, bool down) {
  const int arms = (left ? 1 : 0) | (right ? 2 : 0) | (up ? 4 : 0) | (down ? 8 : 0);
  static constexpr char32_t kByArms[16] = {
      U' ',      U'\u2500', U'\u2500', U'\u2500',  // none, left, right, both: ─
      U'\u2502', U'\u2518', U'\u2514', U'\u2534',  // up: │ ┘ └ ┴
      U'\u2502', U'\u2510', U'\u250C', U'\u252C',  // down: │ ┐ ┌ ┬
      U'\u2502', U'\u2524', U'\u251C', U'\u253C',  // up and down: │ ┤ ├ ┼
  };
  return kByArms[arms];
}

// The lines of the cell and of its four neighbours (nothing beyond the screen) as one
// line-drawing character. A line that ends in this cell turns the corner towards a
// neighbour's line that meets it there, so that boxes close; a cell with only the corner
// pixel of a box becomes that corner.
ShownCell LineDrawingCell(const CellLines& here, const CellLines* above, const CellLines* below,
                          const CellLines* before, const CellLines* after) {
  ShownCell shown;
  shown.background = here.base;
  shown.foreground = here.base;
  bool left = here.horizontal && here.left;
  bool right = here.horizontal && here.right;
  bool up = here.vertical && here.top;
  bool down = here.vertical && here.bottom;
  if (here.horizontal && !left && !right) {
    left = right = true;  // a line inside the cell, reaching neither side
  }
  if (here.vertical && !up && !down) {
    up = down = true;
  }
  const bool fromAbove = above != nullptr && above->vertical && above->bottom;
  const bool fromBelow = below != nullptr && below->vertical && below->top;
  const bool fromBefore = before != nullptr && before->horizontal && before->right;
  const bool fromAfter = after != nullptr && after->horizontal && after->left;
  if (here.horizontal && !here.vertical && left != right) {
    up = fromAbove;
    down = fromBelow && !fromAbove;
  } else if (here.vertical && !here.horizontal && up != down) {
    left = fromBefore;
    right = fromAfter && !fromBefore;
  } else if (!here.horizontal && !here.vertical && here.ink) {
    // One arm each way, or nothing: a stray pixel is not a corner.
    if ((fromAbove != fromBelow) && (fromBefore != fromAfter)) {
      up = fromAbove;
      down = fromBelow;
      left = fromBefore;
      right = fromAfter;
    }
  }
  shown.glyph = LineDrawing(left, right, up, down);
  if (shown.glyph == U' ') {
    return shown;
  }
  if (here.horizontal &&
      (!here.vertical || here.rowLength * kCellHeight >= here.columnLength * kCellWidth)) {
    shown.foreground = here.rowColour;
  } else if (here.vertical) {
    shown.foreground = here.columnColour;
  } else {
    shown.foreground = here.inkColour;
  }
  return shown;
}

bool IsCharacterCell(const ScreenModel& screen, int row, int column) {
  return !IsBlank(screen.graphicsCells[row][column].character);
}

// The lines of every cell without a character; nothing for a cell holding one, which
// has no lines of its own to meet.
using LinesGrid = std::array<std::array<std::optional<CellLines>, kScreenColumns>, kScreenRows>;

std::optional<CellLines> LinesAt(const ScreenModel& screen, int row, int column) {
  if (row < 0 || row >= kScreenRows || column < 0 || column >= kScreenColumns ||
      IsCharacterCell(screen, row, column)) {
    return std::nullopt;
  }
  return LinesOf(PixelsOf(screen, row, column));
}

template <typename Lines>
ShownCell LineDrawingAt(const CellLines& here, int row, int column, Lines lines) {
  const auto above = lines(row - 1, column);
  const auto below = lines(row + 1, column);
  const auto before = lines(row, column - 1);
  const auto after = lines(row, column + 1);
  return LineDrawingCell(here, above ? &*above : nullptr, below ? &*below : nullptr,
                         before ? &*before : nullptr, after ? &*after : nullptr);
}

}  // namespace

ShownCell ViewGraphicsCell(const ScreenModel& screen, int row, int column, EdgeStyle edges) {
  const Cell& cell = screen.graphicsCells[row][column];
  const CellPixels pixels = PixelsOf(screen, row, column);
  if (IsCharacterCell(screen, row, column)) {
    return CharacterCell(screen, cell, pixels);
  }
  const CellLines here = LinesOf(pixels);
  if (edges == EdgeStyle::kThinBlocks) {
    return ThinBlockCell(here);
  }
  return LineDrawingAt(here, row, column, [&](int r, int c) { return LinesAt(screen, r, c); });
}

namespace {

// The rows of out that `redo` names, from the screen; the others stay as they are.
void ViewRows(const ScreenModel& screen, ShownGrid& out, EdgeStyle edges,
              const std::array<bool, kScreenRows>& redo) {
  if (edges == EdgeStyle::kThinBlocks) {
    for (int row = 0; row < kScreenRows; ++row) {
      if (!redo[row]) continue;
      for (int column = 0; column < kScreenColumns; ++column) {
        out[row][column] = ViewGraphicsCell(screen, row, column, edges);
      }
    }
    return;
  }
  // The lines of the rows redone and of their neighbours, each cell's worked out once.
  static LinesGrid lines;  // large; one frame at a time
  std::array<bool, kScreenRows> needed{};
  for (int row = 0; row < kScreenRows; ++row) {
    needed[row] =
        redo[row] || (row > 0 && redo[row - 1]) || (row + 1 < kScreenRows && redo[row + 1]);
    if (!needed[row]) continue;
    for (int column = 0; column < kScreenColumns; ++column) {
      lines[row][column] = LinesAt(screen, row, column);
    }
  }
  auto get = [&](int r, int c) -> std::optional<CellLines> {
    if (r < 0 || r >= kScreenRows || c < 0 || c >= kScreenColumns) return std::nullopt;
    return lines[r][c];
  };
  for (int row = 0; row < kScreenRows; ++row) {
    if (!redo[row]) continue;
    for (int column = 0; column < kScreenColumns; ++column) {
      const Cell& cell = screen.graphicsCells[row][column];
      out[row][column] = lines[row][column]
                             ? LineDrawingAt(*lines[row][column], row, column, get)
                             : CharacterCell(screen, cell, PixelsOf(screen, row, column));
    }
  }
}

}  // namespace

void ViewGraphicsScreen(const ScreenModel& screen, ShownGrid& out, EdgeStyle edges) {
  std::array<bool, kScreenRows> every;
  every.fill(true);
  ViewRows(screen, out, edges, every);
}

const ShownGrid& ScreenView::Update(const ScreenModel& screen, EdgeStyle edges) {
  std::array<bool, kScreenRows> redo{};
  for (int row = 0; row < kScreenRows; ++row) {
    const bool changed = screen.rowVersion[static_cast<std::size_t>(row)] > version_;
    redo[row] = !valid_ || edges != edges_ || changed;
  }
  if (edges == EdgeStyle::kLineDrawing) {
    // A row's corners depend on the rows beside it.
    std::array<bool, kScreenRows> beside = redo;
    for (int row = 0; row < kScreenRows; ++row) {
      beside[row] =
          redo[row] || (row > 0 && redo[row - 1]) || (row + 1 < kScreenRows && redo[row + 1]);
    }
    redo = beside;
  }
  ViewRows(screen, cells_, edges, redo);
  valid_ = true;
  edges_ = edges;
  version_ = screen.version;
  return cells_;
}

}  // namespace plx::terminal
