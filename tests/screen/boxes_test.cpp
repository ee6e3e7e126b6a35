// The bevelled boxes and the field mark, pixel by pixel on the headless surface.
#include <gtest/gtest.h>

#include "platform/console/screen_model.h"
#include "screen/console_screen.h"
#include "screen/form.h"
#include "support/test_console.h"

namespace plx {
namespace {

using test::PixelAt;
using test::ResetForTest;

// A box as the pixels should show it: its corners and the colour of each edge pair.
struct BoxCase {
  const char* name;
  bool raised;
  int row, column, width, height, fill;
  int x1, y1, x2, y2;
  int topLeftColour, bottomRightColour;
};

const BoxCase kBoxCases[] = {
    {"sunken check box", false, 2, 4, 3, 16, 7, 21, 13, 50, 29, 8, 15},
    {"raised Save button", true, 8, 70, 7, 16, 7, 551, 97, 608, 113, 15, 8},
    {"sunken, other fill and height", false, 5, 10, 2, 10, 4, 69, 55, 90, 65, 8, 15},
    {"raised, one cell", true, 1, 2, 1, 5, 2, 7, -1, 16, 4, 15, 8},
};

void Draw(const BoxCase& c) {
  if (c.raised) {
    DrawRaisedBox(c.row, c.column, c.width, c.height, c.fill);
  } else {
    DrawSunkenBox(c.row, c.column, c.width, c.height, c.fill);
  }
}

bool OnSurface(int x, int y) {
  return x >= 0 && x < kSurfaceWidth && y >= 0 && y < kSurfaceHeight;
}

TEST(BevelledBox, EdgesCornersFillAndNothingOutside) {
  for (const BoxCase& c : kBoxCases) {
    SCOPED_TRACE(c.name);
    ResetForTest();
    Draw(c);
    const int first = c.topLeftColour;
    const int later = c.bottomRightColour;
    for (int y = c.y1 - 1; y <= c.y2 + 1; ++y) {
      for (int x = c.x1 - 1; x <= c.x2 + 1; ++x) {
        if (!OnSurface(x, y)) continue;
        int expected = c.fill;
        if (x < c.x1 || x > c.x2 || y < c.y1 || y > c.y2) {
          expected = 0;  // untouched
        } else if (x == c.x1 && y == c.y1) {
          expected = first;  // top-left: only edges of the first colour meet here
        } else if (y == c.y2 || x == c.x2) {
          expected = later;  // bottom and right come last and win the shared corners
        } else if (y == c.y1 || x == c.x1) {
          expected = first;
        }
        ASSERT_EQ(PixelAt(x, y), expected) << "pixel (" << x << ", " << y << ")";
      }
    }
  }
}

TEST(BevelledBox, WorkedCornerValuesOfTheSunkenCheckBox) {
  ResetForTest();
  DrawSunkenBox(2, 4, 3, 16, 7);
  EXPECT_EQ(PixelAt(21, 13), 8);
  EXPECT_EQ(PixelAt(50, 13), 15);
  EXPECT_EQ(PixelAt(21, 29), 15);
  EXPECT_EQ(PixelAt(50, 29), 15);
}

TEST(BevelledBox, EightyColumnBoxLosesItsSideEdgesButFillsTheWidth) {
  ResetForTest();
  DrawSunkenBox(17, 1, 80, 16, 7);  // x -3 ... 642, y 223 ... 239
  for (int x = 0; x < kSurfaceWidth; ++x) {
    ASSERT_EQ(PixelAt(x, 222), 0) << "x " << x;
    ASSERT_EQ(PixelAt(x, 223), 8) << "x " << x;
    for (int y = 224; y <= 238; ++y) ASSERT_EQ(PixelAt(x, y), 7) << "x " << x << " y " << y;
    ASSERT_EQ(PixelAt(x, 239), 15) << "x " << x;
    ASSERT_EQ(PixelAt(x, 240), 0) << "x " << x;
  }
}

TEST(BevelledBox, LeavesCursorAndColoursAlone) {
  ResetForTest();
  MoveCursor(5, 17);
  SetColours(4, 7);
  DrawSunkenBox(2, 4, 3, 16, 7);
  DrawRaisedBox(8, 70, 7, 16, 7);
  DrawFieldMark(11, 23, 15);
  EXPECT_EQ(CursorRow(), 5);
  EXPECT_EQ(CursorColumn(), 17);
  EXPECT_EQ(Screen().foreground, 4);
  EXPECT_EQ(Screen().background, 7);
}

int CodeRaisedBy(void (*draw)()) {
  try {
    draw();
  } catch (const Raised& raised) {
    return raised.code;
  }
  return -1;
}

TEST(BevelledBox, EveryStepIsSixteenBitsSoAnOverflowingProductRaises) {
  ResetForTest();
  // Each product is out of range although the corners it leads to would not be:
  // 8 x 4096 - 9 = 32759, 14 x 2341 - 15 = 32759, 8 x 4096 - 8 = 32760.
  EXPECT_EQ(CodeRaisedBy([] { DrawRaisedBox(1, 4096, 0, 16, 7); }), kOverflow);
  EXPECT_EQ(CodeRaisedBy([] { DrawSunkenBox(2341, 1, 1, 0, 7); }), kOverflow);
  EXPECT_EQ(CodeRaisedBy([] { DrawFieldMark(1, 4096, 15); }), kOverflow);
  // The last sum too.
  EXPECT_EQ(CodeRaisedBy([] { DrawSunkenBox(25, 1, 1, 32767, 7); }), kOverflow);
  EXPECT_EQ(PixelAt(0, 0), 0) << "nothing drawn before the overflow";
}

TEST(FieldMark, SevenPixelsOnTheCellsSecondLowestLineAndErasedByColourZero) {
  ResetForTest();
  DrawFieldMark(11, 23, 15);  // cell x 176...183, y 140...153
  for (int y = 140; y <= 153; ++y) {
    for (int x = 175; x <= 184; ++x) {
      const int expected = (y == 152 && x >= 176 && x <= 182) ? 15 : 0;
      ASSERT_EQ(PixelAt(x, y), expected) << "pixel (" << x << ", " << y << ")";
    }
  }
  DrawFieldMark(11, 23, 0);
  for (int x = 176; x <= 182; ++x) EXPECT_EQ(PixelAt(x, 152), 0) << "x " << x;
}

}  // namespace
}  // namespace plx
