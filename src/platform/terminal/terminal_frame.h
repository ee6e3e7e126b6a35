// The full-screen view as a grid of terminal cells, and the bytes that bring the
// terminal from what it shows to what it should show: only the cells that changed,
// with the shortest cursor moves and colour changes, composed into one write. Nothing
// is reset after a frame, so a change inside one colour costs only its characters.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/terminal_colours.h"

namespace plx::terminal {

struct FrameCell {
  char32_t glyph = U' ';
  Style style;
  bool operator==(const FrameCell&) const = default;
};

struct FrameCapabilities {
  ColourMode colours = ColourMode::kAnsi16;
  std::function<std::string(int row, int column)> moveTo;  // rows and columns from 0
  std::string clear = "\x1b[H\x1b[2J";
  std::string left = "\b";     // one column left
  bool writesLastCell = true;  // writing the bottom-right cell does not scroll
};

class FrameWriter {
 public:
  explicit FrameWriter(FrameCapabilities capabilities);

  // The terminal's size; the terminal's content counts as unknown afterwards.
  void Resize(int rows, int columns);
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }

  // What the terminal shows is unknown (just entered, resumed, resized): the next frame
  // clears it and draws everything.
  void Invalidate();

  // The cell to show at (row, column), from 0; cells never set are blank in the
  // terminal's own colours.
  FrameCell& At(int row, int column) { return wanted_[Index(row, column)]; }
  void ClearWanted();

  // The bytes of one frame: what changed since the last one.
  std::string Frame();

  // The bytes that put the cursor at (row, column), from 0, where it is left between
  // frames (a terminal that cannot hide it).
  std::string CursorTo(int row, int column);

 private:
  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>(row * columns_ + column);
  }
  void MoveTo(int row, int column, std::string& out);

  FrameCapabilities capabilities_;
  int rows_ = 0;
  int columns_ = 0;
  std::vector<FrameCell> wanted_;
  std::vector<FrameCell> shown_;
  bool valid_ = false;
  std::optional<Style> style_;  // the terminal's current style; nothing: not known
  int cursorRow_ = -1;          // the terminal's cursor; -1: not known
  int cursorColumn_ = -1;
};

}  // namespace plx::terminal
