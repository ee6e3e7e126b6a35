// What the terminal shows of the graphics screen: written characters as they are, the
// lines the surface draws beside them as thin block elements in the line's colour, the
// field mark as an underline.
#include "platform/terminal/cell_view.h"

#include <gtest/gtest.h>

#include "platform/console/screen_model.h"
#include "screen/console_screen.h"
#include "screen/form.h"
#include "support/test_console.h"

namespace plx::terminal {
namespace {
using test::ResetForTest;

ShownCell At(int row, int column) {  // from 1, as the form counts
  return ViewGraphicsCell(Screen(), row - 1, column - 1);
}

struct EdgeCase {
  const char* where;
  int row;
  int column;
  char32_t glyph;
  int colour;
};

void ExpectEdges(const EdgeCase* cases, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const EdgeCase& c = cases[i];
    SCOPED_TRACE(c.where);
    const ShownCell cell = At(c.row, c.column);
    EXPECT_EQ(cell.glyph, c.glyph);
    if (c.glyph != U' ') {
      EXPECT_EQ(cell.foreground, c.colour);
    }
    EXPECT_EQ(cell.background, 7);
    EXPECT_FALSE(cell.underline);
  }
}

TEST(CellView, SunkenBoxShowsDarkTopAndLeftAndWhiteBottomAndRight) {
  ResetForTest();
  ClearScreen();
  DrawSunkenBox(2, 4, 3, 16, 7);  // x 21-50, y 13-29
  const EdgeCase cases[] = {
      {"top over the value cells", 1, 5, kLineAtBottom, 8},
      {"top-left corner, three pixels", 1, 3, kLineAtBottom, 8},
      {"left edge, pixel 5 of column 3", 2, 3, kLineAtRight, 8},
      {"right edge, pixel 2 of column 7", 2, 7, kLineAtLeft, 15},
      {"bottom under the value cells", 3, 4, kLineAtTop, 15},
      {"value cell stays plain", 2, 5, U' ', 0},
      {"outside the box", 2, 9, U' ', 0},
  };
  ExpectEdges(cases, std::size(cases));
}

TEST(CellView, RaisedBoxShowsWhiteTopAndDarkBottom) {
  ResetForTest();
  ClearScreen();
  DrawRaisedBox(8, 70, 7, 16, 7);  // x 551-608, y 97-113
  const EdgeCase cases[] = {
      {"top", 7, 72, kLineAtBottom, 15},
      {"bottom", 9, 72, kLineAtTop, 8},
      {"left edge, last pixel of column 69", 8, 69, kLineAtRight, 15},
      {"right edge, first pixel of column 77", 8, 77, kLineAtLeft, 8},
  };
  ExpectEdges(cases, std::size(cases));
}

TEST(CellView, BetweenTwoStackedBoxesTheUpperBoxsBottomShows) {
  ResetForTest();
  ClearScreen();
  DrawSunkenBox(17, 1, 80, 16, 7);
  DrawSunkenBox(19, 1, 80, 16, 7);
  // Row 18 holds the first box's white bottom on its second pixel line and the second
  // box's dark top on its last.
  const ShownCell between = At(18, 40);
  EXPECT_EQ(between.glyph, kLineAtTop);
  EXPECT_EQ(between.foreground, 15);
}

// Where thin blocks fall apart, the same boxes in line-drawing characters, closed at the
// corners; the whole screen at once shows what each cell shows alone.
TEST(CellView, LineDrawingClosesTheBoxesAtTheirCorners) {
  ResetForTest();
  ClearScreen();
  DrawSunkenBox(2, 4, 3, 16, 7);   // x 21-50, y 13-29
  DrawRaisedBox(8, 70, 7, 16, 7);  // x 551-608, y 97-113
  DrawSunkenBox(17, 1, 80, 16, 7);
  DrawSunkenBox(19, 1, 80, 16, 7);
  const EdgeCase cases[] = {
      {"sunken top-left", 1, 3, U'\u250C', 8},
      {"sunken top", 1, 5, U'\u2500', 8},
      {"sunken top-right", 1, 7, U'\u2510', 8},
      {"sunken left", 2, 3, U'\u2502', 8},
      {"sunken right", 2, 7, U'\u2502', 15},
      {"sunken bottom-left", 3, 3, U'\u2514', 15},
      {"sunken bottom", 3, 4, U'\u2500', 15},
      {"sunken bottom-right", 3, 7, U'\u2518', 15},
      {"inside stays plain", 2, 5, U' ', 0},
      {"raised top-left, one pixel of column 69", 7, 69, U'\u250C', 15},
      {"raised top", 7, 72, U'\u2500', 15},
      {"raised top-right, one pixel of column 77", 7, 77, U'\u2510', 8},
      {"raised left", 8, 69, U'\u2502', 15},
      {"raised right", 8, 77, U'\u2502', 8},
      {"raised bottom-left", 9, 69, U'\u2514', 8},
      {"raised bottom", 9, 72, U'\u2500', 8},
      {"raised bottom-right", 9, 77, U'\u2518', 8},
      {"between two stacked lines", 18, 40, U'\u2500', 15},
      {"far from any box", 5, 40, U' ', 0},
  };
  ShownGrid whole{};
  ViewGraphicsScreen(Screen(), whole, EdgeStyle::kLineDrawing);
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.where);
    const ShownCell cell =
        ViewGraphicsCell(Screen(), c.row - 1, c.column - 1, EdgeStyle::kLineDrawing);
    EXPECT_EQ(cell.glyph, c.glyph);
    if (c.glyph != U' ') {
      EXPECT_EQ(cell.foreground, c.colour);
    }
    EXPECT_EQ(cell.background, 7);
    EXPECT_EQ(whole[c.row - 1][c.column - 1], cell);
  }
}

