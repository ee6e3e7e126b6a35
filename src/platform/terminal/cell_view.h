// What one cell of the graphics screen looks like in a terminal, which can show only
// one character per cell: the written character where the grid holds one, otherwise a
// thin block element standing for the line that the surface draws through the cell.
#pragma once

#include <array>
#include <cstdint>

#include "platform/console/screen_model.h"

namespace plx::terminal {

// Block elements that stand for a one-pixel line along one side of a cell.
inline constexpr char32_t kLineAtTop = U'\u2594';     // ▔
inline constexpr char32_t kLineAtBottom = U'\u2581';  // ▁
inline constexpr char32_t kLineAtLeft = U'\u258F';    // ▏
inline constexpr char32_t kLineAtRight = U'\u2595';   // ▕

// How the lines through empty cells are shown: as the thin block element on the line's
// side, where the terminal draws those flush with the cell's edge, or as line-drawing
// characters (─ │ and the corners where lines meet), which hold together everywhere.
enum class EdgeStyle { kThinBlocks, kLineDrawing };

struct ShownCell {
  char32_t glyph = U' ';
  std::uint8_t foreground = 7;  // colour numbers 0-15, colour 0 already read as the background
  std::uint8_t background = 0;
  bool underline = false;  // a line drawn under a written character (the field mark)
  bool operator==(const ShownCell&) const = default;
};

using ShownGrid = std::array<std::array<ShownCell, kScreenColumns>, kScreenRows>;

// One cell; row and column from 0.
ShownCell ViewGraphicsCell(const ScreenModel& screen, int row, int column,
                           EdgeStyle edges = EdgeStyle::kThinBlocks);

// Every cell of the graphics screen.
void ViewGraphicsScreen(const ScreenModel& screen, ShownGrid& out,
                        EdgeStyle edges = EdgeStyle::kThinBlocks);

// The view of the graphics screen kept from frame to frame: an update redoes only the
// rows the console services changed since the one before (ScreenModel::rowVersion), and
// with line drawing the rows above and below them, whose corners look at them. The
// first update, and one with other edges, does every row.
class ScreenView {
 public:
  const ShownGrid& Update(const ScreenModel& screen, EdgeStyle edges = EdgeStyle::kThinBlocks);

 private:
  ShownGrid cells_{};
  bool valid_ = false;
  EdgeStyle edges_ = EdgeStyle::kThinBlocks;
  std::uint64_t version_ = 0;  // of the screen at the last update
};

}  // namespace plx::terminal
