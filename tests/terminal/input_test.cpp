// Keys and mouse reports from the terminal as the editor receives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

// Must come before the include below: curses.h looks at this macro to decide whether to declare
// its wide-character interface.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "platform/console/console_codes.h"
#include "platform/terminal/terminal_input.h"

namespace plx::terminal {
namespace {

// Three kinds of result are told apart. A code page 437 number is a character, so U+00E9 gives 130
// and U+2554 gives 201; 0 is a key press that has no character, such as a cursor key; nullopt
// means there was no key press to report, as for a resize, a mouse event or a character the code
// page lacks. Several inputs share one number: CR, LF and keypad Enter all give 13, and DEL, ^H
// and Backspace all give 8.
TEST(KeyCharacter, CharactersAndKeysBecomeWhatReadKeyGives) {
  const struct {
    const char* what;
    // Chooses how value is read: true for a curses KEY_ constant, false for a character's code
    // point. The two ranges overlap, so the number alone would not tell them apart.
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
      {"gpm's mouse", true, KEY_MOUSE, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(KeyCharacter(c.keyCode, c.value), c.expected);
  }
}

// The parser is given only what follows ESC [ <, that is code;x;y and a final letter. M marks a
// press and m a release, so the case of that letter is the only difference between the two.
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
  // Each string breaks the form in one way: nothing at all, a number too few, no final letter, an
  // empty number, a letter for a number, a number too many, a wrong final letter.
  for (const char* bad : {"", "0;12M", "0;12;5", "0;;5M", "a;1;1M", "0;1;1;1M", "0;1;1X"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseSgrReport(bad));
  }
}

// Cells count from 1 and are 8 by 14 pixels on the 640x350 surface, so x = 8 * (column - 1) + 4
// and y = 14 * (row - 1) + 7. Column 71, row 10 gives 564, 133.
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
    // Each case starts from an empty state, so the button mask of 1 can only come from this press
    // of code 0, the left button.
    const PointerState state = ApplyMouseReport({}, {0, c.column, c.row, false}, cells);
    EXPECT_EQ(state.x, c.x);
    EXPECT_EQ(state.y, c.y);
    EXPECT_EQ(state.buttons, 1);
  }
}

// Pixel reports count from 1 as well, so 1,1 is the surface's 0,0. The terminal's cell size gives
// the scale: 10 pixels across become 8 and 20 down become 14.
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
  // Worked through: 26 - 1 = 25 and 25 * 8 / 10 = 20; 36 - 1 = 35 and 35 * 14 / 20 = 24.5, cut to
  // 24.
  EXPECT_EQ(inside.x, 20);
  EXPECT_EQ(inside.y, 24);
}

// The state is fed back into each call because a report names one button at most, while the mask
// holds all that are down. Codes 0, 1 and 2 are left, middle and right, but the mask bits are 1
// for left, 2 for right and 4 for middle. Adding 32 to a code marks motion and adding 64 marks the
// wheel.
TEST(MouseReport, ButtonsFollowPressReleaseAndMotion) {
  const PointerGeometry cells;
  PointerState state;
  state = ApplyMouseReport(state, {0, 10, 5, false}, cells);  // left down
  EXPECT_EQ(state.buttons, 1);
  state = ApplyMouseReport(state, {2, 10, 5, false}, cells);  // right down too
  EXPECT_EQ(state.buttons, 3);
  // The motion code names the left button alone, yet the right one must stay down: motion with a
  // button held moves the pointer and leaves the mask as it was.
  state = ApplyMouseReport(state, {32 + 0, 20, 6, false}, cells);  // dragged
  EXPECT_EQ(state.buttons, 3);
  EXPECT_EQ(state.x, 8 * 19 + 4);
  state = ApplyMouseReport(state, {0, 20, 6, true}, cells);  // left up
  EXPECT_EQ(state.buttons, 2);
  state = ApplyMouseReport(state, {1, 20, 6, false}, cells);  // middle down
  EXPECT_EQ(state.buttons, 6);
  // The report carries cell 1,1, but the wheel must not move the pointer either, so x stays at 156
  // from the drag.
  state = ApplyMouseReport(state, {64, 1, 1, false}, cells);  // a wheel turn: nothing
  EXPECT_EQ(state.buttons, 6);
  EXPECT_EQ(state.x, 8 * 19 + 4);
  // Code 3 in a motion report says that no button is down. It clears the mask from 6 to 0 without
  // any release for right or middle, so a lost release cannot leave a button stuck.
  state = ApplyMouseReport(state, {32 + 3, 30, 6, false}, cells);  // moved with none held
  EXPECT_EQ(state.buttons, 0);
  EXPECT_EQ(state.x, 8 * 29 + 4);
}

