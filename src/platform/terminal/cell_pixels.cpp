#include "platform/terminal/cell_pixels.h"

#include <cstring>

namespace plx::terminal {
namespace {

// A pixel row of a cell is 8 bytes; its colours 0 as the background, all 8 at once: a
// byte is 0 where neither its high bit nor the carry into it from adding 0x7F is set.
static_assert(kCellWidth == sizeof(std::uint64_t));
std::uint64_t WithBackground(std::uint64_t row, std::uint8_t background) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  const std::uint64_t zero = ~(((row & kLow7) + kLow7) | row) & ~kLow7;  // 0x80 in each 0
  return row | (zero >> 7) * background;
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

}  // namespace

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
      lines.row = y;
      lines.rowLength = length;
    }
  }
  for (int x = 0; x < kCellWidth; ++x) {
    const auto length = static_cast<int>((columnSums >> (8 * x)) & 0xFF);
    if (length > lines.columnLength) {
      lines.column = x;
      lines.columnLength = length;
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

}  // namespace plx::terminal
