// EditDay and EditMonth, key by key.
#include <gtest/gtest.h>

#include "editor_checks.h"
#include "editors/field_editors.h"
#include "screen/form_layout.h"

namespace plx::test {
namespace {

// The month tests use this row as well, so both fields are taken to stand on one line of the form.
constexpr int kRow = kLastRunDayPlace.row;
constexpr int kDay = kLastRunDayPlace.column;      // 28
constexpr int kMonth = kLastRunMonthPlace.column;  // 23

// Day field: columns 28 and 29; a finished day leaves the cursor in column 30.
constexpr FieldCase kDayCases[] = {
    {"OneDigitThenTabIsPadded", 0, "", "5{TAB}", true, 5, "05", 30},
    {"OneDigitThenEnterIsPadded", 0, "", "5{ENTER}", true, 5, "05", 30},
    {"SecondDigitAcceptsAtOnce", 0, "", "05", true, 5, "05", 30},
    {"ThirtyOneIsTheLastDay", 0, "", "31", true, 31, "31", 30},
    {"DoubleZeroRejected", 0, "", "00", false, 0, "| ", 28},
    {"ThirtyTwoRejected", 0, "", "32", false, 0, "| ", 28},
    {"NinetyNineRejected", 0, "", "99", false, 0, "| ", 28},
    {"ZeroThenEnterRejected", 0, "", "0{ENTER}", false, 0, "| ", 28},
    {"TypingStartsAgainAfterRejection", 0, "", "9912", true, 12, "12", 30},
    {"LoadedDayTakenByTab", 7, "07", "{TAB}", true, 7, "07", 30},
    {"LoadedDayReplacedByTyping", 7, "07", "12", true, 12, "12", 30},
    {"FirstDigitOverLoadedDayStartsNewEntry", 7, "07", "3", false, 7, "3|", 29},
    {"RejectionOfNewEntryBlanksField", 7, "07", "35", false, 7, "  ", 28},
    {"LoadedDayTakenAgainAfterRejection", 7, "07", "35{TAB}", true, 7, "07", 30},
    {"FinishIgnoredWhileEmpty", 0, "", "{TAB}{ENTER}", false, 0, "| ", 28},
    {"FinishWorksOnceDigitTyped", 0, "", "{TAB}{ENTER}3{TAB}", true, 3, "03", 30},
    {"BackspaceAtFirstCellIgnored", 0, "", "{BS}", false, 0, "| ", 28},
    {"BackspaceBringsBackEmptyField", 0, "", "4{BS}", false, 0, "| ", 28},
    {"BackspaceThenNewDigit", 0, "", "4{BS}2{TAB}", true, 2, "02", 30},
    {"ArrowKeyErasesLikeBackspace", 0, "", "4{ARROW}", false, 0, "| ", 28},
    {"LettersEscapeAndSpaceIgnored", 0, "", "a{ESC} 1b{ESC} 2", true, 12, "12", 30},
    // A day of three or more characters (hand-edited file) starts as for 0.
    {"ThreeDigitDayStartsEmpty", 100, "100", "", false, 100, "| ", 28},
    {"ThreeDigitDayCanBeRetyped", 100, "100", "15", true, 15, "15", 30},
    {"NegativeThreeCharacterDayCanBeRetyped", -10, "-10", "{TAB}4{TAB}", true, 4, "04", 30},
};

// Empty on purpose: it gives the day cases a suite name of their own, apart from the month's.
class DayEditor : public ::testing::TestWithParam<FieldCase> {};

// A case makes a single call of EditDay, which either returns or is cut off when the keys run out.
// Take "35{TAB}" on a loaded 7: the 3 starts a new entry, 35 is above 31 and blanks the field, but
// the variable still holds 7, so TAB takes that and shows "07" again.
TEST_P(DayEditor, HandsBackValueAndLeavesField) {
  CheckFieldCase(GetParam(), EditDay, kRow, kDay);
}

// CaseName turns the name of a case into the test's name, so names must be unique within the table
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DayEditor, ::testing::ValuesIn(kDayCases), CaseName);

// Month field: columns 23 and 24; a finished month leaves the cursor in column 25.
constexpr FieldCase kMonthCases[] = {
    {"OldMonthWipedAtOnce", 11, "11", "", false, 11, "| ", 23},
    {"TabIgnoredUntilDigitTyped", 11, "11", "{TAB}{ENTER}", false, 11, "| ", 23},
    {"ThirteenRejected", 0, "", "13", false, 0, "| ", 23},
    {"TwelveAccepted", 0, "", "12", true, 12, "12", 25},
    {"ZeroOneAccepted", 0, "", "01", true, 1, "01", 25},
    {"OneThenTabGivesZeroOne", 0, "", "1{TAB}", true, 1, "01", 25},
    {"OneThenEnterGivesZeroOne", 0, "", "1{ENTER}", true, 1, "01", 25},
    {"DoubleZeroRejected", 0, "", "00", false, 0, "| ", 23},
    {"ZeroThenEnterRejectedToEmptyField", 5, "05", "0{ENTER}", false, 5, "| ", 23},
    {"TypingStartsAgainAfterRejection", 11, "11", "1309", true, 9, "09", 25},
    {"BackspaceBringsBackEmptyField", 0, "", "1{BS}{BS}", false, 0, "| ", 23},
    {"ArrowKeyErasesLikeBackspace", 0, "", "1{ARROW}2{TAB}", true, 2, "02", 25},
    {"LettersAndSpaceIgnored", 0, "", "x 1y ", false, 0, "1|", 24},
};

class MonthEditor : public ::testing::TestWithParam<FieldCase> {};

// Unlike the day, a loaded month is wiped at the start and TAB cannot take it back, though the
// variable keeps it until a new month is accepted. With "1309" on a loaded 11, 13 is rejected, the
// field starts again, and 09 hands back 9 with the cursor in column 25.
TEST_P(MonthEditor, HandsBackValueAndLeavesField) {
  CheckFieldCase(GetParam(), EditMonth, kRow, kMonth);
}

// The prefix may be the same as for the days, since the suite name is part of the full test name.
INSTANTIATE_TEST_SUITE_P(Cases, MonthEditor, ::testing::ValuesIn(kMonthCases), CaseName);

TEST(DayEditorSurface, LoadedDayIsMarkedAndTheMarkGoesOnFinish) {
  ResetForTest();
  ShowBefore(kRow, kDay, "07");
  Int16 value = 7;
  // With no key queued the editor is cut off at its first wait for one, which leaves on the
  // surface just what it draws on entry.
  EXPECT_FALSE(RunsToReturn([&] { EditDay(kRow, kDay, value); }));
  EXPECT_TRUE(FieldMarkShown(kRow, kDay));
  EXPECT_TRUE(CellShowsGlyph(kRow, kDay + 1, '7'));  // no bar beside the loaded day

  // There is no reset between the two calls: the second one has to start on the field as the first
  // left it, mark included, and clear it away.
  QueueKeys(Keys("{TAB}"));
  EXPECT_TRUE(RunsToReturn([&] { EditDay(kRow, kDay, value); }));
  // Needs a check of its own. The mark is drawn in colour 15, and the glyph checks compare colour
  // 1, so a mark left on unlit pixels would pass them.
  EXPECT_FALSE(FieldMarkShown(kRow, kDay));
  EXPECT_TRUE(CellShowsGlyph(kRow, kDay, '0'));
  EXPECT_TRUE(CellShowsGlyph(kRow, kDay + 1, '7'));
}

TEST(DayEditorSurface, FirstDigitCoversTheMarkAndTheBarStandsBehindIt) {
  ResetForTest();
  ShowBefore(kRow, kDay, "07");
  // One digit and no finishing key keeps the editor waiting for the second digit, the state in
  // which the bar is shown.
  QueueKeys("4");
  Int16 value = 7;
  EXPECT_FALSE(RunsToReturn([&] { EditDay(kRow, kDay, value); }));
  EXPECT_FALSE(FieldMarkShown(kRow, kDay));
  EXPECT_TRUE(CellShowsGlyph(kRow, kDay, '4'));
  // The bar has replaced the 7 of the loaded day, so the old second digit cannot be read as part
  // of the new entry.
  EXPECT_TRUE(CellShowsGlyph(kRow, kDay + 1, kCursorBar));
}

// The counterpart of the loaded day: the month's old digits are not offered for taking, so nothing
// is marked and the bar stands in the first cell.
TEST(MonthEditorSurface, StartsWithTheBarAndNoMark) {
  ResetForTest();
  ShowBefore(kRow, kMonth, "11");
  Int16 value = 11;
  EXPECT_FALSE(RunsToReturn([&] { EditMonth(kRow, kMonth, value); }));
  EXPECT_FALSE(FieldMarkShown(kRow, kMonth));
  EXPECT_TRUE(CellShowsGlyph(kRow, kMonth, kCursorBar));
  // A blank glyph has no lit pixels, so this fails if any part of the old second 1 is left in the
  // text colour.
  EXPECT_TRUE(CellShowsGlyph(kRow, kMonth + 1, ' '));
}

}  // namespace
}  // namespace plx::test
