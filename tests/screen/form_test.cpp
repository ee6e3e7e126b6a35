// The static form and its buttons: labels, boxes, colours, the golden pictures, and what a
// redraw leaves behind.
#include "screen/form.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/console/png_image.h"
#include "platform/console/screen_model.h"
#include "screen/console_screen.h"
#include "store/program_values.h"
#include "support/test_console.h"

namespace plx {
namespace {

using test::CellText;
using test::PixelAt;
using test::ResetForTest;

// Starting point of the tests here. The redraws below pass the same 7 and 16, so that their result
// can be compared with this one.
void DrawEmptyForm() {
  ResetForTest();
  ClearScreen();
  DrawForm(7, 16);
}

// Takes screen positions counted from 1 and does not check them: row 0 would wrap to a huge index.
// The reference is into the live screen, so a later draw changes what it shows.
const Cell& CellAt(int row, int column) {
  return Screen()
      .graphicsCells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

// Row and column of the first character, both counted from 1. Also used for the button captions.
struct LabelCase {
  int row, column;
  const char* text;
};

const LabelCase kLabels[] = {
    {2, 8, "Day of Week Schedule"},
    {2, 60, "Parameter Set:"},
    {4, 12, "Sun"},
    {4, 22, "Mon"},
    {4, 32, "Tue"},
    {4, 42, "Wed"},
    {4, 52, "Thu"},
    {4, 62, "Fri"},
    {4, 72, "Sat"},
    {6, 8, "Last Day Run:"},
    {9, 8, "Interval Schedule"},
    {11, 8, "Last Date Run:"},
    {11, 26, "-"},
    {11, 31, "-"},
    {13, 8, "Interval:"},
    {13, 22, "days"},
    {16, 2, "Message"},
    {23, 2, "Path"},
};

// The cells on both sides of a label must be blank, which catches a label that is shifted or too
// long: "Sun" at column 12 needs blanks at 11 and 15. This works only on a form without values and
// with labels that touch neither screen edge.
TEST(DrawForm, WritesEveryLabelInBlueOnGrey) {
  DrawEmptyForm();
  for (const LabelCase& label : kLabels) {
    SCOPED_TRACE(label.text);
    const int length = static_cast<int>(std::string(label.text).size());
    EXPECT_EQ(CellText(label.row, label.column, length), label.text);
    EXPECT_EQ(CellText(label.row, label.column - 1, 1), " ") << "starts one cell early";
    EXPECT_EQ(CellText(label.row, label.column + length, 1), " ") << "runs one cell long";
    for (int c = label.column; c < label.column + length; ++c) {
      EXPECT_EQ(CellAt(label.row, c).foreground, 1) << "column " << c;
      EXPECT_EQ(CellAt(label.row, c).background, 7) << "column " << c;
    }
  }
}

// Every sunken box of the form, by its pixel corners.
struct BoxExtent {
  const char* name;
  int x1, y1, x2, y2;
};

// For a box at a text row and column, x1 = 8 x column - 11, y1 = 14 x row - 15, x2 = x1 + 8 x
// width + 5 and y2 = y1 + 16. The month box, row 11, column 23, two cells wide, gives 173, 139,
// 194, 155.
const BoxExtent kFormBoxes[] = {
    {"day schedule", 21, 13, 50, 29},
    {"set number", 589, 13, 618, 29},
    {"Sunday", 53, 41, 82, 57},
    {"Monday", 133, 41, 162, 57},
    {"Tuesday", 213, 41, 242, 57},
    {"Wednesday", 293, 41, 322, 57},
    {"Thursday", 373, 41, 402, 57},
    {"Friday", 453, 41, 482, 57},
    {"Saturday", 533, 41, 562, 57},
    {"last day run", 165, 69, 194, 85},
    {"interval schedule", 21, 111, 50, 127},
    {"month", 173, 139, 194, 155},
    {"day", 213, 139, 234, 155},
    {"year", 253, 139, 290, 155},
    {"interval", 133, 167, 162, 183},
};

TEST(DrawForm, DrawsEveryFieldBoxWhereTheLayoutSays) {
  DrawEmptyForm();
  for (const BoxExtent& box : kFormBoxes) {
    SCOPED_TRACE(box.name);
    EXPECT_EQ(PixelAt(box.x1, box.y1), 8);
    // The top edge in colour 8 ends one pixel short of x2, and the left edge one short of y2,
    // because the right and bottom edges in colour 15 own the shared corners.
    EXPECT_EQ(PixelAt(box.x2 - 1, box.y1), 8);
    EXPECT_EQ(PixelAt(box.x1, box.y2 - 1), 8);
    EXPECT_EQ(PixelAt(box.x2, box.y1), 15);
    EXPECT_EQ(PixelAt(box.x1, box.y2), 15);
    EXPECT_EQ(PixelAt(box.x2, box.y2), 15);
    EXPECT_EQ(PixelAt(box.x1 + 1, box.y1 + 1), 7);
    // Outside the box only the edge colour is ruled out; what else lies there is left open.
    EXPECT_NE(PixelAt(box.x1 - 1, box.y1), 8) << "box starts one pixel early";
    EXPECT_NE(PixelAt(box.x2 + 1, box.y2), 15) << "box ends one pixel late";
  }
  // The message and path boxes: only top and bottom edges are on the surface.
  for (int y1 : {223, 251, 279, 321}) {
    // The tops belong to text rows 17, 19, 21 and 24, as in 14 x 17 - 15 = 223. An 80-column box
    // spans x -3 to 642, so its side edges fall off the surface and even x 0 and 639 show top,
    // fill and bottom.
    SCOPED_TRACE(y1);
    for (int x : {0, 320, 639}) {
      EXPECT_EQ(PixelAt(x, y1), 8);
      EXPECT_EQ(PixelAt(x, y1 + 8), 7);
      EXPECT_EQ(PixelAt(x, y1 + 16), 15);
    }
  }
}

TEST(DrawForm, RefillsTheDayNamesEachTime) {
  DrawEmptyForm();
  // Day names are indexed 1 (Sunday) to 7 (Saturday). Spoiling two of them shows that DrawForm
  // sets the names before it prints them: otherwise "XXX" would appear at row 4.
  dayNames[3] = "XXX";
  dayNames[7] = "";
  DrawForm(7, 16);
  EXPECT_EQ(dayNames[3], "Tue");
  EXPECT_EQ(dayNames[7], "Sat");
  EXPECT_EQ(CellText(4, 32, 3), "Tue");
}

TEST(DrawButtons, PlainCaptionsInTheFormColours) {
  DrawEmptyForm();
  DrawButtons(false);
  const LabelCase captions[] = {
      {8, 71, "Save"}, {10, 71, "Next"}, {12, 71, "Back"}, {14, 71, "Clear"}};
  for (const LabelCase& caption : captions) {
    SCOPED_TRACE(caption.text);
    // Five cells are read to fit "Clear"; the shorter captions are compared by their first four.
    EXPECT_EQ(CellText(caption.row, caption.column, 5).substr(0, std::string(caption.text).size()),
              caption.text);
    EXPECT_EQ(CellAt(caption.row, caption.column).foreground, 1);
    // Row 8 gives 14 x 8 - 15 = 97, the top of the Save button. Raised boxes have the sunken
    // colours swapped: 15 at the top left, 8 at the bottom right.
    const int y1 = 14 * caption.row - 15;
    EXPECT_EQ(PixelAt(551, y1), 15);
    EXPECT_EQ(PixelAt(608, y1 + 16), 8);
  }
}

TEST(DrawButtons, KeyboardStyleShowsTheHotkeyLetterInWhite) {
  DrawEmptyForm();
  DrawButtons(true);
  for (int row : {8, 10, 12, 14}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(CellAt(row, 71).foreground, 15);
    EXPECT_EQ(CellAt(row, 72).foreground, 1);
    EXPECT_EQ(CellAt(row, 73).foreground, 1);
    EXPECT_EQ(CellAt(row, 71).background, 7);
  }
  EXPECT_EQ(CellText(14, 71, 5), "Clear");
  // A foreground left at 15 by the hotkey letters would colour whatever is printed next.
  EXPECT_EQ(Screen().foreground, 1) << "foreground back to the form's";
  EXPECT_EQ(Screen().background, 7);
}

TEST(DrawForm, NeverPaintsOverTheButtons) {
  DrawEmptyForm();
  DrawButtons(true);
  auto before = std::make_unique<Picture>();
  RenderPicture(Screen(), *before);
  DrawForm(7, 16);
  auto after = std::make_unique<Picture>();
  RenderPicture(Screen(), *after);
  // The area runs from the top of Save, 14 x 8 - 15 = 97, to the bottom of Clear, 14 x 14 - 15 +
  // 16 = 197, gaps between the buttons included.
  for (int y = 97; y <= 197; ++y)
    for (int x = 551; x <= 608; ++x)
      ASSERT_EQ((*after)[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)],
                (*before)[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])
          << "pixel (" << x << ", " << y << ")";
  EXPECT_EQ(CellText(8, 71, 4), "Save");
}

// A set with something in every field of one schedule, so that a redraw must wipe it all.
ParameterSet FilledSet(bool daySchedule) {
  // Starts zeroed, so the fields of the other schedule stay 0.
  ParameterSet set{};
  if (daySchedule) {
    set.daySchedule = 1;
    for (int k = 1; k <= 7; ++k) set.dayOn[k] = 1;
    set.lastDayRun = 5;
  } else {
    set.intervalSchedule = 1;
    set.lastRunMonth = 12;
    set.lastRunDay = 31;
    set.lastRunYear = 1999;
    set.intervalDays = 365;
  }
  // Each message line is filled to its full length with its own letter, B, C or D, so a leftover
  // in any column shows and tells which line it came from.
  for (int i = 1; i <= 3; ++i) set.message[i].fill(static_cast<char>('A' + i));
  set.path.fill('p');
  return set;
}

TEST(DrawForm, RedrawOverAShownSetLeavesNoneOfItsValues) {
  DrawEmptyForm();
  // A copy, not a reference: the draws below change the live grid.
  const CellGrid emptyCells = Screen().graphicsCells;
  auto emptyPicture = std::make_unique<Picture>();
  RenderPicture(Screen(), *emptyPicture);

  for (bool daySchedule : {true, false}) {
    SCOPED_TRACE(daySchedule ? "day-of-week set" : "interval set");
    DrawEmptyForm();
    // Sets are indexed from 1, so set 100 needs 101 entries. A three-digit number also fills the
    // whole set number box.
    parameterSetTable.entries.assign(101, ParameterSet{});
    parameterSetTable.entries[100] = FilledSet(daySchedule);
    setCount = 100;
    currentSet = 100;
    ShowParameterSet();
    // Without this check the test would pass even if nothing had been shown and there was nothing
    // to wipe.
    ASSERT_EQ(CellText(2, 75, 3), "100") << "the set was not shown";
    // No ClearScreen before it: the redraw itself has to overwrite every value.
    DrawForm(7, 16);
    // The characters are compared first because they name the cell at fault; the picture
    // afterwards also catches colours and anything drawn as pixels.
    for (int row = 1; row <= kScreenRows; ++row)
      for (int column = 1; column <= kScreenColumns; ++column)
        ASSERT_EQ(
            CellText(row, column, 1)[0],
            static_cast<char>(
                emptyCells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)]
                    .character))
            << "cell (" << row << ", " << column << ")";
    auto picture = std::make_unique<Picture>();
    RenderPicture(Screen(), *picture);
    EXPECT_TRUE(*picture == *emptyPicture) << "the pixels differ from the empty form's";
  }
}

