// The bytes sent to the terminal: a frame sends only what changed and never resets the
// colours after itself; the text screen appears at the terminal's cursor.
#include <gtest/gtest.h>

#include "platform/console/screen_model.h"
#include "platform/terminal/terminal_colours.h"
#include "platform/terminal/terminal_frame.h"
#include "platform/terminal/text_screen_stream.h"

namespace plx::terminal {
namespace {

// Compares the exact bytes produced for a terminal, with small made-up capabilities in place of a
// real one. The frame tests fill cells through At and call Frame, which sends the difference from
// the frame before, so each expected string depends on the calls made earlier in the same test.
// StyleChange is tested alone for the colour part of those bytes. The text screen tests pass a
// whole grid and a cursor position to Update, which also remembers what it sent last.
FrameCapabilities Xterm(ColourMode colours = ColourMode::kAnsi16) {
  FrameCapabilities capabilities;
  capabilities.colours = colours;
  capabilities.moveTo = [](int row, int column) {
    // Cells count from 0 and terminal addresses from 1: cell (10, 5) becomes 11;6.
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
  };
  return capabilities;
}

const Style kForm{1, 7, false};

// The first frame resets the colours, goes home and clears. The A then needs no address, as home
// is its cell, and the untouched cells send nothing because the clear left them blank.
TEST(FrameWriter, FirstFrameClearsThenOnlyChangesAreSent) {
  FrameWriter frame(Xterm());
  frame.Resize(25, 80);
  frame.At(0, 0) = {U'A', kForm};
  EXPECT_EQ(frame.Frame(), "\x1b[0m\x1b[H\x1b[2J\x1b[34;47mA");
  EXPECT_EQ(frame.Frame(), "");  // nothing changed
  frame.At(0, 1) = {U'B', kForm};
  EXPECT_EQ(frame.Frame(), "B");  // the cursor is already there, the colours still set
  frame.At(10, 5) = {U'\u2502', kForm};
  EXPECT_EQ(frame.Frame(), "\x1b[11;6H\xe2\x94\x82");
}

TEST(FrameWriter, TypingIntoALineCostsTheTwoChangedCells) {
  FrameWriter frame(Xterm());
  frame.Resize(25, 80);
  for (int column = 0; column < 80; ++column) frame.At(16, column) = {U' ', kForm};
  frame.At(16, 0) = {U'\u2502', kForm};
  // The result is dropped: the call is here to make the row count as shown and to leave the cursor
  // at its end.
  frame.Frame();
  // The typed letter takes the bar's cell and the bar moves one cell on, as in the editor.
  // The first one is addressed (the cursor was left at the end of the row) ...
  frame.At(16, 0) = {U'a', kForm};
  frame.At(16, 1) = {U'\u2502', kForm};
  EXPECT_EQ(frame.Frame(), "\x1b[17;1Ha\xe2\x94\x82");
  // ... each later one is one column back from where the last frame ended.
  for (int typed = 1; typed < 4; ++typed) {
    frame.At(16, typed) = {static_cast<char32_t>('a' + typed), kForm};
    frame.At(16, typed + 1) = {U'\u2502', kForm};
    SCOPED_TRACE(typed);
    // After the first letter the cursor stands at column 2, behind the bar at column 1. The next
    // letter replaces that bar, so one backspace reaches it, which is shorter than an address.
    EXPECT_EQ(frame.Frame(),
              "\b" + std::string(1, static_cast<char>('a' + typed)) + "\xe2\x94\x82");
  }
}

// Each cell sends just the parameters that differ from the cell before: y leaves the grey
// background alone, and z adds only the underline.
TEST(FrameWriter, ColoursChangeOnlyWhereTheyDiffer) {
  FrameWriter frame(Xterm());
  frame.Resize(2, 10);
  frame.Frame();
  frame.At(0, 0) = {U'x', kForm};
  frame.At(0, 1) = {U'y', Style{15, 7, false}};
  frame.At(0, 2) = {U'z', Style{15, 7, true}};
  // White on light grey shows as bold dark grey with sixteen colours.
  EXPECT_EQ(frame.Frame(), "\x1b[34;47mx\x1b[1;90my\x1b[4mz");  // the clear left it at (1, 1)
}

// Between a and b lie two unchanged cells, shorter to send again than a six-byte address. Between
// b and c lie eight, against an address of seven bytes.
TEST(FrameWriter, ShortGapsAreRewrittenInsteadOfAddressed) {
  FrameWriter frame(Xterm());
  frame.Resize(2, 20);
  for (int column = 0; column < 20; ++column) frame.At(0, column) = {U'-', kForm};
  frame.Frame();
  frame.At(0, 3) = {U'a', kForm};
  frame.At(0, 6) = {U'b', kForm};
  frame.At(0, 15) = {U'c', kForm};
  EXPECT_EQ(frame.Frame(), "\x1b[1;4Ha--b\x1b[1;16Hc");
}

// Invalidate forgets what the terminal shows but keeps the cells, so the next frame clears and
// sends both letters again.
TEST(FrameWriter, InvalidatedFrameIsDrawnWhole) {
  FrameWriter frame(Xterm());
  frame.Resize(1, 3);
  frame.At(0, 0) = {U'a', kForm};
  frame.At(0, 2) = {U'c', kForm};
  frame.Frame();
  frame.Invalidate();
  EXPECT_EQ(frame.Frame(), "\x1b[0m\x1b[H\x1b[2J\x1b[34;47ma\x1b[1;3Hc");
}

// Some terminals scroll as soon as the bottom right cell is written, which would shift the whole
// picture. Cell (1, 1) is that cell in a 2 by 2 frame.
TEST(FrameWriter, LastCellIsLeftAloneWhereWritingItWouldScroll) {
  FrameCapabilities capabilities = Xterm();
  capabilities.writesLastCell = false;
  FrameWriter frame(capabilities);
  frame.Resize(2, 2);
  frame.At(1, 1) = {U'x', kForm};
  EXPECT_EQ(frame.Frame().find('x'), std::string::npos);
}

// With no known style before it, the sequence starts with a 0 that resets everything and then
// names the style in full. The colour numbers are not in ANSI order: 1 is blue and becomes 34, 4
// is red and becomes 31. An own colour adds no parameter.
TEST(StyleChange, ColourModes) {
  const struct {
    const char* what;
    ColourMode mode;
    Style style;
    const char* expected;
  } cases[] = {
      {"form colours in ANSI", ColourMode::kAnsi16, {1, 7, false}, "\x1b[0;34;47m"},
      {"bright white on dark grey", ColourMode::kAnsi16, {15, 8, false}, "\x1b[0;97;100m"},
      {"red", ColourMode::kAnsi16, {4, kOwnColour, false}, "\x1b[0;31m"},
      {"white on light grey with eight colours: bold black",
       ColourMode::kAnsi8,
       {15, 7, false},
       "\x1b[0;1;30;47m"},
      {"white on light grey with sixteen: bold dark grey",
       ColourMode::kAnsi16,
       {15, 7, false},
       "\x1b[0;1;90;47m"},
      {"dark grey on light grey with sixteen: black",
       ColourMode::kAnsi16,
       {8, 7, false},
       "\x1b[0;30;47m"},
      {"dark grey on black stays dark grey", ColourMode::kAnsi16, {8, 0, false}, "\x1b[0;90;40m"},
      {"white on blue stays white", ColourMode::kAnsi8, {15, 1, false}, "\x1b[0;1;37;44m"},
      {"nearest of xterm's 256", ColourMode::kAnsi256, {1, 7, false}, "\x1b[0;38;5;19;48;5;248m"},
      {"no colours: white on the light background in bold",
       ColourMode::kNone,
       {15, 7, false},
       "\x1b[0;1;7m"},
      {"exact palette",
       ColourMode::kDirect,
       {1, 7, false},
       "\x1b[0;38;2;0;0;170;48;2;170;170;170m"},
      {"no colours: the light background reversed", ColourMode::kNone, {1, 7, true}, "\x1b[0;4;7m"},
      {"the terminal's own", ColourMode::kAnsi16, {}, "\x1b[0m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(StyleChange(std::nullopt, c.style, c.mode), c.expected);
  }
  // From a known style only the difference is sent: 22 ends the bold that stood for white, 34 sets
  // the glyph, and the background stays.
  EXPECT_EQ(StyleChange(Style{15, 7, false}, Style{1, 7, false}, ColourMode::kAnsi8),
            "\x1b[22;34m");
  EXPECT_EQ(StyleChange(kForm, kForm, ColourMode::kDirect), "");
}

// The colours come out as readable marks such as <15/4> instead of escape sequences, so the
// expected strings show where they are set and with which numbers.
TextCapabilities Plain() {
  TextCapabilities capabilities;
  capabilities.up = [](int count) { return "\x1b[" + std::to_string(count) + "A"; };
  capabilities.right = [](int count) { return "\x1b[" + std::to_string(count) + "C"; };
  capabilities.colours = [](int foreground, int background) {
    return "<" + std::to_string(foreground) + "/" + std::to_string(background) + ">";
  };
  return capabilities;
}

// Puts text straight into the grid, row and column from 1, without moving a cursor. It does not
// wrap, so the text has to fit in the row.
void Write(CellGrid& cells, int row, int column, const std::string& text, int foreground = 7,
           int background = 0) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    Cell& cell = cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1) + i];
    cell.character = static_cast<std::uint8_t>(text[i]);
    cell.foreground = static_cast<std::uint8_t>(foreground);
    cell.background = static_cast<std::uint8_t>(background);
  }
}

