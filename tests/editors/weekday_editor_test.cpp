// EditWeekday, key by key.
#include <gtest/gtest.h>

#include "editor_checks.h"
#include "editors/field_editors.h"
#include "screen/form_layout.h"

namespace plx::test {
namespace {

// Feeds EditWeekday queued keys and checks the weekday number handed back, the three cells and the
// cursor. The third letter ends the entry by itself: a known name is returned at once, an unknown
// one is blanked and the editor goes on waiting. TAB counts only before the first letter, where it
// takes a loaded day or hands back 0 for an empty field. The surface tests look at the mark and
// the bar, each in two runs on one screen, first without keys and then with TAB.
constexpr int kRow = kLastDayRunPlace.row;
constexpr int kColumn = kLastDayRunPlace.column;  // 22 to 24

// TAB on an empty name clears the field through the focus-marker routine, which leaves the
// cursor behind the third cell (column 25); a name typed in full leaves it there too.
constexpr FieldCase kWeekdayCases[] = {
    {"TabOnEmptyFieldHandsBackZero", 0, "", "{TAB}", true, 0, "   ", 25},
    {"LoadedDayTakenByTab", 2, "Mon", "{TAB}", true, 2, "Mon", 22},
    {"LowerCaseNameShownWithCapital", 0, "", "wed", true, 4, "Wed", 25},
    {"NameReplacesLoadedDay", 2, "Mon", "tue", true, 3, "Tue", 25},
    {"UpperCaseNameShownAsTyped", 2, "Mon", "TUE", true, 3, "TUE", 25},
    {"MixedCaseNameShownAsTypedAfterFirst", 0, "", "tUE", true, 3, "TUE", 25},
    {"UnknownNameBlankedAndStartsAgain", 2, "Mon", "xyz", false, 2, "   ", 22},
    {"UnknownNameOnEmptyFieldShowsBar", 0, "", "xyz", false, 0, "|  ", 22},
    {"UnknownNameThenTabClearsWeekday", 2, "Mon", "xyz{TAB}", true, 0, "   ", 25},
    {"NameAfterUnknownName", 3, "Tue", "abcfri", true, 6, "Fri", 25},
    {"ValueOutsideWeekTabHandsBackZero", 9, "", "{TAB}", true, 0, "   ", 25},
    {"FirstLetterBlanksLoadedDay", 2, "Mon", "x", false, 2, "X| ", 23},
    {"FinishAndEraseIgnoredAfterOneLetter", 0, "", "t{TAB}{ENTER}{BS}", false, 0, "T| ", 23},
    {"FinishAndEraseIgnoredAfterTwoLetters", 0, "", "tu{TAB}{ENTER}{BS}", false, 0, "Tu|", 24},
    {"ThirdLetterMovesOn", 0, "", "tu{TAB}{ENTER}{BS}e", true, 3, "Tue", 25},
    {"DigitsSpaceAndArrowIgnored", 0, "", "1 {ARROW}s2a{ESC}t", true, 7, "Sat", 25},
    {"EnterAndBackspaceIgnoredOnLoadedDay", 5, "Thu", "{ENTER}{BS}{TAB}", true, 5, "Thu", 22},
};

class WeekdayEditor : public ::testing::TestWithParam<FieldCase> {};

// One row traced: "abcfri" over a loaded 3 drops "abc", which is no day, and then returns 6 for
// "fri", shown as "Fri".
TEST_P(WeekdayEditor, HandsBackValueAndLeavesField) {
  CheckFieldCase(GetParam(), EditWeekday, kRow, kColumn);
}

INSTANTIATE_TEST_SUITE_P(Cases, WeekdayEditor, ::testing::ValuesIn(kWeekdayCases), CaseName);

TEST(WeekdayEditorSurface, LoadedDayIsMarkedAndTabErasesTheMarkOnly) {
  ResetForTest();
  ShowBefore(kRow, kColumn, "Mon");
  Int16 value = 2;
  EXPECT_FALSE(RunsToReturn([&] { EditWeekday(kRow, kColumn, value); }));
  EXPECT_TRUE(FieldMarkShown(kRow, kColumn));

  QueueKeys(Keys("{TAB}"));
  EXPECT_TRUE(RunsToReturn([&] { EditWeekday(kRow, kColumn, value); }));
  EXPECT_FALSE(FieldMarkShown(kRow, kColumn));
  // Column 22 gives x = 168, the left edge of the first cell.
  EXPECT_EQ(PixelAt(8 * kColumn - 8, 14 * kRow - 2), 0);  // erased in colour 0
  // The second letter must survive: TAB on a loaded day takes away the mark without blanking the
  // name, unlike TAB on an empty field.
  EXPECT_TRUE(CellShowsGlyph(kRow, kColumn + 1, 'o'));
}

TEST(WeekdayEditorSurface, TabOnEmptyFieldTakesTheBarAway) {
  ResetForTest();
  Int16 value = 0;
  EXPECT_FALSE(RunsToReturn([&] { EditWeekday(kRow, kColumn, value); }));
  EXPECT_TRUE(CellShowsGlyph(kRow, kColumn, kCursorBar));

  QueueKeys(Keys("{TAB}"));
  EXPECT_TRUE(RunsToReturn([&] { EditWeekday(kRow, kColumn, value); }));
  EXPECT_TRUE(CellShowsGlyph(kRow, kColumn, ' '));
}

}  // namespace
}  // namespace plx::test
