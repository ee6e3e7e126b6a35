// The pixels of one cell of the graphics screen, and the lines the surface draws through
// a cell without a character: what the terminal's view of a cell is judged from.
#pragma once

#include <array>
#include <cstdint>

#include "platform/console/screen_model.h"

namespace plx::terminal {

// A line shorter than this many pixels is noise, not an edge worth showing.
inline constexpr int kShortestHorizontal = 3;  // of the 8 pixels of a pixel row
inline constexpr int kShortestVertical = 5;    // of the 14 pixels of a pixel column

// The cell's pixels as shown (colour 0 read as the background).
using CellPixels = std::array<std::array<std::uint8_t, kCellWidth>, kCellHeight>;

CellPixels PixelsOf(const ScreenModel& screen, int row, int column);

// The lines through a cell without a character: its main colour, the longest pixel row
// and pixel column that differ from it, and where they reach the cell's sides.
struct CellLines {
  std::uint8_t base = 0;
  bool horizontal = false;
  int row = -1;  // pixel row of the horizontal line
  int rowLength = 0;
  std::uint8_t rowColour = 0;
  bool left = false;  // the horizontal line reaches the cell's left side
  bool right = false;
  bool vertical = false;
  int column = -1;  // pixel column of the vertical line
  int columnLength = 0;
  std::uint8_t columnColour = 0;
  bool top = false;  // the vertical line reaches the cell's top
  bool bottom = false;
  bool ink = false;  // any pixel differs from the main colour
  std::uint8_t inkColour = 0;
};

CellLines LinesOf(const CellPixels& pixels);

}  // namespace plx::terminal
