#include "platform/terminal/cell_view.h"

#include "platform/code_page.h"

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

CellPixels PixelsOf(const ScreenModel& screen, int row, int column) {
  CellPixels pixels{};
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      pixels[y][x] =
          Resolved(screen, screen.pixels[row * kCellHeight + y][column * kCellWidth + x]);
    }
  }
  return pixels;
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
  int best = 0;
  for (int colour = 1; colour < 16; ++colour) {
    if (tally[colour] > tally[best]) {
      best = colour;
    }
  }
  return static_cast<std::uint8_t>(best);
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

// A cell without a character: its main colour, and the longest line through it as the
// block element on that side.
ShownCell PlainCell(const CellPixels& pixels) {
  ShownCell shown;
  const std::uint8_t base = Majority(
      kCellWidth * kCellHeight, [&](int i) { return pixels[i / kCellWidth][i % kCellWidth]; }, -1);
  shown.background = base;
  shown.foreground = base;

  int bestRow = -1;
  int bestRowLength = 0;
  for (int y = 0; y < kCellHeight; ++y) {
    int length = 0;
    for (int x = 0; x < kCellWidth; ++x) {
      length += pixels[y][x] != base ? 1 : 0;
    }
    if (length > bestRowLength) {
      bestRow = y;
      bestRowLength = length;
    }
  }
  int bestColumn = -1;
  int bestColumnLength = 0;
  for (int x = 0; x < kCellWidth; ++x) {
    int length = 0;
    for (int y = 0; y < kCellHeight; ++y) {
      length += pixels[y][x] != base ? 1 : 0;
    }
    if (length > bestColumnLength) {
      bestColumn = x;
      bestColumnLength = length;
    }
  }

  const bool horizontal = bestRowLength >= kShortestHorizontal;
  const bool vertical = bestColumnLength >= kShortestVertical;
  // Compare the two as fractions of the cell's width and height.
  if (horizontal && (!vertical || bestRowLength * kCellHeight >= bestColumnLength * kCellWidth)) {
    shown.glyph = bestRow < kCellHeight / 2 ? kLineAtTop : kLineAtBottom;
    shown.foreground = Majority(
        kCellWidth, [&](int x) { return pixels[bestRow][x]; }, base);
  } else if (vertical) {
    shown.glyph = bestColumn < kCellWidth / 2 ? kLineAtLeft : kLineAtRight;
    shown.foreground = Majority(
        kCellHeight, [&](int y) { return pixels[y][bestColumn]; }, base);
  }
  return shown;
}

}  // namespace

ShownCell ViewGraphicsCell(const ScreenModel& screen, int row, int column) {
  const Cell& cell = screen.graphicsCells[row][column];
  const CellPixels pixels = PixelsOf(screen, row, column);
  return IsBlank(cell.character) ? PlainCell(pixels) : CharacterCell(screen, cell, pixels);
}

void ViewGraphicsScreen(const ScreenModel& screen, ShownGrid& out) {
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      out[row][column] = ViewGraphicsCell(screen, row, column);
    }
  }
}

}  // namespace plx::terminal
