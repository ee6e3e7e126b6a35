// The bevelled boxes and the field mark. Positions arrive as text cells and are turned
// into pixels here; every step is a 16-bit number, so an absurd position raises 6 before
// anything is drawn.
#include "platform/console/screen_model.h"
#include "screen/console_screen.h"
#include "screen/form.h"
#include "screen/form_layout.h"

namespace plx {
namespace {

// Fill first, then top, left, bottom, right: a corner two edges share takes the colour of
// the later one.
void DrawBevel(const Int16& x1, const Int16& y1, const Int16& x2, const Int16& y2,
               const Int16& fillColour, const Int16& topLeftColour,
               const Int16& bottomRightColour) {
  FillBox(x1, y1, x2, y2, fillColour);
  DrawLine(x1, y1, x2, y1, topLeftColour);
  DrawLine(x1, y1, x1, y2, topLeftColour);
  DrawLine(x1, y2, x2, y2, bottomRightColour);
  DrawLine(x2, y1, x2, y2, bottomRightColour);
}

// A box around `width` cells from (row, column): `margin` pixel columns left of the first
// cell, the right edge `widen` past the cells' span, from one line above the row and
// `height` lines tall.
void DrawBoxAround(const Int16& row, const Int16& column, const Int16& width, const Int16& height,
                   const Int16& fillColour, const Int16& margin, const Int16& widen,
                   const Int16& topLeftColour, const Int16& bottomRightColour) {
  const Int16 left = kCellWidth * column;
  const Int16 x1 = left - margin;
  const Int16 top = kCellHeight * row;
  const Int16 y1 = top - 15;
  const Int16 span = kCellWidth * width;
  const Int16 x2 = x1 + span + widen;
  const Int16 y2 = y1 + height;
  DrawBevel(x1, y1, x2, y2, fillColour, topLeftColour, bottomRightColour);
}

}  // namespace

// Three pixel columns of margin on either side of the cells, one line above, two below.
void DrawSunkenBox(const Int16& row, const Int16& column, const Int16& width, const Int16& height,
                   const Int16& fillColour) {
  DrawBoxAround(row, column, width, height, fillColour, 11, 5, kEdgeDark, kEdgeLight);
}

// Tighter than a sunken box: the edges lie just outside the caption's cells.
void DrawRaisedBox(const Int16& row, const Int16& column, const Int16& width, const Int16& height,
                   const Int16& fillColour) {
  DrawBoxAround(row, column, width, height, fillColour, 9, 1, kEdgeLight, kEdgeDark);
}

// The first seven pixels of the cell's second-lowest line; drawn again in colour 0 it is gone.
void DrawFieldMark(const Int16& row, const Int16& column, const Int16& colour) {
  const Int16 left = kCellWidth * column;
  const Int16 x1 = left - 8;
  const Int16 x2 = left - 2;
  const Int16 bottom = kCellHeight * row;
  const Int16 y = bottom - 2;
  DrawLine(x1, y, x2, y, colour);
}

}  // namespace plx
