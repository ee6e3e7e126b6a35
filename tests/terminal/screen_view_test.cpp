// The terminal's view of the graphics screen, kept row by row: after every change the
// console services make, the rows it redoes give the same cells as working out the whole
// screen again, and rows nothing changed are left as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/console/screen_model.h"
#include "platform/terminal/cell_view.h"
#include "screen/console_screen.h"
#include "screen/form.h"
#include "support/test_console.h"

namespace plx::terminal {
namespace {

struct Change {
  const char* what;
  std::function<void()> make;
};

void PrintTo(const Change& change, std::ostream* out) {
  *out << change.what;
}

// One grid per edge style, each updated after every change and compared with the whole.
const Change kChanges[] = {
    {"the form", [] { DrawForm(7, 16); }},
    {"a character typed into a field",
     [] {
       MoveCursor(5, 20);
       WriteText("x");
     }},
    {"text wrapping from row 3 into row 4",
     [] {
       MoveCursor(3, 78);
       WriteText("abcdef");
     }},
    {"text ending its line on row 25",
     [] {
       MoveCursor(25, 75);
       WriteText("12345", true);
     }},
    {"a box spanning rows 9 to 12", [] { DrawSunkenBox(9, 10, 20, 16, 7); }},
    {"a line through rows 14 and 15", [] { DrawLine(0, 200, 639, 202, 15); }},
    {"a line ending just below row 2, whose corners change", [] { DrawLine(100, 28, 100, 40, 0); }},
    {"a fill that wipes written cells", [] { FillBox(0, 56, 300, 83, 7); }},
    {"the field mark", [] { DrawFieldMark(5, 20, 1); }},
    {"a new background colour", [] { SetColours(1, 3); }},
    {"the same background again", [] { SetColours(14, 3); }},
    {"the cursor moved", [] { MoveCursor(10, 10); }},
    {"a clear", [] { ClearScreen(); }},
    {"graphics mode entered again", [] { EnterGraphicsMode(); }},
};

TEST(ScreenView, EachUpdateShowsWhatTheWholeScreenWouldShow) {
  for (const EdgeStyle edges : {EdgeStyle::kThinBlocks, EdgeStyle::kLineDrawing}) {
    test::ResetForTest();
    ScreenView view;
    (void)view.Update(Screen(), edges);
    for (const Change& change : kChanges) {
      SCOPED_TRACE(testing::PrintToString(change));
      change.make();
      const ShownGrid& kept = view.Update(Screen(), edges);
      ShownGrid whole{};
      ViewGraphicsScreen(Screen(), whole, edges);
      for (int row = 0; row < kScreenRows; ++row) {
        for (int column = 0; column < kScreenColumns; ++column) {
          ASSERT_EQ(kept[row][column], whole[row][column])
              << "row " << row + 1 << ", column " << column + 1
              << (edges == EdgeStyle::kLineDrawing ? ", line drawing" : ", thin blocks");
        }
      }
    }
  }
}

// The console services say which rows they changed; an update redoes those (and with
// line drawing their neighbours) and nothing else.
TEST(ScreenView, RowsNothingChangedAreNotWorkedOutAgain) {
  struct Case {
    const char* what;
    EdgeStyle edges;
    std::function<void()> change;
    std::vector<int> redone;  // rows from 1
  };
  const Case cases[] = {
      {"a character on row 5",
       EdgeStyle::kThinBlocks,
       [] {
         MoveCursor(5, 20);
         WriteText("x");
       },
       {5}},
      {"a character on row 5, line drawing",
       EdgeStyle::kLineDrawing,
       [] {
         MoveCursor(5, 20);
         WriteText("x");
       },
       {4, 5, 6}},
      {"text wrapping from row 3",
       EdgeStyle::kThinBlocks,
       [] {
         MoveCursor(3, 79);
         WriteText("abc");
       },
       {3, 4}},
      {"a line in rows 14 and 15",
       EdgeStyle::kThinBlocks,
       [] { DrawLine(0, 190, 10, 200, 15); },
       {14, 15}},
      {"a box in row 1", EdgeStyle::kThinBlocks, [] { FillBox(0, 0, 639, 13, 4); }, {1}},
      {"the foreground only", EdgeStyle::kThinBlocks, [] { SetColours(4); }, {}},
      {"the cursor", EdgeStyle::kThinBlocks, [] { MoveCursor(9, 9); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ResetForTest();
    ScreenView view;
    (void)view.Update(Screen(), c.edges);
    // A mark on every row that no console service knows of: a row worked out again loses
    // it, a row left alone keeps it.
    ShownGrid before = view.Update(Screen(), c.edges);
    for (auto& row : Screen().pixels) row.fill(4);
    c.change();
    const ShownGrid& after = view.Update(Screen(), c.edges);
    ShownGrid fresh{};
    ViewGraphicsScreen(Screen(), fresh, c.edges);
    for (int row = 0; row < kScreenRows; ++row) {
      const bool redone = std::find(c.redone.begin(), c.redone.end(), row + 1) != c.redone.end();
      ASSERT_NE(fresh[row], before[row]) << "row " << row + 1 << ": the mark does not show";
      if (redone) {
        EXPECT_EQ(after[row], fresh[row]) << "row " << row + 1 << " not redone";
      } else {
        EXPECT_EQ(after[row], before[row]) << "row " << row + 1 << " redone";
      }
    }
  }
}

}  // namespace
}  // namespace plx::terminal
