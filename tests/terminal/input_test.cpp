// Keys and mouse reports from the terminal as the editor receives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "platform/console/console_codes.h"
#include "platform/terminal/terminal_input.h"

namespace plx::terminal {
namespace {

TEST(KeyCharacter, CharactersAndKeysBecomeWhatReadKeyGives) {
  const struct {
    const char* what;
    bool keyCode;
    std::uint32_t value;
    std::optional<int> expected;
  } cases[] = {
      {"carriage return", false, '\r', 13},
      {"line feed", false, '\n', 13},
      {"keypad Enter", true, KEY_ENTER, 13},
      {"Tab", false, '\t', 9},
      {"DEL", false, 0x7F, 8},
      {"^H", false, 0x08, 8},
      {"Backspace key", true, KEY_BACKSPACE, 8},
      {"Esc", false, 0x1B, 27},
      {"letter", false, 'a', 'a'},
      {"blank", false, ' ', 32},
      {"e acute", false, 0xE9, 130},
      {"pound sign", false, 0xA3, 156},
      {"box corner", false, 0x2554, 201},
      {"a character code page 437 lacks", false, 0x20AC, std::nullopt},
      {"a character beyond the plane", false, 0x1F600, std::nullopt},
      {"^A", false, 0x01, std::nullopt},
      {"a C1 control", false, 0x9B, std::nullopt},
      {"up", true, KEY_UP, 0},
      {"left", true, KEY_LEFT, 0},
      {"Home", true, KEY_HOME, 0},
      {"End", true, KEY_END, 0},
      {"Insert", true, KEY_IC, 0},
      {"Delete", true, KEY_DC, 0},
      {"Page Down", true, KEY_NPAGE, 0},
      {"F1, told apart for the walk's keys", true, static_cast<std::uint32_t>(KEY_F(1)), kF1Key},
      {"F12", true, static_cast<std::uint32_t>(KEY_F(12)), 0},
      {"Shift-Tab", true, KEY_BTAB, 0},
      {"a resize", true, KEY_RESIZE, std::nullopt},
      {"a mouse report's start", true, kSgrMouseKey, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(KeyCharacter(c.keyCode, c.value), c.expected);
  }
}

TEST(SgrReport, ParsesPressesAndReleasesAndRejectsTheRest) {
  const auto press = ParseSgrReport("0;12;5M");
  ASSERT_TRUE(press);
  EXPECT_EQ(press->code, 0);
  EXPECT_EQ(press->x, 12);
  EXPECT_EQ(press->y, 5);
  EXPECT_FALSE(press->release);
  const auto release = ParseSgrReport("2;300;200m");
  ASSERT_TRUE(release);
  EXPECT_EQ(release->code, 2);
  EXPECT_EQ(release->x, 300);
  EXPECT_TRUE(release->release);
  for (const char* bad : {"", "0;12M", "0;12;5", "0;;5M", "a;1;1M", "0;1;1;1M", "0;1;1X"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseSgrReport(bad));
  }
}

TEST(MouseReport, CellsMapToTheCentreOfTheirPixels) {
  const PointerGeometry cells;
  const struct {
    int column;
    int row;
    int x;
    int y;
  } cases[] = {
      {1, 1, 4, 7},
      {80, 25, 636, 343},
      {71, 10, 564, 133},
      {200, 60, 639, 349},  // beyond the 80x25 cells: held at the edge of the surface
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.column << "," << c.row);
    const PointerState state = ApplyMouseReport({}, {0, c.column, c.row, false}, cells);
    EXPECT_EQ(state.x, c.x);
    EXPECT_EQ(state.y, c.y);
    EXPECT_EQ(state.buttons, 1);
  }
}

TEST(MouseReport, PixelReportsAreScaledToTheSurface) {
  PointerGeometry pixels;
  pixels.pixelReports = true;
  pixels.cellWidth = 10;  // a terminal font of 10x20 pixels
  pixels.cellHeight = 20;
  const PointerState state = ApplyMouseReport({}, {0, 1, 1, false}, pixels);
  EXPECT_EQ(state.x, 0);
  EXPECT_EQ(state.y, 0);
  // Pixel 15 of the terminal's cell row 2 (pixels 20-39) is pixel 14 + 7 of ours.
  const PointerState inside = ApplyMouseReport({}, {0, 26, 36, false}, pixels);
  EXPECT_EQ(inside.x, 20);
  EXPECT_EQ(inside.y, 24);
}

TEST(MouseReport, ButtonsFollowPressReleaseAndMotion) {
  const PointerGeometry cells;
  PointerState state;
  state = ApplyMouseReport(state, {0, 10, 5, false}, cells);  // left down
  EXPECT_EQ(state.buttons, 1);
  state = ApplyMouseReport(state, {2, 10, 5, false}, cells);  // right down too
  EXPECT_EQ(state.buttons, 3);
  state = ApplyMouseReport(state, {32 + 0, 20, 6, false}, cells);  // dragged
  EXPECT_EQ(state.buttons, 3);
  EXPECT_EQ(state.x, 8 * 19 + 4);
  state = ApplyMouseReport(state, {0, 20, 6, true}, cells);  // left up
  EXPECT_EQ(state.buttons, 2);
  state = ApplyMouseReport(state, {1, 20, 6, false}, cells);  // middle down
  EXPECT_EQ(state.buttons, 6);
  state = ApplyMouseReport(state, {64, 1, 1, false}, cells);  // a wheel turn: nothing
  EXPECT_EQ(state.buttons, 6);
  EXPECT_EQ(state.x, 8 * 19 + 4);
  state = ApplyMouseReport(state, {32 + 3, 30, 6, false}, cells);  // moved with none held
  EXPECT_EQ(state.buttons, 0);
  EXPECT_EQ(state.x, 8 * 29 + 4);
}

TEST(MouseReport, LegacyReleaseLetsGoOfEveryButton) {
  const PointerGeometry cells;
  PointerState state;
  state = ApplyMouseReport(state, ParseX10Report(32 + 0, 32 + 3, 32 + 4), cells);
  state = ApplyMouseReport(state, ParseX10Report(32 + 2, 32 + 3, 32 + 4), cells);
  EXPECT_EQ(state.buttons, 3);
  EXPECT_EQ(state.x, 8 * 2 + 4);
  EXPECT_EQ(state.y, 14 * 3 + 7);
  state = ApplyMouseReport(state, ParseX10Report(32 + 3, 32 + 3, 32 + 4), cells);
  EXPECT_EQ(state.buttons, 0);
}

// One input of wget_wch: a character, or a key code.
struct Input {
  bool keyCode;
  std::uint32_t value;
};

std::vector<Input> Chars(const std::string& text) {
  std::vector<Input> inputs;
  for (const char c : text) inputs.push_back({false, static_cast<unsigned char>(c)});
  return inputs;
}

std::vector<Input> operator+(std::vector<Input> first, const std::vector<Input>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

const std::vector<Input> kPasteStart = {{true, kPasteStartKey}};
const std::vector<Input> kPasteEnd = {{true, kPasteEndKey}};

TEST(KeyDecoder, EachKeyPressGivesOneCharacter) {
  const struct {
    const char* what;
    std::vector<std::vector<Input>> reads;  // what each read of the terminal brought
    std::vector<int> expected;
  } cases[] = {
      {"Esc alone", {Chars("\x1b")}, {27}},
      {"Esc, then a letter in a later read", {Chars("\x1b"), Chars("x")}, {27, 'x'}},
      {"Alt-x", {Chars("\x1bx")}, {0}},
      {"Alt-x twice", {Chars("\x1bx\x1bx")}, {0, 0}},
      {"Alt-Enter is not Enter", {Chars("\x1b\r")}, {0}},
      {"Alt-Esc", {Chars("\x1b\x1b")}, {0}},
      {"Alt with a key ncurses decodes", {Chars("\x1b") + std::vector<Input>{{true, KEY_UP}}}, {0}},
      {"a sequence ncurses does not know", {Chars("\x1b[27;5;13~a")}, {0, 'a'}},
      {"a sequence cut between two reads", {Chars("\x1b[27;5"), Chars(";13~b")}, {0, 'b'}},
      {"SS3 sequence: F1", {Chars("\x1bOPc")}, {kF1Key, 'c'}},
      {"another SS3 sequence", {Chars("\x1bOQc")}, {0, 'c'}},
      {"a cut sequence that never ends", {Chars("\x1b[1;")}, {0}},
      {"cursor key from ncurses", {{{true, KEY_LEFT}}}, {0}},
      {"plain text", {Chars("ab c")}, {'a', 'b', ' ', 'c'}},
      {"a paste: its line break ends the edit, the rest is dropped",
       {kPasteStart + Chars("first\rsecond\rthird") + kPasteEnd},
       {'f', 'i', 'r', 's', 't', 13}},
      {"a paste with CR LF and a line feed alone",
       {kPasteStart + Chars("ab\r\ncd\nef") + kPasteEnd},
       {'a', 'b', 13}},
      {"a paste's TAB ends the edit as well", {kPasteStart + Chars("a\tb") + kPasteEnd}, {'a', 9}},
      {"a paste over several reads",
       {kPasteStart + Chars("one"), Chars(" two\rthree"), Chars("four") + kPasteEnd},
       {'o', 'n', 'e', ' ', 't', 'w', 'o', 13}},
      {"an ESC in a paste is no key and starts nothing",
       {kPasteStart + Chars("a\x1bxb") + kPasteEnd},
       {'a', 'x', 'b'}},
      {"typing after a paste counts again",
       {kPasteStart + Chars("p\rq") + kPasteEnd + Chars("t\r")},
       {'p', 13, 't', 13}},
      {"a second paste goes in whole",
       {kPasteStart + Chars("1\r2") + kPasteEnd + kPasteStart + Chars("3\r4") + kPasteEnd},
       {'1', 13, '3', 13}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KeyDecoder decoder;
    std::vector<int> keys;
    for (const auto& read : c.reads) {
      for (const Input& input : read) decoder.Take(input.keyCode, input.value, keys);
      if (!decoder.MidSequence() || &read == &c.reads.back()) decoder.EndOfInput(keys);
    }
    EXPECT_EQ(keys, c.expected);
  }
}

}  // namespace
}  // namespace plx::terminal
