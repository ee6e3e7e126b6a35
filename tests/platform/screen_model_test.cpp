// The screen model under the console services: cells, the cursor, lines and boxes,
// the two screens, colour 0, the glyphs and the picture.
#include "platform/console/screen_model.h"

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/console/output_file.h"
#include "platform/console/png_image.h"
#include "screen/console_screen.h"
#include "support/test_console.h"

namespace plx {
namespace {

using test::CellCharacter;
using test::CellText;
using test::PixelAt;
using test::ResetForTest;

// Checks the screen model by calling the console services and reading back cells, pixels, cursor
// and version. The screen is shared, so tests that draw start with ResetForTest, which gives a
// cleared graphics screen, or the text screen when passed false. Rows and columns count from 1 and
// pixels from 0, hence the subtraction in CellOf; a cell is 8 pixels wide and 14 high. Later tests
// compare glyphs with the system's console font and send a rendered picture through a PNG file and
// back.
const Cell& CellOf(int row, int column) {
  return Screen()
      .CurrentCells()[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

// --- text into cells and the cursor ---

struct WriteCase {
  // This also becomes part of the test's name, where GoogleTest accepts letters, digits and
  // underscores, and it must be unique within the suite.
  const char* name;
  int row, column;
  std::string text;
  bool endLine;
  int endRow, endColumn;
};

// GoogleTest finds this function through the argument's namespace and prints the name in its
// messages instead of the raw bytes of the structure.
void PrintTo(const WriteCase& c, std::ostream* os) {
  *os << c.name;
}

// Holds no state of its own; it is there to carry the parameter.
class WriteTextMovesCursor : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteTextMovesCursor, AndFillsCellsRightwards) {
  const WriteCase& c = GetParam();
  ResetForTest();
  MoveCursor(c.row, c.column);
  WriteText(c.text, c.endLine);
  EXPECT_EQ(CursorRow(), c.endRow);
  EXPECT_EQ(CursorColumn(), c.endColumn);
  // Every character went where the cursor stood, wrapping after column 80.
  int row = c.row, column = c.column;
  // Walks the expected path again: "abcd" from (3, 79) fills columns 79 and 80, then (4, 1) and
  // (4, 2), which leaves the cursor in column 3. The row stops at the last one, as the screen does
  // not scroll.
  for (char ch : c.text) {
    // Plain char may be signed, so without the cast a byte above 127 would compare as a negative
    // number.
    EXPECT_EQ(CellCharacter(row, column), static_cast<unsigned char>(ch))
        << "cell (" << row << ", " << column << ")";
    if (column == kScreenColumns) {
      column = 1;
      row = std::min(row + 1, kScreenRows);
    } else {
      ++column;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteTextMovesCursor,
    ::testing::Values(WriteCase{"StaysOnTheRow", 3, 5, "abc", false, 3, 8},
                      WriteCase{"IntoColumn80WrapsToNextRow", 3, 79, "ab", false, 4, 1},
                      WriteCase{"PastColumn80ContinuesOnNextRow", 3, 79, "abcd", false, 4, 3},
                      WriteCase{"EndingTheLineGoesToColumn1", 3, 5, "abc", true, 4, 1},
                      WriteCase{"EmptyEndedLineStillMovesDown", 3, 5, "", true, 4, 1},
                      WriteCase{"LineEndingInColumn80MovesOnlyOnce", 3, 71, "0123456789", true, 4,
                                1},
                      WriteCase{"BottomRowNeverScrolls", 25, 80, "x", false, 25, 1},
                      WriteCase{"EndingTheBottomLineStaysOnIt", 25, 3, "x", true, 25, 1}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(WriteText, NothingScrollsWhenWritingPastTheBottom) {
  ResetForTest();
  MoveCursor(24, 1);
  WriteText("top");
  MoveCursor(25, 80);
  WriteText("xyz");  // 'x' in (25, 80), the rest over the start of row 25
  // Had the screen scrolled by a row, this text would now stand in row 23.
  EXPECT_EQ(CellText(24, 1, 3), "top");
  EXPECT_EQ(CellText(25, 1, 2), "yz");
  EXPECT_EQ(CellCharacter(25, 80), 'x');
}

TEST(WriteText, CharacterRepaintsItsWholeCellInTheCurrentColours) {
  ResetForTest();
  FillBox(0, 0, 639, 349, 15);  // something under every cell
  SetColours(4, 1);
  MoveCursor(2, 3);
  WriteText("A");
  const auto& glyph = Glyph('A');
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      // The highest bit of a glyph row is its leftmost pixel, so shifting 0x80 right by x walks
      // the cell from left to right.
      const bool ink = (glyph[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
      // Cell (2, 3) starts at x = (3 - 1) * 8 = 16 and y = (2 - 1) * 14 = 14.
      ASSERT_EQ(PixelAt(16 + x, 14 + y), ink ? 4 : 1) << "pixel " << x << ", " << y;
    }
  }
  // The cell spans x 16 to 23, so 15 and 24 are the pixels directly beside it.
  EXPECT_EQ(PixelAt(15, 14), 15);  // the neighbours are left alone
  EXPECT_EQ(PixelAt(24, 14), 15);
  EXPECT_EQ(CellOf(2, 3).foreground, 4);
  EXPECT_EQ(CellOf(2, 3).background, 1);
}

TEST(MoveCursor, ColumnAloneKeepsTheRowAndTheGridBoundsHold) {
  ResetForTest();
  MoveCursor(7, 9);
  MoveCursor(12);
  EXPECT_EQ(CursorRow(), 7);
  EXPECT_EQ(CursorColumn(), 12);
  // Positions outside the grid are pulled to the nearest edge and not refused: row 0 becomes 1 and
  // column 81 becomes 80.
  MoveCursor(0, 81);
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(CursorColumn(), 80);
  MoveCursor(30, -4);
  EXPECT_EQ(CursorRow(), 25);
  EXPECT_EQ(CursorColumn(), 1);
}

// --- boxes wipe the cells they cover whole ---

struct FillCase {
  const char* name;
  int x1, y1, x2, y2;
  std::string left;  // what cells (2, 5) to (2, 7) show afterwards
};

void PrintTo(const FillCase& c, std::ostream* os) {
  *os << c.name;
}

class FillBoxOverText : public ::testing::TestWithParam<FillCase> {};

// "XYZ" stands in cells (2, 5) to (2, 7): x 32 to 55, y 14 to 27.
TEST_P(FillBoxOverText, BlanksOnlyCellsItCoversWhole) {
  const FillCase& c = GetParam();
  ResetForTest();
  MoveCursor(2, 5);
  WriteText("XYZ");
  FillBox(c.x1, c.y1, c.x2, c.y2, 2);
  EXPECT_EQ(CellText(2, 5, 3), c.left);
  for (int column = 5; column <= 7; ++column) {
    // A blanked cell takes the box's colour as its background; a cell that kept its letter is
    // passed over.
    if (CellCharacter(2, column) == ' ') {
      EXPECT_EQ(CellOf(2, column).background, 2);
    }
  }
}

// Both corners belong to the box, so 32 to 55 covers the three cells exactly. With x2 at 54 the
// third cell, x 48 to 55, lacks its last pixel column and keeps its Z, while the other two are
// blanked. A missing top or bottom line spares all three.
INSTANTIATE_TEST_SUITE_P(Cases, FillBoxOverText,
                         ::testing::Values(FillCase{"Exactly", 32, 14, 55, 27, "   "},
                                           FillCase{"Larger", 31, 13, 56, 28, "   "},
                                           FillCase{"CornersReversed", 55, 27, 32, 14, "   "},
                                           FillCase{"FarOffSurface", -32768, -32768, 32767, 32767,
                                                    "   "},
                                           FillCase{"MissingLeftColumn", 33, 14, 55, 27, "X  "},
                                           FillCase{"MissingRightColumn", 32, 14, 54, 27, "  Z"},
                                           FillCase{"MissingBottomLine", 32, 14, 55, 26, "XYZ"},
                                           FillCase{"MissingTopLine", 32, 15, 55, 27, "XYZ"},
                                           FillCase{"OneMiddleCell", 40, 14, 47, 27, "X Z"},
                                           FillCase{"Elsewhere", 0, 100, 639, 200, "XYZ"}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(DrawLine, NeverChangesTheCells) {
  ResetForTest();
  MoveCursor(2, 5);
  WriteText("XYZ");
  // These lines paint the same area as the box that blanks the three cells above, so the text
  // surviving shows that cells depend on the call used and not on the pixels covered.
  for (int y = 14; y <= 27; ++y) DrawLine(32, y, 55, y, 2);  // every pixel, line by line
  EXPECT_EQ(CellText(2, 5, 3), "XYZ");
  EXPECT_EQ(PixelAt(40, 20), 2);
}

// --- clipping ---

TEST(DrawLine, EndsIncludedAndOffSurfacePartsClipped) {
  ResetForTest();
  DrawLine(-10, 5, 10, 5, 4);
  for (int x = 0; x <= 10; ++x) EXPECT_EQ(PixelAt(x, 5), 4) << x;
  EXPECT_EQ(PixelAt(11, 5), 0);

  DrawLine(630, 340, 700, 410, 4);  // diagonal running off the bottom-right corner
  // The line falls one pixel for each step across, so it leaves the surface after (639, 349), nine
  // steps from its start.
  for (int i = 0; i <= 9; ++i) EXPECT_EQ(PixelAt(630 + i, 340 + i), 4) << i;

  DrawLine(20, 30, 20, 30, 4);  // one point
  EXPECT_EQ(PixelAt(20, 30), 4);
  EXPECT_EQ(PixelAt(21, 30), 0);

  DrawLine(100, 349, 100, 32767, 4);  // vertical from the last line down to the limit
  EXPECT_EQ(PixelAt(100, 349), 4);
  EXPECT_EQ(PixelAt(100, 348), 0);

  // The ends are 65535 pixels apart, more than a signed 16-bit number can hold, so the drawing
  // must work out distances in a wider type.
  DrawLine(-32768, 200, 32767, 200, 4);  // the widest line there is
  for (int x = 0; x < kSurfaceWidth; ++x) ASSERT_EQ(PixelAt(x, 200), 4) << x;
}

TEST(DrawLine, ReversedEndsDrawTheSamePixels) {
  ResetForTest();
  // The line goes 37 across and 12 down, so the places where it changes row are rounded; drawing
  // from the other end has to round to the same pixels.
  DrawLine(3, 7, 40, 19, 4);
  // This is a copy, taken before the second reset clears the surface.
  const auto forward = Screen().pixels;
  ResetForTest();
  DrawLine(40, 19, 3, 7, 4);
  EXPECT_EQ(Screen().pixels, forward);
  EXPECT_EQ(PixelAt(3, 7), 4);
  EXPECT_EQ(PixelAt(40, 19), 4);
}

TEST(Clipping, WhollyOffSurfaceDrawsNothing) {
  ResetForTest();
  const auto before = Screen().pixels;
  DrawLine(-50, -50, -10, -10, 4);
  // Starts at x 640, one past the last column. The boxes below miss by one pixel as well: y 350 is
  // just under the surface, and x -1 just left of it.
  DrawLine(640, 0, 700, 349, 4);
  FillBox(0, 350, 639, 32767, 4);
  FillBox(-32768, 0, -1, 349, 4);
  EXPECT_EQ(Screen().pixels, before);
}

TEST(FillBox, ClipsToTheSurfaceCorner) {
  ResetForTest();
  FillBox(630, 340, 32767, 32767, 4);
  EXPECT_EQ(PixelAt(630, 340), 4);
  EXPECT_EQ(PixelAt(639, 349), 4);
  // One pixel left of the box and one above it, to show that clipping moved neither of the near
  // edges.
  EXPECT_EQ(PixelAt(629, 349), 0);
  EXPECT_EQ(PixelAt(639, 339), 0);
}

// --- colour 0 and the picture ---

TEST(ColourZero, ShowsAsTheCurrentBackground) {
  ResetForTest();  // foreground 1 on background 7
  FillBox(0, 0, 9, 9, 0);
  FillBox(10, 0, 19, 9, 7);
  // The surface keeps the number 0, and the background is put in its place when the colour is
  // looked up. That is why the SetColours call below changes pixels that were drawn before it.
  EXPECT_EQ(PixelAt(5, 5), 0);
  EXPECT_EQ(PixelColour(Screen(), 5, 5), kPalette[7]);

  SetColours(1, 4);  // a new background: colour 0 follows it, colour 7 does not
  EXPECT_EQ(PixelColour(Screen(), 5, 5), kPalette[4]);
  EXPECT_EQ(PixelColour(Screen(), 15, 5), kPalette[7]);
  auto picture = std::make_unique<Picture>();
  RenderPicture(Screen(), *picture);
  // A picture is indexed by row and then column, the reverse of PixelAt, which takes x first.
  EXPECT_EQ((*picture)[5][5], kPalette[4]);
  EXPECT_EQ((*picture)[5][15], kPalette[7]);
}

TEST(ClearScreen, FillsWithTheBackgroundAndHomesTheCursor) {
  ResetForTest();
  MoveCursor(5, 5);
  WriteText("abc");
  FillBox(0, 0, 100, 100, 15);
  ClearScreen();
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CellText(5, 5, 3), "   ");
  // Takes samples, every seventh line and every fifth column. The expected 7 is the background
  // that ResetForTest leaves.
  for (int y = 0; y < kSurfaceHeight; y += 7) {
    for (int x = 0; x < kSurfaceWidth; x += 5) ASSERT_EQ(PixelAt(x, y), 7);
  }
}

TEST(Modes, TextScreenComesBackAsItWasAndGraphicsStartsCleared) {
  ResetForTest(false);
  SetColours(7, 4);
  MoveCursor(8, 9);
  WriteText("notice");
  // Kept as a number to compare with later, because entering graphics has to count as a change of
  // the screen.
  const int version = static_cast<int>(Screen().version);

  EnterGraphicsMode();
  EXPECT_GT(static_cast<int>(Screen().version), version);
  SetColours(1, 7);
  MoveCursor(3, 3);
  WriteText("form");
  FillBox(0, 0, 639, 13, 15);
  EXPECT_EQ(CellText(8, 9, 6), "      ");  // the graphics grid is its own

  LeaveGraphicsMode();
  EXPECT_EQ(CellText(8, 9, 6), "notice");
  EXPECT_EQ(CursorRow(), 8);
  // "notice" has six letters and began in column 9, so the cursor is back in column 15, where the
  // text left it.
  EXPECT_EQ(CursorColumn(), 15);
  WriteText("!");
  // The text screen's colours came back too: without that the mark would be written in 1 on 7, as
  // set for the form.
  EXPECT_EQ(CellOf(8, 15).foreground, 7);
  EXPECT_EQ(CellOf(8, 15).background, 4);

  EnterGraphicsMode();  // a fresh surface, nothing of the last one
  EXPECT_EQ(CellText(3, 3, 4), "    ");
  // The box drawn in the previous graphics session had left colour 15 here.
  EXPECT_EQ(PixelAt(0, 0), 0);
  EXPECT_EQ(CursorRow(), 1);
}

TEST(Modes, LinesAndBoxesNeedTheSurface) {
  ResetForTest(false);
  MoveCursor(1, 1);
  WriteText("keep");
  // On the text screen this box would cover the whole grid, yet it neither blanks "keep" nor
  // leaves pixels behind for the next graphics session.
  FillBox(0, 0, 639, 349, 4);
  DrawLine(0, 0, 639, 0, 4);
  EXPECT_EQ(CellText(1, 1, 4), "keep");
  EXPECT_EQ(PixelAt(0, 0), 0);
}

TEST(RenderPicture, DrawsTheTextScreenWithTheGlyphs) {
  ResetForTest(false);
  SetColours(15, 1);
  MoveCursor(2, 3);
  WriteText("\xB3");
  auto picture = std::make_unique<Picture>();
  RenderPicture(Screen(), *picture);
  const auto& bar = Glyph(kCursorBar);
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      const bool ink = (bar[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
      // No pixels are stored for the text screen, so the picture is made from cells and glyphs;
      // the offsets 14 and 16 are again those of cell (2, 3).
      ASSERT_EQ((*picture)[static_cast<std::size_t>(14 + y)][static_cast<std::size_t>(16 + x)],
                ink ? kPalette[15] : kPalette[1]);
    }
  }
  EXPECT_EQ((*picture)[0][0], kPalette[0]);  // untouched cells: grey on black, blank
}

TEST(Version, EveryChangeBumpsIt) {
  ResetForTest();
  std::uint64_t last = Screen().version;
  // The order matters: the reset starts in graphics, so lines and boxes come while there is a
  // surface, and leaving comes before entering so that both really switch. The lambdas capture
  // nothing, which lets them be stored as plain function pointers.
  const std::vector<void (*)()> changes = {
      [] { WriteText("a"); },         [] { MoveCursor(3, 3); }, [] { MoveCursor(9); },
      [] { SetColours(4); },          [] { SetColours(1, 7); }, [] { DrawLine(0, 0, 5, 5, 4); },
      [] { FillBox(0, 0, 5, 5, 4); }, [] { ClearScreen(); },    [] { LeaveGraphicsMode(); },
      [] { EnterGraphicsMode(); },    [] { ResetScreen(); }};
  for (std::size_t i = 0; i < changes.size(); ++i) {
    changes[i]();
    // The number must grow even over ResetScreen, so a reset may not start it again from zero; a
    // reader that compares versions would otherwise miss the change.
    EXPECT_GT(Screen().version, last) << "change " << i;
    last = Screen().version;
  }
}

// --- glyphs, against the console font itself ---

// The 8x14 glyph the console font gives a Unicode character (PSF1 with a Unicode table).
std::vector<std::uint8_t> FontGlyph(char32_t wanted) {
  // The pointer's deleter is pclose, so the pipe is closed on every return. If the font file is
  // not there, gzip writes nothing to the pipe and the result is empty.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(
      popen("gzip -dc /usr/share/consolefonts/Uni2-VGA14.psf.gz", "r"), pclose);
  std::vector<std::uint8_t> d;
  // ch is an int so that the byte 0xFF stays distinct from EOF.
  for (int ch; (ch = std::fgetc(pipe.get())) != EOF;) d.push_back(static_cast<std::uint8_t>(ch));
  // The header is four bytes: two that mark the format, a mode and the glyph height. A font of
  // another height is turned away, because the offsets below count 14 bytes for a glyph.
  if (d.size() < 4 || d[0] != 0x36 || d[1] != 0x04 || d[3] != 14) return {};
  const std::size_t count = (d[2] & 1) ? 512 : 256;
  // The Unicode table follows the bitmaps, so for 256 glyphs it begins at 4 + 256 * 14 = 3588.
  std::size_t at = 4 + count * 14;
  for (std::size_t glyph = 0; glyph < count && at + 1 < d.size(); ++glyph) {
    bool sequence = false;
    for (;;) {
      // Entries are 16 bits, low byte first. 0xFFFF ends the list of one glyph, and 0xFFFE begins
      // sequences of several characters, whose members must not be taken for a match on their own.
      const char32_t u = static_cast<char32_t>(d[at] | d[at + 1] << 8);
      at += 2;
      if (u == 0xFFFF) break;
      if (u == 0xFFFE) sequence = true;
      if (!sequence && u == wanted) {
        return {d.begin() + static_cast<long>(4 + glyph * 14),
                d.begin() + static_cast<long>(4 + glyph * 14 + 14)};
      }
    }
  }
  return {};
}

TEST(Glyph, CheckMarkAndBarAreTheFontsOwn) {
  for (auto [character, unicode] : {std::pair{kCheckMark, U'\u221A'}, {kCursorBar, U'\u2502'}}) {
    const std::vector<std::uint8_t> font = FontGlyph(unicode);
    // An empty result means that the font was not found or lacks the character, so the test stops
    // here before comparing.
    ASSERT_EQ(font.size(), 14u) << character;
    const auto& glyph = Glyph(static_cast<std::uint8_t>(character));
    EXPECT_EQ(std::vector<std::uint8_t>(glyph.begin(), glyph.end()), font) << character;
  }
}

TEST(Glyph, BarIsAnUnbrokenLineAndBlankIsEmpty) {
  int inkRows = 0;
  // The comparison adds 1 for a row with ink, so this counts rows and not pixels.
  for (std::uint8_t bits : Glyph(kCursorBar)) inkRows += bits != 0;
  EXPECT_EQ(inkRows, kCellHeight);  // the bar reaches from the top of the cell to its foot
  for (std::uint8_t bits : Glyph(kBlank)) EXPECT_EQ(bits, 0);
  // Character 0 has to look like a blank.
  for (std::uint8_t bits : Glyph(0)) EXPECT_EQ(bits, 0);
  EXPECT_NE(Glyph(kCheckMark), Glyph(kBlank));
}

TEST(Glyph, CheckMarkWrittenIntoACellShowsItsPixels) {
  ResetForTest();
  MoveCursor(4, 9);
  WriteText("\xFB");
  const auto& mark = Glyph(kCheckMark);
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      const bool ink = (mark[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
      // Cell (4, 9) starts at x = 8 * 8 = 64 and y = 3 * 14 = 42; ink 1 on ground 7 are the
      // colours after a reset.
      ASSERT_EQ(PixelAt(64 + x, 42 + y), ink ? 1 : 7);
    }
  }
}

// --- PNG pictures ---

class PngFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place, so it needs a writable string, and the directory's real
    // name can be read from it only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "plx_png_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(PngFile, WrittenPictureReadsBackPixelForPixelInThePalette) {
  ResetForTest();
  MoveCursor(2, 3);
  WriteText("Save \xFB\xB3");
  // Sixteen bars of 40 pixels fill the width of 640, so the whole palette passes through the file.
  for (int colour = 0; colour < 16; ++colour)
    FillBox(colour * 40, 300, colour * 40 + 39, 349, colour);
  DrawLine(0, 0, 639, 349, 4);
  auto picture = std::make_unique<Picture>();
  RenderPicture(Screen(), *picture);
  const std::string path = (dir / "shot.png").string();
  WritePng(path, *picture);

  auto back = std::make_unique<Picture>();
  ASSERT_TRUE(ReadPng(path, *back));
  for (int y = 0; y < kSurfaceHeight; ++y) {
    for (int x = 0; x < kSurfaceWidth; ++x) {
      const int colour = PixelAt(x, y);
      // The surface holds 0 where the first bar was drawn, but the picture has the background
      // there, so 0 is expected as colour 7.
      ASSERT_EQ((*back)[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)],
                kPalette[static_cast<std::size_t>(colour == 0 ? 7 : colour)])
          << "pixel " << x << ", " << y;
    }
  }
}

TEST_F(PngFile, MissingForeignAndWrongSizedFilesAreRefused) {
  auto picture = std::make_unique<Picture>();
  EXPECT_FALSE(ReadPng((dir / "none.png").string(), *picture));

  const std::string text = (dir / "text.png").string();
  std::ofstream(text) << "not a picture\n";
  EXPECT_FALSE(ReadPng(text, *picture));

  const std::string small = (dir / "small.png").string();
  png_image image{};
  // libpng's simplified interface checks this field and refuses the structure if it is not set.
  image.version = PNG_IMAGE_VERSION;
  image.width = image.height = 10;
  image.format = PNG_FORMAT_RGB;
  // 10 by 10 pixels of three bytes make 300, and the row length passed below is 30.
  std::vector<png_byte> rgb(300, 0x55);
  // Success is a result other than 0. The file must be a valid PNG, so that its size is the reason
  // for the refusal that follows.
  ASSERT_NE(png_image_write_to_file(&image, small.c_str(), 0, rgb.data(), 30, nullptr), 0);
  EXPECT_FALSE(ReadPng(small, *picture));

  // The directory "no" was not made, so the file cannot be created.
  EXPECT_THROW(WritePng((dir / "no" / "such.png").string(), *picture), OutputRefused);
}

}  // namespace
}  // namespace plx
