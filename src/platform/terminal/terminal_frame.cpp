/*
 * Turns a grid of wanted cells into terminal bytes by comparing it with a second grid of what was
 * last sent. The bytes are returned, not written, and must reach the terminal complete and in
 * order, because the tracked cells, style and cursor are updated as if they had. Wanted cells
 * persist between frames, so an unchanged grid yields nothing unless the state was invalidated.
 */
#include "platform/terminal/terminal_frame.h"

#include <utility>

#include "platform/console/code_page.h"

namespace plx::terminal {
namespace {
// Re-sending up to this many unchanged cells is cheaper than a cursor address.
constexpr int kLongestSkip = 4;
}  // namespace

FrameWriter::FrameWriter(FrameCapabilities capabilities) : capabilities_(std::move(capabilities)) {}

void FrameWriter::Resize(int rows, int columns) {
  rows_ = rows > 0 ? rows : 0;
  columns_ = columns > 0 ? columns : 0;
  const std::size_t cells = static_cast<std::size_t>(rows_ * columns_);
  wanted_.assign(cells, FrameCell{});
  shown_.assign(cells, FrameCell{});
  Invalidate();
}

void FrameWriter::Invalidate() {
  valid_ = false;
  style_.reset();
  cursorRow_ = -1;
  cursorColumn_ = -1;
}

void FrameWriter::ClearWanted() {
  wanted_.assign(wanted_.size(), FrameCell{});
}

void FrameWriter::MoveTo(int row, int column, std::string& out) {
  if (row == cursorRow_ && column == cursorColumn_) {
    return;
  }
  if (row == cursorRow_ && column == cursorColumn_ - 1 && !capabilities_.left.empty()) {
    out += capabilities_.left;
  } else if (row == cursorRow_ && column > cursorColumn_ &&
             column - cursorColumn_ <= kLongestSkip && cursorColumn_ >= 0) {
    // Write the cells in between again, if they need no change of colours.
    bool same = true;
    // With the cursor at column 10 and the target at 13, cells 10, 11 and 12 are sent again; their
    // glyphs alone suffice only if all three were drawn in the current style.
    for (int c = cursorColumn_; c < column && same; ++c) {
      same = style_ && shown_[Index(row, c)].style == *style_;
    }
    if (same) {
      for (int c = cursorColumn_; c < column; ++c) {
        out += Utf8(shown_[Index(row, c)].glyph);
      }
    } else {
      out += capabilities_.moveTo(row, column);
    }
  } else {
    out += capabilities_.moveTo(row, column);
  }
  cursorRow_ = row;
  cursorColumn_ = column;
}

std::string FrameWriter::Frame() {
  std::string out;
  if (!valid_) {
    // The style is reset before the clear because many terminals erase with the current
    // background; the blanks assumed in shown_ would then be wrong, and the loop would skip them.
    const Style own;
    out += StyleChange(std::nullopt, own, capabilities_.colours);
    style_ = own;
    out += capabilities_.clear;
    cursorRow_ = 0;
    cursorColumn_ = 0;
    shown_.assign(shown_.size(), FrameCell{});
    valid_ = true;
  }
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      const std::size_t index = Index(row, column);
      const FrameCell& cell = wanted_[index];
      if (cell == shown_[index]) {
        continue;
      }
      const bool lastCell = row == rows_ - 1 && column == columns_ - 1;
      // shown_ is left alone here, since this cell was not sent.
      if (lastCell && !capabilities_.writesLastCell) {
        continue;
      }
      MoveTo(row, column, out);
      out += StyleChange(style_, cell.style, capabilities_.colours);
      style_ = cell.style;
      out += Utf8(cell.glyph);
      shown_[index] = cell;
      if (column + 1 < columns_) {
        cursorColumn_ = column + 1;
      } else {
        // At the margin the cursor's place differs between terminals.
        cursorRow_ = -1;
        cursorColumn_ = -1;
      }
    }
  }
  return out;
}

// Shares MoveTo's tracking, so the next frame starts from this position; one outside the grid
// gives no bytes.
std::string FrameWriter::CursorTo(int row, int column) {
  std::string out;
  if (row >= 0 && row < rows_ && column >= 0 && column < columns_) {
    MoveTo(row, column, out);
  }
  return out;
}

}  // namespace plx::terminal