// The legacy form sends code, column and row as single bytes, each raised by 32, so 35 and 36 are
// column 3 and row 4. Its release has code 3 and does not say which button went up, which is why
// both have to be cleared at once.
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

// What came in one read of the terminal; a late one came after the decoder stopped
// waiting for the rest of what came before it.
struct Read {
  std::string bytes;
  // False unless asked for, so a plain {"..."} in a case is a read that came in time.
  bool late = false;
};

Read Late(std::string bytes) {
  return {std::move(bytes), true};
}

// The events of the reads as Pump hands them on: keys as their numbers, mouse reports as
// "M code x y" or "R code x y" for a release.
std::vector<std::string> Decoded(const std::vector<Read>& reads) {
  // One decoder serves all the reads, since a sequence cut by the end of a read is kept in it
  // until the next one.
  KeyDecoder decoder;
  std::vector<TerminalEvent> events;
  for (const Read& read : reads) {
    // Has to come before Take: it settles what is still pending, so Esc followed by a late x gives
    // 27 and x. Without it the two would join into Alt-x, a single 0.
    if (read.late) decoder.EndOfInput(events);
    decoder.Take(read.bytes, events);
  }
  // Nothing more will come, so what is still pending is settled here; a lone Esc at the end
  // becomes 27 only through this call.
  decoder.EndOfInput(events);
  std::vector<std::string> shown;
  for (const TerminalEvent& event : events) {
    // The kind says which member of the event counts: key for a key, report for the mouse.
    if (event.kind == TerminalEvent::Kind::kKey) {
      shown.push_back(std::to_string(event.key));
    } else {
      const MouseReport& r = event.report;
      shown.push_back(std::string(r.release ? "R " : "M ") + std::to_string(r.code) + " " +
                      std::to_string(r.x) + " " + std::to_string(r.y));
    }
  }
  return shown;
}

// Writes the expected keys the way Decoded shows them, so that keys and mouse reports can be
// compared in one list. A 0 stands for a key press without a character and is not the same as no
// entry.
std::vector<std::string> Keys(std::initializer_list<int> keys) {
  std::vector<std::string> shown;
  for (const int key : keys) shown.push_back(std::to_string(key));
  return shown;
}

// What a terminal in bracketed paste mode puts before and after pasted text. They are strings, not
// char arrays, so that the cases can join them to literals with +.
const std::string kPasteStart = "\x1b[200~";
const std::string kPasteEnd = "\x1b[201~";

// One input and the events it must give, in the textual form of Decoded.
struct DecoderCase {
  const char* what;
  std::vector<Read> reads;
  std::vector<std::string> expected;
};

// Whatever way the terminal's bytes are cut into reads, as long as each comes while the
// decoder still waits for it, the same keys and reports come out: one read of a burst,
// one read a byte, or the reads of the case.
void ExpectDecoded(const DecoderCase& c) {
  SCOPED_TRACE(c.what);
  EXPECT_EQ(Decoded(c.reads), c.expected);
  bool anyLate = false;
  std::string whole;
  for (const Read& read : c.reads) {
    anyLate = anyLate || read.late;
    whole += read.bytes;
  }
  // With a late read the place of the cut is part of the case, and other cuts would rightly give
  // other keys, so only the reads as written are checked.
  if (anyLate) return;
  EXPECT_EQ(Decoded({{whole}}), c.expected) << "in one read";
  std::vector<Read> bytes;
  // The harshest cut: every escape sequence and every UTF-8 character of several bytes has to be
  // put together across calls.
  for (const char byte : whole) bytes.push_back({std::string(1, byte)});
  EXPECT_EQ(Decoded(bytes), c.expected) << "a byte a read";
}