// The empty form as a person sees it, against the pictures checked in beside this file.
// PLX_UPDATE_GOLDEN=1 rewrites them from the current drawing instead.
void ExpectGolden(const std::string& name) {
  const std::string path = std::string(PLX_SOURCE_DIR) + "/tests/screen/golden/" + name;
  auto picture = std::make_unique<Picture>();
  RenderPicture(Screen(), *picture);
  const char* update = std::getenv("PLX_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    WritePng(path, *picture);
    // Marks the test as skipped, so an update run does not count as a comparison. It returns from
    // this function only, not from the calling test, so ExpectGolden should stay the last call
    // there.
    GTEST_SKIP() << "rewrote " << path;
  }
  auto golden = std::make_unique<Picture>();
  ASSERT_TRUE(ReadPng(path, *golden)) << path << " missing: run with PLX_UPDATE_GOLDEN=1";
  int differing = 0;
  std::string first;
  for (int y = 0; y < kSurfaceHeight; ++y) {
    for (int x = 0; x < kSurfaceWidth; ++x) {
      const auto got = (*picture)[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      const auto want = (*golden)[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      // The count goes up only when the pixels differ, since && skips its right side otherwise.
      // The post-increment yields 0 just once, which keeps the topmost, then leftmost, difference.
      if (got != want && differing++ == 0)
        first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  }
  EXPECT_EQ(differing, 0) << "pixels differ from " << path << ", the first at " << first;
}

TEST(FormPicture, EmptyFormWithPlainButtons) {
  DrawEmptyForm();
  DrawButtons(false);
  ExpectGolden("empty_form_plain_buttons.png");
}

TEST(FormPicture, EmptyFormWithKeyboardStyleButtons) {
  DrawEmptyForm();
  DrawButtons(true);
  ExpectGolden("empty_form_keyboard_buttons.png");
}

}  // namespace
}  // namespace plx
