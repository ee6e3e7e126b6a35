// EditYear, key by key.
#include <gtest/gtest.h>

#include "editor_checks.h"
#include "editors/field_editors.h"
#include "screen/form_layout.h"

namespace plx::test {
namespace {

// Feeds EditYear queued keys and checks the year handed back, the four cells and the cursor. The
// fourth digit ends the entry by itself, and the year is then either returned or refused; the
// table puts the lower limit between 1993 and 1994. TAB takes a loaded year but is ignored in an
// empty field or after two or three digits. The surface tests follow the mark and the bar.
constexpr int kRow = kLastRunYearPlace.row;
constexpr int kColumn = kLastRunYearPlace.column;  // 33 to 36

// In "19932001" the first four digits are refused and the entry starts over, so the next four give
// 2001. A new entry does not blank the old digits at once: "2" over 1996 shows "2|96", the digit
// in column 33, the bar in 34 and the last two cells untouched.
constexpr FieldCase kYearCases[] = {
    {"NineteenNinetyThreeRejectedOnFourthDigit", 0, "", "1993", false, 0, "|   ", 33},
    {"NineteenNinetyFourAccepted", 0, "", "1994", true, 1994, "1994", 37},
    {"NineNineNineNineAccepted", 0, "", "9999", true, 9999, "9999", 37},
    {"TypingStartsAgainAfterRejection", 0, "", "19932001", true, 2001, "2001", 37},
    {"LoadedYearTakenByTab", 1996, "1996", "{TAB}", true, 1996, "1996", 33},
    {"LoadedYearReplacedByTyping", 1996, "1996", "9999", true, 9999, "9999", 37},
    {"FirstDigitOverLoadedYearStartsNewEntry", 1996, "1996", "2", false, 1996, "2|96", 34},
    {"RejectionOfNewEntryBlanksField", 1996, "1996", "1993", false, 1996, "    ", 33},
    // After a rejection the loaded year is taken again by TAB; the field is not rewritten.
    {"LoadedYearTakenAgainAfterRejection", 1996, "1996", "1993{TAB}", true, 1996, "    ", 33},
    {"TabIgnoredWhileEmpty", 0, "", "{TAB}", false, 0, "|   ", 33},
    {"TabIgnoredWithTwoDigits", 0, "", "20{TAB}", false, 0, "20| ", 35},
    {"TabIgnoredWithThreeDigits", 0, "", "200{TAB}", false, 0, "200|", 36},
    {"BackspaceTwiceBringsBackEmptyField", 0, "", "20{TAB}{BS}{BS}", false, 0, "|   ", 33},
    {"BackspaceAtFirstCellIgnored", 0, "", "20{BS}{BS}{BS}2001", true, 2001, "2001", 37},
    {"EnterLettersAndSpaceIgnored", 0, "", "1{ENTER}9a 9{ESC}5", true, 1995, "1995", 37},
    {"ArrowKeyErasesLikeBackspace", 0, "", "19{ARROW}{ARROW}2001", true, 2001, "2001", 37},
    // A year that is not four characters (hand-edited file) starts as for 0.
    {"ShortYearStartsEmpty", 999, "999", "{TAB}", false, 999, "|   ", 33},
    {"ShortYearTypedInFull", 999, "999", "2001", true, 2001, "2001", 37},
    {"LongYearTypedInFull", 12345, "12345", "2001", true, 2001, "2001", 37},
};

class YearEditor : public ::testing::TestWithParam<FieldCase> {};

TEST_P(YearEditor, HandsBackValueAndLeavesField) {
  CheckFieldCase(GetParam(), EditYear, kRow, kColumn);
}

INSTANTIATE_TEST_SUITE_P(Cases, YearEditor, ::testing::ValuesIn(kYearCases), CaseName);

TEST(YearEditorSurface, LoadedYearIsMarkedUntilTab) {
  ResetForTest();
  ShowBefore(kRow, kColumn, "1996");
  Int16 value = 1996;
  EXPECT_FALSE(RunsToReturn([&] { EditYear(kRow, kColumn, value); }));
  EXPECT_TRUE(FieldMarkShown(kRow, kColumn));

  QueueKeys(Keys("{TAB}"));
  EXPECT_TRUE(RunsToReturn([&] { EditYear(kRow, kColumn, value); }));
  EXPECT_FALSE(FieldMarkShown(kRow, kColumn));
  // Erased in colour 0, the form's background shows through.
  EXPECT_EQ(PixelAt(8 * kColumn - 8, 14 * kRow - 2), 0);
}

TEST(YearEditorSurface, BarFollowsTheTypedDigits) {
  ResetForTest();
  // Two of four digits leave the entry open, so the editor is still waiting: columns 33 and 34
  // hold the digits, 35 the bar, and 36 stays blank.
  QueueKeys("20");
  Int16 value = 0;
  EXPECT_FALSE(RunsToReturn([&] { EditYear(kRow, kColumn, value); }));
  EXPECT_TRUE(CellShowsGlyph(kRow, kColumn, '2'));
  EXPECT_TRUE(CellShowsGlyph(kRow, kColumn + 1, '0'));
  EXPECT_TRUE(CellShowsGlyph(kRow, kColumn + 2, kCursorBar));
  EXPECT_TRUE(CellShowsGlyph(kRow, kColumn + 3, ' '));
}

}  // namespace
}  // namespace plx::test
