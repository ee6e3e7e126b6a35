// What the editor tests share: a readable key notation, one editor call run to its end
// or to the last key, and checks of the field cells on the pixel surface.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/console/failure.h"
#include "platform/console/int16.h"
#include "platform/console/screen_model.h"
#include "screen/console_screen.h"
#include "support/test_console.h"

namespace plx::test {

// Keys as a script: characters stand for themselves, and {TAB} {ENTER} {BS} {ESC} {ARROW}
// for the keys without a printable character ({ARROW}: ReadKey's 0 for an extended key).
inline std::string Keys(const std::string& script) {
  struct NamedKey {
    const char* name;
    int key;
  };
  static constexpr NamedKey kNamed[] = {{"TAB", kTabKey},
                                        {"ENTER", kEnterKey},
                                        {"BS", kBackspaceKey},
                                        {"ESC", kEscapeKey},
                                        {"ARROW", kExtendedKey}};
  std::string keys;
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '{') {
      keys += script[i];
      continue;
    }
    const std::size_t end = script.find('}', i);
    const std::string name = script.substr(i + 1, end - i - 1);
    bool known = false;
    for (const NamedKey& k : kNamed)
      if (name == k.name) {
        keys += static_cast<char>(k.key);
        known = true;
      }
    EXPECT_TRUE(known) << "unknown key {" << name << "}";
    i = end;
  }
  return keys;
}

// Field cells as written in a case: "|" stands for the cursor bar.
inline std::string Cells(std::string shown) {
  for (char& c : shown)
    if (c == '|') c = static_cast<char>(kCursorBar);
  return shown;
}

// Runs one editor call. True when it returned; false when it was still waiting for a key
// after the last one (the test display then ends the program with status 3).
template <typename Call>
bool RunsToReturn(Call&& call) {
  try {
    call();
    return true;
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, kExitScriptUsedUp);
    return false;
  } catch (const Raised& raised) {
    ADD_FAILURE() << "the editor raised " << raised.code << " " << raised.detail;
    return false;
  }
}

// Writes what the form showed in the field before the editor was called.
inline void ShowBefore(int row, int column, const std::string& shown) {
  if (shown.empty()) return;
  MoveCursor(row, column);
  WriteText(shown);
}

// The field mark: the first seven pixel columns of the cell, on its second-lowest line.
inline bool FieldMarkShown(int row, int column) {
  const int y = kCellHeight * row - 2;
  for (int x = kCellWidth * (column - 1); x <= kCellWidth * column - 2; ++x)
    if (PixelAt(x, y) != 15) return false;
  return true;
}

// Whether the cell's pixels show the character's glyph in the given foreground colour:
// every lit pixel of the glyph in it, and no other pixel of the cell in it.
inline bool CellShowsGlyph(int row, int column, int character, int foreground = 1) {
  const auto& glyph = Glyph(static_cast<std::uint8_t>(character));
  for (int line = 0; line < kCellHeight; ++line)
    for (int bit = 0; bit < kCellWidth; ++bit) {
      const bool lit = (glyph[static_cast<std::size_t>(line)] >> (7 - bit)) & 1;
      const int x = kCellWidth * (column - 1) + bit;
      const int y = kCellHeight * (row - 1) + line;
      if (lit != (PixelAt(x, y) == foreground)) return false;
    }
  return true;
}

}  // namespace plx::test

namespace plx::test {

// One call of a numeric or name editor: the value handed in, what the form showed in the
// field before, the keys, and what the call leaves behind.
struct FieldCase {
  const char* name;
  int start;
  const char* before;
  const char* keys;   // in the Keys notation
  bool returns;       // false: still waiting for a key when the keys ran out
  int handedBack;     // the variable afterwards (also while waiting)
  const char* cells;  // the field's cells afterwards, from its first; "|" is the bar
  int cursorColumn;   // on the field's row
};

inline void PrintTo(const FieldCase& c, std::ostream* out) {
  *out << c.name << " (start " << c.start << ", keys \"" << c.keys << "\")";
}

inline std::string CaseName(const ::testing::TestParamInfo<FieldCase>& info) {
  return info.param.name;
}

using FieldEditor = void (*)(const Int16& row, const Int16& column, Int16& value);

inline void CheckFieldCase(const FieldCase& c, FieldEditor edit, int row, int column) {
  ResetForTest();
  ShowBefore(row, column, c.before);
  QueueKeys(Keys(c.keys));
  Int16 value = c.start;
  EXPECT_EQ(RunsToReturn([&] { edit(row, column, value); }), c.returns);
  EXPECT_EQ(value, c.handedBack);
  const std::string cells = Cells(c.cells);
  EXPECT_EQ(CellText(row, column, static_cast<int>(cells.size())), cells);
  EXPECT_EQ(CursorRow(), row);
  EXPECT_EQ(CursorColumn(), c.cursorColumn);
}

}  // namespace plx::test
