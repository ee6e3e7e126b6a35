#include "platform/terminal/cell_view.h"

#include <cstring>
#include <optional>

#include "platform/console/code_page.h"

namespace plx::terminal {
namespace {

// A line shorter than this many pixels is noise, not an edge worth showing.
constexpr int kShortestHorizontal = 3;  // of the 8 pixels of a pixel row
constexpr int kShortestVertical = 5;    // of the 14 pixels of a pixel column

std::uint8_t Resolved(const ScreenModel& screen, std::uint8_t colour) {
  return colour == 0 ? screen.background : colour;
}

bool IsBlank(std::uint8_t character) {
  return character == ' ' || character == 0;
}

// The cell's pixels as shown (colour 0 read as the background).
using CellPixels = std::array<std::array<std::uint8_t, kCellWidth>, kCellHeight>;

// A pixel row of a cell is 8 bytes; its colours 0 as the background, all 8 at once: a
// byte is 0 where neither its high bit nor the carry into it from adding 0x7F is set.
static_assert(kCellWidth == sizeof(std::uint64_t));
std::uint64_t WithBackground(std::uint64_t row, std::uint8_t background) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  const std::uint64_t zero = ~(((row & kLow7) + kLow7) | row) & ~kLow7;  // 0x80 in each 0
  return row | (zero >> 7) * background;
}

CellPixels PixelsOf(const ScreenModel& screen, int row, int column) {
  CellPixels pixels;
  for (int y = 0; y < kCellHeight; ++y) {
    std::uint64_t bytes;
    std::memcpy(&bytes, &screen.pixels[row * kCellHeight + y][column * kCellWidth], sizeof bytes);
    bytes = WithBackground(bytes, screen.background);
    std::memcpy(pixels[y].data(), &bytes, sizeof bytes);
  }
  return pixels;
}

// The colour counted most often; of two counted as often, the lower.
std::uint8_t MostFrequent(const std::array<int, 16>& tally) {
  int best = 0;
  int most = tally[0];
  for (int colour = 1; colour < 16; ++colour) {
    if (tally[colour] > most) {
      best = colour;
      most = tally[colour];
    }
  }
  return static_cast<std::uint8_t>(best);
}

// The colour most pixels of a run have, ignoring those in `except`.
template <typename Get>
std::uint8_t Majority(int count, Get get, int except) {
  std::array<int, 16> tally{};
  for (int i = 0; i < count; ++i) {
    const int colour = get(i);
    if (colour != except) {
      ++tally[colour & 15];
    }
  }
  return MostFrequent(tally);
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

// The lines through a cell without a character: its main colour, the longest pixel row
// and pixel column that differ from it, and where they reach the cell's sides. Bytes
// throughout (a cell is 8x14 pixels): a frame keeps one for each of the 2,000 cells.
struct CellLines {
  std::uint8_t base = 0;
  bool horizontal = false;
  std::int8_t row = -1;  // pixel row of the horizontal line
  std::int8_t rowLength = 0;
  std::uint8_t rowColour = 0;
  bool left = false;  // the horizontal line reaches the cell's left side
  bool right = false;
  bool vertical = false;
  std::int8_t column = -1;  // pixel column of the vertical line
  std::int8_t columnLength = 0;
  std::uint8_t columnColour = 0;
  bool top = false;  // the vertical line reaches the cell's top
  bool bottom = false;
  bool ink = false;  // any pixel differs from the main colour
  std::uint8_t inkColour = 0;
};

// A cell's pixel rows as words, a byte a pixel (pixel x in byte x).
using CellRows = std::array<std::uint64_t, kCellHeight>;

constexpr std::uint64_t kEveryByte = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// 0x80 in each byte of `word` that is not 0, 0 in the others.
std::uint64_t NonZeroBytes(std::uint64_t word) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  return (((word & kLow7) + kLow7) | word) & kHighBits;
}

// How many bytes of a NonZeroBytes mask are set (a multiplication adds them up in the top
// byte; the machine's popcount is not there on every x86-64).
int CountBytes(std::uint64_t mask) {
  return static_cast<int>(((mask >> 7) * kEveryByte) >> 56);
}

// How many pixels of each colour: a colour at a time, for the colours the cell has (two
// or three, mostly), a word a pixel row.
std::array<int, 16> Tally(const CellRows& rows) {
  std::array<int, 16> tally{};
  CellRows left;  // 0x80 in each byte of a pixel not counted yet
  for (int y = 0; y < kCellHeight; ++y) left[y] = kHighBits;
  for (int y = 0; y < kCellHeight; ++y) {
    while (left[y] != 0) {
      const int x = __builtin_ctzll(left[y]) / 8;
      const auto colour = static_cast<std::uint8_t>((rows[y] >> (8 * x)) & 15);
      for (int at = y; at < kCellHeight; ++at) {
        const std::uint64_t same =
            ~NonZeroBytes((rows[at] & 0x0F0F0F0F0F0F0F0Fu) ^ (colour * kEveryByte)) & left[at];
        tally[colour] += CountBytes(same);
        left[at] &= ~same;
      }
    }
  }
  return tally;
}

CellLines LinesOf(const CellPixels& pixels) {
  CellLines lines;
  CellRows rows;
  for (int y = 0; y < kCellHeight; ++y) std::memcpy(&rows[y], pixels[y].data(), sizeof rows[y]);
  // Most cells of a form are one colour, its fills: no line to look for.
  const std::uint64_t uniform = pixels[0][0] * kEveryByte;
  bool oneColour = true;
  for (const std::uint64_t row : rows) oneColour = oneColour && row == uniform;
  if (oneColour) {
    lines.base = pixels[0][0];
    return lines;
  }
  // The colours counted, then the pixels of each row and column that differ from the
  // main colour: a row's as the bytes that differ, a column's summed a byte a column.
  std::array<int, 16> tally = Tally(rows);
  lines.base = MostFrequent(tally);
  const std::uint8_t base = lines.base;
  std::uint64_t columnSums = 0;
  for (int y = 0; y < kCellHeight; ++y) {
    const std::uint64_t differ = NonZeroBytes(rows[y] ^ (base * kEveryByte));
    const int length = CountBytes(differ);
    columnSums += differ >> 7;
    if (length > lines.rowLength) {
      lines.row = static_cast<std::int8_t>(y);
      lines.rowLength = static_cast<std::int8_t>(length);
    }
  }
  for (int x = 0; x < kCellWidth; ++x) {
    const auto length = static_cast<int>((columnSums >> (8 * x)) & 0xFF);
    if (length > lines.columnLength) {
      lines.column = static_cast<std::int8_t>(x);
      lines.columnLength = static_cast<std::int8_t>(length);
    }
  }
  lines.ink = lines.rowLength > 0;
  if (lines.ink) {
    tally[base] = 0;  // the most frequent of the other colours
    lines.inkColour = MostFrequent(tally);
  }
  lines.horizontal = lines.rowLength >= kShortestHorizontal;
  if (lines.horizontal) {
    const auto& row = pixels[static_cast<std::size_t>(lines.row)];
    lines.rowColour = Majority(
        kCellWidth, [&](int x) { return row[static_cast<std::size_t>(x)]; }, base);
    lines.left = row[0] != base;
    lines.right = row[kCellWidth - 1] != base;
  }
  lines.vertical = lines.columnLength >= kShortestVertical;
  if (lines.vertical) {
    const auto column = static_cast<std::size_t>(lines.column);
    lines.columnColour = Majority(
        kCellHeight, [&](int y) { return pixels[static_cast<std::size_t>(y)][column]; }, base);
    lines.top = pixels[0][column] != base;
    lines.bottom = pixels[kCellHeight - 1][column] != base;
  }
  return lines;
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
