// EditInterval, key by key.
#include <gtest/gtest.h>

#include "editor_checks.h"
#include "editors/field_editors.h"
#include "screen/form_layout.h"

namespace plx::test {
namespace {

// Feeds EditInterval queued keys and checks whether it returns, which value it hands back, what
// the cells show and where the cursor ends. The table goes through CheckFieldCase, one test a row;
// the two surface tests look at the mark on a loaded field and at the bar on an empty one. A case
// that expects no return ends with the editor still waiting for a key, its value unchanged.
constexpr int kRow = kIntervalDaysPlace.row;
constexpr int kColumn = kIntervalDaysPlace.column;  // 18 to 20

// A finished interval is written right-aligned and leaves the cursor in column 21.
constexpr FieldCase kIntervalCases[] = {
    {"LoadedIntervalTakenByTabRightAligned", 30, " 30", "{TAB}", true, 30, " 30", 21},
    {"LoadedIntervalTakenByEnter", 30, " 30", "{ENTER}", true, 30, " 30", 21},
    {"DigitAtFirstCellStartsNewNumber", 30, " 30", "7", false, 30, "7| ", 19},
    {"NewNumberFinishedRightAligned", 30, " 30", "7{TAB}", true, 7, "  7", 21},
    {"ThirdDigitFinishesAtOnce", 0, "", "120", true, 120, "120", 21},
    {"LeadingZerosFallAwayOnThirdDigit", 0, "", "007", true, 7, "  7", 21},
    {"LeadingZeroFallsAwayOnEnter", 0, "", "05{ENTER}", true, 5, "  5", 21},
    {"TripleZeroStoresZeroAndShowsBar", 0, "", "000", false, 0, "|  ", 18},
    {"TripleZeroOverwritesLoadedInterval", 30, " 30", "000", false, 0, "|  ", 18},
    {"NumberAfterTripleZero", 30, " 30", "0004{TAB}", true, 4, "  4", 21},
    {"FinishOnEmptyFieldRejected", 0, "", "{TAB}{ENTER}", false, 0, "|  ", 18},
    {"FinishOnZeroRejected", 0, "", "0{TAB}", false, 0, "|  ", 18},
    {"RejectionLeavesLoadedValueButNotItsDigits", 30, " 30", "5{BS}{TAB}", false, 30, "   ", 18},
    {"BackspaceAtFirstCellIgnored", 30, " 30", "{BS}{TAB}", true, 30, " 30", 21},
    {"ArrowKeyErasesLikeBackspace", 0, "", "12{ARROW}5{TAB}", true, 15, " 15", 21},
    {"LettersAndSpaceIgnored", 0, "", "4a {ESC}2{ENTER}", true, 42, " 42", 21},
    // 1000 and more (hand-edited file) is kept but not written: four digits do not fit the
    // field, so the field and the cell after it stay blank.
    {"FourDigitIntervalKeptButNotShown", 1000, "", "{TAB}", true, 1000, "    ", 21},
    {"FourDigitIntervalReplacedByTyping", 1000, "", "365", true, 365, "365 ", 21},
};

class IntervalEditor : public ::testing::TestWithParam<FieldCase> {};

TEST_P(IntervalEditor, HandsBackValueAndLeavesField) {
  CheckFieldCase(GetParam(), EditInterval, kRow, kColumn);
}

// The row names become test names through CaseName, so they must be unique and hold only letters,
// digits and underscores, or GoogleTest refuses them.
INSTANTIATE_TEST_SUITE_P(Cases, IntervalEditor, ::testing::ValuesIn(kIntervalCases), CaseName);

TEST(IntervalEditorSurface, LoadedIntervalIsMarkedAndTheBlanksRemoveTheMark) {
  ResetForTest();
  ShowBefore(kRow, kColumn, " 30");
  Int16 value = 30;
  // No key is queued, so the editor draws the loaded field and waits; that lets the mark be seen
  // before a key removes it.
  EXPECT_FALSE(RunsToReturn([&] { EditInterval(kRow, kColumn, value); }));
  EXPECT_TRUE(FieldMarkShown(kRow, kColumn));

  // The screen is not reset in between: the second run starts on the field as the first left it,
  // with value still 30 because nothing was typed.
  QueueKeys(Keys("{TAB}"));
  EXPECT_TRUE(RunsToReturn([&] { EditInterval(kRow, kColumn, value); }));
  EXPECT_TRUE(CellShowsGlyph(kRow, kColumn, ' '));  // mark gone with the blank
  EXPECT_TRUE(CellShowsGlyph(kRow, kColumn + 1, '3'));
  EXPECT_TRUE(CellShowsGlyph(kRow, kColumn + 2, '0'));
}

TEST(IntervalEditorSurface, EmptyFieldShowsTheBar) {
  ResetForTest();
  Int16 value = 0;
  EXPECT_FALSE(RunsToReturn([&] { EditInterval(kRow, kColumn, value); }));
  EXPECT_TRUE(CellShowsGlyph(kRow, kColumn, kCursorBar));
  // The mark belongs to a loaded value; 0 counts as an empty field.
  EXPECT_FALSE(FieldMarkShown(kRow, kColumn));
}

}  // namespace
}  // namespace plx::test