// A press must give one number however many bytes it took, and a sequence nobody knows must give a
// single 0 without its bytes leaking out as typed text. In a paste, the first line break or TAB is
// passed on and the rest is dropped up to the end marker, even over late reads; the next paste
// starts afresh.
TEST(KeyDecoder, EachKeyPressGivesOneCharacter) {
  // Some literals are split because a hex escape takes in every hex digit after it: "\x01a" would
  // be the one byte 0x1A, not 0x01 and the letter a.
  const DecoderCase cases[] = {
      {"plain text", {{"ab c"}}, Keys({'a', 'b', ' ', 'c'})},
      {"Enter, line feed, Tab, DEL, ^H", {{"\r\n\t\x7f\x08"}}, Keys({13, 13, 9, 8, 8})},
      {"other control characters mean nothing",
       {{"\x01"
         "a\x1f"}},
       Keys({'a'})},
      {"UTF-8 to code page 437", {{"\xc3\xa9\xc2\xa3\xe2\x95\x94"}}, Keys({130, 156, 201})},
      {"a character code page 437 lacks",
       {{"\xe2\x82\xac"
         "a"}},
       Keys({'a'})},
      {"a character cut between two reads", {{"\xe2\x95"}, {"\x94"}}, Keys({201})},
      {"a character cut short for good", {{"a\xe2\x95"}, Late("b")}, Keys({'a', 'b'})},
      {"bytes that are no UTF-8",
       {{"\xff"
         "a\x80"
         "b"}},
       Keys({'a', 'b'})},
      {"Esc alone", {{"\x1b"}}, Keys({27})},
      {"Esc, then a letter after the escape delay", {{"\x1b"}, Late("x")}, Keys({27, 'x'})},
      {"Esc and a letter within it: Alt-x", {{"\x1b"}, {"x"}}, Keys({0})},
      {"Alt-x twice", {{"\x1bx\x1bx"}}, Keys({0, 0})},
      {"Alt with a character of several bytes",
       {{"\x1b\xc3\xa9"
         "a"}},
       Keys({0, 'a'})},
      {"Alt-Enter is not Enter", {{"\x1b\r"}}, Keys({0})},
      {"Alt-Esc", {{"\x1b\x1b"}}, Keys({0})},
      {"Alt-Esc, then a letter", {{"\x1b\x1bx"}}, Keys({0, 'x'})},
      {"Alt with a cursor key", {{"\x1b\x1b[A"}}, Keys({0})},
      {"cursor keys, normal and application mode, with Ctrl",
       {{"\x1b[A\x1bOB\x1b[1;5C"}},
       Keys({0, 0, 0})},
      {"Home, End, Delete, Shift-Tab", {{"\x1b[H\x1b[F\x1b[3~\x1b[Z"}}, Keys({0, 0, 0, 0})},
      {"function keys: xterm's F1 and F5, rxvt's F1, the Linux console's F1 and F2; F1 told "
       "apart for the walk's keys",
       {{"\x1bOP\x1b[15~\x1b[11~\x1b[[A\x1b[[B"}},
       Keys({kF1Key, 0, kF1Key, kF1Key, 0})},
      {"Alt-F1 is no F1", {{"\x1b\x1bOP"}}, Keys({0})},
      {"keypad Enter", {{"\x1bOM"}}, Keys({13})},
      {"a sequence nothing here knows", {{"\x1b[27;5;13~a"}}, Keys({0, 'a'})},
      {"a sequence cut between two reads", {{"\x1b[27;5"}, {";13~b"}}, Keys({0, 'b'})},
      {"a cut sequence that never ends", {{"\x1b[1;"}}, Keys({0})},
      {"a control character inside a sequence", {{"\x1b[1\r"}}, Keys({0, 13})},
      {"SS3 sequence", {{"\x1bOQc"}}, Keys({0, 'c'})},
      {"a terminal's replies are no keys",
       {{"\x1b[?1000;2$y\x1b[?62;c"
         "z"}},
       Keys({'z'})},
      {"a paste: its line break ends the edit, the rest is dropped",
       {{kPasteStart + "first\rsecond\rthird" + kPasteEnd}},
       Keys({'f', 'i', 'r', 's', 't', 13})},
      {"a paste with CR LF and a line feed alone",
       {{kPasteStart + "ab\r\ncd\nef" + kPasteEnd}},
       Keys({'a', 'b', 13})},
      {"a paste's TAB ends the edit as well", {{kPasteStart + "a\tb" + kPasteEnd}}, Keys({'a', 9})},
      {"a paste over several reads",
       {{kPasteStart + "one"}, Late(" two\rthree"), Late("four" + kPasteEnd)},
       Keys({'o', 'n', 'e', ' ', 't', 'w', 'o', 13})},
      {"the end of a paste cut between two reads",
       {{kPasteStart + "ab\x1b"}, {"[201~\r"}},
       Keys({'a', 'b', 13})},
      {"an ESC in a paste is no key and starts nothing",
       {{kPasteStart + "a\x1bxb" + kPasteEnd}},
       Keys({'a', 'x', 'b'})},
      {"a cursor key's sequence in a paste means nothing",
       {{kPasteStart + "a\x1b[Ab" + kPasteEnd}},
       Keys({'a', 'b'})},
      {"typing after a paste counts again",
       {{kPasteStart + "p\rq" + kPasteEnd + "t\r"}},
       Keys({'p', 13, 't', 13})},
      {"a second paste goes in whole",
       {{kPasteStart + "1\r2" + kPasteEnd + kPasteStart + "3\r4" + kPasteEnd}},
       Keys({'1', 13, '3', 13})},
  };
  for (const auto& c : cases) ExpectDecoded(c);
}

