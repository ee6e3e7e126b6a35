// What the displays say beside the form: the status text at the widths terminals have, a
// line of parts fitted to a width, the terminal's title, and the check box the focus
// markers frame, in both places the walk leaves the cursor.
#include "platform/console/status_line.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console/program_queries.h"
#include "platform/console/screen_model.h"

namespace plx {
namespace {

std::string Due() {
  return "due Wed 12-30-2026 (in 5 days)";
}
std::string File() {
  return "/srv/sched/plx.cfg";
}

// "·" in code page 437.
std::string Dots(std::string text) {
  for (std::size_t at; (at = text.find(" * ")) != std::string::npos;) text.replace(at, 3, " \xFA ");
  return text;
}

class StatusLine : public ::testing::Test {
 protected:
  void SetUp() override {
    NameProgramQueries({File, Due});
    ResetScreen();
    Screen().graphicsMode = true;
  }
  void TearDown() override { NameProgramQueries({}); }
};

TEST_F(StatusLine, WholeWhereItFitsAndTheWayOutAlwaysKept) {
  ScreenModel& screen = Screen();
  screen.shownSet = 3;
  screen.setTotal = 8;
  const std::string whole =
      Dots("Set 3 of 8 * due Wed 12-30-2026 (in 5 days) * mouse * Ctrl-C quits without saving");
  EXPECT_EQ(StatusText(screen, true, 100), whole);
  EXPECT_EQ(StatusText(screen, true, static_cast<int>(whole.size())), whole);
  // 80 columns: one short; the mode goes first, then the due text.
  EXPECT_EQ(StatusText(screen, true, 80),
            Dots("Set 3 of 8 * due Wed 12-30-2026 (in 5 days) * Ctrl-C quits without saving"));
  EXPECT_EQ(StatusText(screen, false, 50), Dots("Set 3 of 8 * Ctrl-C quits without saving"));
  EXPECT_EQ(StatusText(screen, false, 200),
            Dots("Set 3 of 8 * due Wed 12-30-2026 (in 5 days) * keyboard * Ctrl-C quits without "
                 "saving"));
  screen.shownSet = 0;
  EXPECT_EQ(StatusText(screen, true, 200), "");
}

TEST_F(StatusLine, PartsLeftOutWholeFromTheEnd) {
  const std::string hint = Dots(
      "Click a box or field * Save writes and quits * Ctrl-C quits without saving * /M: keyboard "
      "only");
  EXPECT_EQ(FittedParts(hint, 94), hint);
  EXPECT_EQ(FittedParts(hint, 80),
            Dots("Click a box or field * Save writes and quits * Ctrl-C quits without saving"));
  EXPECT_EQ(FittedParts(hint, 30), "Click a box or field");
  EXPECT_EQ(FittedParts(hint, 5), "Click");
}

TEST_F(StatusLine, TitleNamesTheFileAndTheSet) {
  ScreenModel& screen = Screen();
  EXPECT_EQ(TitleText(screen), "plx_cfg: plx.cfg");
  screen.shownSet = 2;
  screen.setTotal = 5;
  EXPECT_EQ(TitleText(screen), "plx_cfg: plx.cfg, set 2 of 5");
}

TEST_F(StatusLine, TheFocusedBoxWhereverTheWalkLeavesTheCursor) {
  ScreenModel& screen = Screen();
  auto write = [&](int row, int column, char c, std::uint8_t colour) {
    screen.graphicsCells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] =
        Cell{static_cast<std::uint8_t>(c), colour, 7};
  };
  // The Monday box (4, 19), its markers at 18 and 20 in white.
  write(4, 18, '>', 15);
  write(4, 20, '<', 15);
  const struct {
    int row, column;
    bool focused;
  } cases[] = {
      {4, 21, true},   // as writing "<" leaves it
      {4, 19, true},   // as a SPACE leaves it, on the box
      {4, 20, false},  // on a marker
      {5, 21, false},  // another row
  };
  for (const auto& c : cases) {
    screen.cursorRow = c.row;
    screen.cursorColumn = c.column;
    FormCell box;
    EXPECT_EQ(FocusedCheckBox(screen, box), c.focused) << c.row << "," << c.column;
    const FormCell work = KeyboardWorkCell(screen);
    const FormCell wanted = c.focused ? FormCell{4, 19} : FormCell{c.row, c.column};
    EXPECT_TRUE(work == wanted) << work.row << "," << work.column;
  }
  // Markers in another colour are text, not focus markers.
  write(4, 20, '<', 1);
  screen.cursorColumn = 21;
  FormCell box;
  EXPECT_FALSE(FocusedCheckBox(screen, box));
}

}  // namespace
}  // namespace plx