TEST(TextScreenStream, MessagesAppearAtTheCursorAndClearingErasesOnlyThem) {
  TextScreenStream stream(Plain());
  CellGrid cells{};
  EXPECT_EQ(stream.Update(cells, 1, 1), "");  // nothing written: nothing sent
  Write(cells, 1, 1, " Mouse absent.");
  // The colours are reset before the line is erased, since many terminals erase in the current
  // background colour.
  EXPECT_EQ(stream.Update(cells, 2, 1), "\x1b[m\x1b[K Mouse absent.\r\n");
  EXPECT_EQ(stream.Update(cells, 2, 1), "");
  const CellGrid cleared{};
  // The cursor was left on row 2, so it goes up one line and erases that line alone; what the
  // terminal showed before the message stays.
  EXPECT_EQ(stream.Update(cleared, 1, 1), "\r\x1b[1A\x1b[m\x1b[K\r");
}

TEST(TextScreenStream, ControlBytesAndColoursAreShownNeverSent) {
  TextScreenStream stream(Plain());
  CellGrid cells{};
  Write(cells, 1, 1, "a\x1b[2J\x07", 15, 4);
  const std::string bytes = stream.Update(cells, 1, 6);
  // Byte 27 comes out as a left arrow and byte 7 as a bullet, both in UTF-8. The cursor is then
  // placed from the left margin: column 6 is five to the right.
  EXPECT_EQ(bytes, "\x1b[m\x1b[K<15/4>a\xe2\x86\x90[2J\xe2\x80\xa2\x1b[m\r\x1b[5C");
  EXPECT_EQ(bytes.find('\x07'), std::string::npos);
}

TEST(TextScreenStream, NulShowsAsABlankInTheColoursItWasWrittenIn) {
  TextScreenStream stream(Plain());
  CellGrid cells{};
  // The length is given because a plain literal would end at the NUL.
  Write(cells, 1, 1, std::string("a\0b", 3), 15, 4);
  EXPECT_EQ(stream.Update(cells, 1, 4), "\x1b[m\x1b[K<15/4>a b\x1b[m\r\x1b[3C");
}

TEST(TextScreenStream, LaterRowsGoOnLinesBelowAndScrollTheTerminal) {
  TextScreenStream stream(Plain());
  CellGrid cells{};
  Write(cells, 1, 1, "one");
  Write(cells, 3, 1, "three");
  // Line feeds lead from row 1 to row 3 because, unlike cursor movements, they scroll at the
  // bottom of the terminal. The empty row 2 gets nothing but its line feed.
  EXPECT_EQ(stream.Update(cells, 4, 1), "\x1b[m\x1b[Kone\r\n\n\x1b[m\x1b[Kthree\r\n");
}

}  // namespace
}  // namespace plx::terminal