// A report that is malformed or never completed gives no event at all, unlike a cut key sequence,
// which gives 0. In the legacy case the bytes less 32 are the numbers: blank and ! give 0 and 1, #
// gives code 3, and 0xFF gives 223.
TEST(KeyDecoder, MouseReportsComeInOrderWithTheKeys) {
  const DecoderCase cases[] = {
      {"an SGR press and release between two keys",
       {{"a\x1b[<0;12;5M\x1b[<0;12;5mb"}},
       {"97", "M 0 12 5", "R 0 12 5", "98"}},
      {"a report cut between two reads", {{"\x1b[<2;30"}, {"0;200M"}}, {"M 2 300 200"}},
      {"a legacy report, its bytes past 127 no UTF-8",
       {{"\x1b[M !!\x1b[M#\xff\xff"}},
       {"M 0 1 1", "R 3 223 223"}},
      {"Esc just before a report was the Esc key", {{"\x1b\x1b[<0;1;1M"}}, {"27", "M 0 1 1"}},
      {"a report cut short for good is dropped", {{"\x1b[<0;1"}, Late("x")}, {"120"}},
      {"a malformed report is dropped",
       {{"\x1b[<0;1M"
         "x"}},
       {"120"}},
  };
  for (const auto& c : cases) ExpectDecoded(c);
}

// The wait is 0 when nothing is pending, so finished input is not held up. Esc has a delay of its
// own because it may already be a whole key press, while the other beginnings cannot stand alone.
TEST(KeyDecoder, WaitsForTheRestOnlyOfWhatIsCutShort) {
  const struct {
    const char* bytes;
    int wait;
  } cases[] = {
      {"abc", 0},
      {"\x1b[A", 0},
      {"\x1b", kEscapeDelayMs},
      {"\x1b\x1b", kEscapeDelayMs},
      {"\x1b[1;", kSequenceRestMs},
      {"\x1bO", kSequenceRestMs},
      {"\x1b[<0;1", kSequenceRestMs},
      {"\x1b[M!", kSequenceRestMs},
      {"\xe2\x95", kSequenceRestMs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    KeyDecoder decoder;
    std::vector<TerminalEvent> events;
    decoder.Take(c.bytes, events);
    // Asked before any EndOfInput, which would settle the pending bytes and leave nothing to wait
    // for.
    EXPECT_EQ(decoder.RestWaitMs(), c.wait);
  }
}

}  // namespace
}  // namespace plx::terminal
