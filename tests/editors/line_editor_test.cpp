// EditLine, key by key, over a whole row of the form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_checks.h"
#include "editors/field_editors.h"
#include "screen/form_layout.h"

namespace plx::test {
namespace {

// Drives EditLine with queued keys and checks the text handed back, all 80 cells of the row, the
// row below and the cursor. LineCases supplies the rows, each run on a freshly reset screen with
// the stored line both shown and handed in. Typed text reaches the caller's string before the
// editor returns, so it is compared even when the keys run out first. The surface tests cover the
// mark, its erase colour and the glyph in column 80.
constexpr int kMessageRow = MessagePlace(1).row;  // 17
constexpr int kPathRow = kPathPlace.row;          // 24
constexpr int kEraseColour = 7;                   // the form's background, as the loops pass

// Fills up with blanks to the 80 cells of a row: "abc" gets 77. The text must not be longer than
// 80, since the subtraction is unsigned and would wrap to a huge count.
std::string Padded(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

// n typed characters that differ from their neighbours, so a lost or doubled one shows.
std::string Typed(std::size_t n) {
  std::string text;
  // After Z the letters start over: Typed(78) ends in Z, Typed(79) in A and Typed(80) in B, so
  // losing the last character changes the final letter.
  for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('A' + i % 26);
  return text;
}

// Built by count, because a string made from a plain literal would end at the first zero. The
// cases expect such a line back whole, neither trimmed nor turned into blanks.
const std::string kZeroedLine(80, '\0');

struct LineCase {
  std::string name;
  int row;
  std::string before;  // the stored line: shown on the row and handed in
  std::string keys;    // in the Keys notation
  bool returns;
  std::string handedBack;  // the text afterwards (also while waiting)
  std::string rowCells;    // all 80 cells afterwards; "|" is the bar
  // Needed besides the column because a write in column 80 moves the cursor on:
  // TabAfterSeventyNine ends in column 1 of the row below.
  int cursorRow;
  int cursorColumn;
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing case;
// otherwise it would dump the bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* out) {
  *out << c.name;
}

// A function rather than a constexpr table, as the rows need strings computed by Typed and Padded.
// Cursor columns follow from the bar: after "abc" it sits in column 4, TAB overwrites it with a
// blank and the cursor ends in 5. With 80 characters there is no bar to erase, so TAB leaves the
// cursor in 80, while ENTER puts it in 1.
std::vector<LineCase> LineCases() {
  const int m = kMessageRow;
  return {
      {"TypedIntoEmptyLineThenTab", m, "", "abc{TAB}", true, "abc", Padded("abc"), m, 5},
      {"TypedIntoEmptyLineThenEnter", m, "", "abc{ENTER}", true, "abc", Padded("abc"), m, 5},
      {"FirstKeyTabReturnsTrimmedLine", m, Padded("  hello"), "{TAB}", true, "hello",
       Padded("  hello"), m, 1},
      {"FirstKeyEnterReturnsTrimmedLine", m, Padded("  hello"), "{ENTER}", true, "hello",
       Padded("  hello"), m, 1},
      {"FirstCharacterBlanksTheRow", m, Padded("old text"), "x", false, "x", Padded("x|"), m, 2},
      {"FirstCharacterStartsTheNewLine", m, Padded("old text"), "x{TAB}", true, "x", Padded("x"), m,
       3},
      {"BlankLineEntersEmptyWithoutBar", m, Padded(""), "", false, "", Padded(""), m, 1},
      {"BlankLineTypedFromFirstColumn", m, Padded(""), "x{TAB}", true, "x", Padded("x"), m, 3},
      {"BackspaceAsFirstKeyDoesNothing", m, Padded("old"), "{BS}", false, "old", Padded("old"), m,
       1},
      {"TypingAfterFirstBackspaceStillReplaces", m, Padded("old"), "{BS}new{TAB}", true, "new",
       Padded("new"), m, 5},
      {"HotkeyLettersAreText", m, "", "snbc{TAB}", true, "snbc", Padded("snbc"), m, 6},
      {"TypedBlanksAreKept", m, "", "a b  {TAB}", true, "a b  ", Padded("a b  "), m, 7},
      {"ControlCharactersAreText", m, "", "a{ESC}{TAB}", true, "a\x1b", Padded("a\x1b"), m, 4},
      {"EightyCharactersFillTheRowWithoutBar", m, "", Typed(80) + "{TAB}", true, Typed(80),
       Typed(80), m, 80},
      {"EightyFirstCharacterDropped", m, "", Typed(80) + "z{ENTER}", true, Typed(80), Typed(80), m,
       1},
      {"BackspaceAtEightyShowsBarInColumnEighty", m, "", Typed(80) + "{BS}", false, Typed(79),
       Typed(79) + "|", m, 80},
      {"SecondBackspaceShowsBarInColumnSeventyNine", m, "", Typed(80) + "{BS}{BS}", false,
       Typed(78), Typed(78) + "| ", m, 79},
      {"BackspaceAfterSeventyNine", m, "", Typed(79) + "{BS}", false, Typed(78), Typed(78) + "| ",
       m, 79},
      // TAB erasing the bar in column 80 leaves the cursor where that write put it.
      {"TabAfterSeventyNine", m, "", Typed(79) + "{TAB}", true, Typed(79), Typed(79) + " ", m + 1,
       1},
      {"EnterAfterSeventyNine", m, "", Typed(79) + "{ENTER}", true, Typed(79), Typed(79) + " ", m,
       1},
      {"PathLineEightyCharacters", kPathRow, "", Typed(80) + "{ENTER}", true, Typed(80), Typed(80),
       kPathRow, 1},
      {"PathLineBackspaceAtEighty", kPathRow, "", Typed(80) + "{BS}{BS}q", false, Typed(78) + "q",
       Typed(78) + "q|", kPathRow, 80},
      {"BackspaceToFirstColumnThenTab", m, "", "ab{BS}{BS}{BS}{TAB}", true, "", Padded(""), m, 1},
      {"BackspaceToFirstColumnThenEnter", m, "", "ab{BS}{BS}{ENTER}", true, "", Padded(""), m, 1},
      {"ZeroedLineKeptByTab", m, kZeroedLine, "{TAB}", true, kZeroedLine, kZeroedLine, m, 1},
      {"ZeroedLineKeptByEnter", m, kZeroedLine, "{ENTER}", true, kZeroedLine, kZeroedLine, m, 1},
      {"ZeroedLineReplacedByTyping", m, kZeroedLine, "x{TAB}", true, "x", Padded("x"), m, 3},
      // Extended keys have no character: nothing of them goes into the line.
      {"ArrowKeyDropped", m, "", "ab{ARROW}c{TAB}", true, "abc", Padded("abc"), m, 5},
      {"ArrowKeyAsFirstKeyKeepsTheLine", m, Padded("keep"), "{ARROW}{TAB}", true, "keep",
       Padded("keep"), m, 1},
      // A line feed would split the record when the line is saved.
      {"LineFeedDropped", m, "", "a\nb{TAB}", true, "ab", Padded("ab"), m, 4},
  };
}

class LineEditor : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineEditor, HandsBackTextAndLeavesRow) {
  const LineCase& c = GetParam();
  ResetForTest();
  ShowBefore(c.row, 1, c.before);
  QueueKeys(Keys(c.keys));
  std::string text = c.before;
  EXPECT_EQ(RunsToReturn([&] { EditLine(c.row, 1, kEraseColour, text); }), c.returns);
  EXPECT_EQ(text, c.handedBack);
  EXPECT_EQ(CellText(c.row, 1, 80), Cells(c.rowCells));
  EXPECT_EQ(CellText(c.row + 1, 1, 80), Padded(""));  // nothing spills onto the next row
  EXPECT_EQ(CursorRow(), c.cursorRow);
  EXPECT_EQ(CursorColumn(), c.cursorColumn);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineEditor, ::testing::ValuesIn(LineCases()),
                         [](const auto& tested) { return tested.param.name; });

TEST(LineEditorSurface, StoredLineIsMarkedAndTheMarkErasedInTheEraseColour) {
  ResetForTest();
  ShowBefore(kMessageRow, 1, Padded(" note"));
  std::string text = Padded(" note");
  EXPECT_FALSE(RunsToReturn([&] { EditLine(kMessageRow, 1, kEraseColour, text); }));
  EXPECT_TRUE(FieldMarkShown(kMessageRow, 1));

  QueueKeys(Keys("{TAB}"));
  // Padded afresh, since the editor can hand back a trimmed line even while waiting, as
  // BackspaceAsFirstKeyDoesNothing expects, and the second run is to start from the stored 80
  // characters.
  text = Padded(" note");
  EXPECT_TRUE(RunsToReturn([&] { EditLine(kMessageRow, 1, kEraseColour, text); }));
  EXPECT_FALSE(FieldMarkShown(kMessageRow, 1));
  // For row 17, y is 14 * 17 - 2 = 236, low in the first cell, where the mark was; the pixels must
  // have the colour passed in.
  for (int x = 0; x <= 6; ++x) EXPECT_EQ(PixelAt(x, 14 * kMessageRow - 2), kEraseColour);
}

TEST(LineEditorSurface, EmptyLineShowsTheBarAndEightyCharactersHideIt) {
  ResetForTest();
  std::string text;
  EXPECT_FALSE(RunsToReturn([&] { EditLine(kMessageRow, 1, kEraseColour, text); }));
  EXPECT_TRUE(CellShowsGlyph(kMessageRow, 1, kCursorBar));
  EXPECT_FALSE(FieldMarkShown(kMessageRow, 1));

  ResetForTest();
  QueueKeys(Typed(79));
  text.clear();
  EXPECT_FALSE(RunsToReturn([&] { EditLine(kMessageRow, 1, kEraseColour, text); }));
  EXPECT_TRUE(CellShowsGlyph(kMessageRow, 80, kCursorBar));

  ResetForTest();
  // The run before left its 79 letters in text; without clearing, they would be handed in as a
  // stored line.
  text.clear();
  QueueKeys(Typed(79) + "Z");
  EXPECT_FALSE(RunsToReturn([&] { EditLine(kMessageRow, 1, kEraseColour, text); }));
  EXPECT_TRUE(CellShowsGlyph(kMessageRow, 80, 'Z'));
  // A bar drawn after the 80th character would show up here, on the row below.
  EXPECT_TRUE(CellShowsGlyph(kMessageRow + 1, 1, ' '));
}

}  // namespace
}  // namespace plx::test