TEST(CellView, WrittenCharactersShowAsTheirGlyphsWhateverTheyAre) {
  ResetForTest();
  ClearScreen();
  MoveCursor(16, 2);
  WriteText("Message");  // the box drawn next runs its top edge under the label
  DrawSunkenBox(17, 1, 80, 16, 7);
  MoveCursor(17, 1);
  WriteText(std::string("\x1b[2J\x01\xfb\xb3", 7));
  const struct {
    int row;
    int column;
    char32_t glyph;
    bool underline;
  } cases[] = {
      {17, 1, U'\u2190', false},  // ESC: an arrow, never the control character
      {17, 2, U'[', false},      {17, 3, U'2', false},
      {17, 4, U'J', false},      {17, 5, U'\u263A', false},  // 1
      {17, 6, U'\u221A', false},                             // 251, the check mark
      {17, 7, U'\u2502', false},                             // 179, the cursor bar
      {16, 2, U'M', true},       {16, 8, U'e', true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row << " column " << c.column);
    const ShownCell cell = At(c.row, c.column);
    EXPECT_EQ(cell.glyph, c.glyph);
    EXPECT_EQ(cell.foreground, 1);
    EXPECT_EQ(cell.background, 7);
    EXPECT_EQ(cell.underline, c.underline);
  }
}

TEST(CellView, FieldMarkUnderlinesItsCellUntilErased) {
  ResetForTest();
  ClearScreen();
  MoveCursor(11, 23);
  WriteText("07");
  DrawFieldMark(11, 23, 15);
  EXPECT_TRUE(At(11, 23).underline);
  EXPECT_FALSE(At(11, 24).underline);
  EXPECT_EQ(At(11, 23).glyph, U'0');
  DrawFieldMark(11, 23, 0);  // colour 0 shows as the background: erased
  EXPECT_FALSE(At(11, 23).underline);
  DrawFieldMark(11, 23, 7);
  EXPECT_FALSE(At(11, 23).underline);
}

TEST(CellView, FieldMarkUnderAnEmptyCellShowsAsALineAtItsFoot) {
  ResetForTest();
  ClearScreen();
  DrawFieldMark(24, 1, 15);
  const ShownCell cell = At(24, 1);
  EXPECT_EQ(cell.glyph, kLineAtBottom);
  EXPECT_EQ(cell.foreground, 15);
  EXPECT_EQ(cell.background, 7);
}

TEST(CellView, ColourZeroShowsAsTheCurrentBackground) {
  ResetForTest();
  ClearScreen();
  FillBox(0, 0, 7, 13, 0);
  EXPECT_EQ(At(1, 1).background, 7);
  SetColours(1, 4);
  EXPECT_EQ(At(1, 1).background, 4);
}

}  // namespace
}  // namespace plx::terminal
