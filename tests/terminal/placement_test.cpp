// Where the form goes in terminals of every size, and the lines around it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/terminal/view_placement.h"

namespace plx::terminal {
namespace {

// The spare space is halved and rounded down: 60 rows leave 35, so top is 17, and 200 columns
// leave 120, so left is 60. The status line follows the form, here in row 17 + 25 = 42, and is -1
// where no row is left for it.
TEST(Placement, FormCentredWithRow25LeftOutOn24RowsAndTheStatusLineWhereARowIsFree) {
  const struct {
    int rows, columns;
    bool fits;
    int top, left, formRows, statusRow;
  } cases[] = {
      {25, 80, true, 0, 0, 25, -1},    {24, 80, true, 0, 0, 24, -1},   {26, 80, true, 0, 0, 25, 25},
      {60, 200, true, 17, 60, 25, 42}, {30, 100, true, 2, 10, 25, 27}, {25, 81, true, 0, 0, 25, -1},
      {24, 79, false, 0, 0, 25, -1},   {23, 80, false, 0, 0, 25, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    const Placement placement = PlacementFor(c.rows, c.columns);
    EXPECT_EQ(placement.fits, c.fits);
    // Without a fit the other numbers in the table mean nothing and are not compared.
    if (!c.fits) continue;
    EXPECT_EQ(placement.top, c.top);
    EXPECT_EQ(placement.left, c.left);
    EXPECT_EQ(placement.formRows, c.formRows);
    EXPECT_EQ(placement.statusRow, c.statusRow);
    // Rows count from 0, so this sum is the number of rows used down to the last line; 26 rows are
    // filled exactly.
    EXPECT_LE(placement.top + placement.formRows + (placement.statusRow >= 0 ? 1 : 0), c.rows);
  }
}

TEST(Placement, SizeNoticeFitsAndSaysHowToQuit) {
  for (const int columns : {79, 60, 30, 12}) {
    SCOPED_TRACE(columns);
    const auto lines = SizeNotice(20, columns);
    std::string all;
    for (const std::string& line : lines) {
      EXPECT_LE(static_cast<int>(line.size()), columns) << line;
      // Joined with blanks so that a phrase wrapped over two lines is still found below.
      all += line + " ";
    }
    // At 12 columns only the width of the lines is checked, not the wording.
    if (columns >= 30) {
      EXPECT_NE(all.find("this one is " + std::to_string(columns) + " x 20."), std::string::npos)
          << all;
      EXPECT_NE(all.find("at least 80 x 24"), std::string::npos) << all;
      EXPECT_NE(all.find("Ctrl-C quits without saving."), std::string::npos) << all;
    }
  }
}

}  // namespace
}  // namespace plx::terminal
