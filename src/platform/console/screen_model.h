// The one screen model every display shows: the 640x350 sixteen-colour surface with the
// 80x25 grid of 8x14 cells laid over it, and the separate 80x25 text screen that is
// current outside graphics mode. Displays only read it; the console services write it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/console/for_modules.h"

namespace plx {

inline constexpr int kSurfaceWidth = 640;
inline constexpr int kSurfaceHeight = 350;
inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 14;

// The standard EGA palette, 0x00RRGGBB.
inline constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// What was last written into one cell: the character (code page 437) and its colours.
// A fill that covers the whole cell leaves a blank in the fill colour.
struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
};

using CellGrid = std::array<std::array<Cell, kScreenColumns>, kScreenRows>;

struct ScreenModel {
  bool graphicsMode = false;

  // Graphics mode: colour numbers 0-15 per pixel (0 shows as the current background),
  // and the characters written into the cells over it.
  std::array<std::array<std::uint8_t, kSurfaceWidth>, kSurfaceHeight> pixels{};
  CellGrid graphicsCells{};

  // Outside graphics mode: the text screen.
  CellGrid textCells{};

  // The cursor and colours of whichever screen is current; rows and columns from 1.
  int cursorRow = 1;
  int cursorColumn = 1;
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;

  // Cursor and colours of the text screen while graphics mode is current.
  int savedTextRow = 1;
  int savedTextColumn = 1;
  std::uint8_t savedTextForeground = 7;
  std::uint8_t savedTextBackground = 0;

  // Which parameter set of how many the form shows (0: none told), for a display with
  // room to say so beside the form.
  int shownSet = 0;
  int setTotal = 0;

  // A line shown over the form (empty: none): displays present it over the last row of the
  // form they show (row 25; row 24 where a terminal shows 24), or on a status line below
  // the form, in the notice's colours; the cells under it are not touched. Code page 437;
  // where it is wider than the row, its last " · " parts are left out (FittedParts).
  std::string notice;
  // What it is: a reason to act (Save's failure, the question before quitting: white on
  // red) or the keys that work (white on blue).
  enum class NoticeStyle { kAlert, kHint };
  NoticeStyle noticeStyle = NoticeStyle::kAlert;

  // Bumped on every change, so a display can tell whether there is anything to show.
  std::uint64_t version = 0;
  // The version at which each row of cells last changed (written into, drawn on,
  // cleared), so that a display can redo only those rows. What changes every row (a mode,
  // a clear, the background colour) sets them all.
  std::array<std::uint64_t, kScreenRows> rowVersion{};

  // The console services' ways of saying what they changed.
  void Changed() { ChangedRows(0, kScreenRows - 1); }
  void ChangedRows(int firstRow, int lastRow) {  // rows from 0, clipped to the screen
    ++version;
    for (int row = firstRow < 0 ? 0 : firstRow; row <= lastRow && row < kScreenRows; ++row) {
      rowVersion[static_cast<std::size_t>(row)] = version;
    }
  }
  void ChangedNoRow() { ++version; }  // the cursor, the colours of later writes, the set shown

  const CellGrid& CurrentCells() const { return graphicsMode ? graphicsCells : textCells; }
};

inline constexpr std::uint8_t kNoticeForeground = 15;  // white
inline constexpr std::uint8_t kNoticeBackground = 4;   // on red
inline constexpr std::uint8_t kHintBackground = 1;     // a hint on blue

// The parts of a line of notices and status between its " · " (250).
inline constexpr const char* kPartSeparator = " \xFA ";

// A line of parts in `width` characters: its last parts left out, whole, until it fits (the
// first part cut when even it alone is longer).
PLX_FOR_MODULES std::string FittedParts(const std::string& text, int width);

// The notice as it is shown over the form: its text fitted to 80 columns from column 1,
// blanks to column 80, in its style's colours.
PLX_FOR_MODULES std::array<Cell, kScreenColumns> NoticeCells(const ScreenModel& screen);

// The platform's own notices (console/hints.h), in the given style; ShowNotice of the
// console services shows an alert.
void ShowStyledNotice(const std::string& text, ScreenModel::NoticeStyle style);

// The cells of the current screen as a person sees them, the notice over `lastRow` (from
// 1) in graphics mode.
CellGrid ShownCells(const ScreenModel& screen, int lastRow = kScreenRows);

// The program's one screen.
PLX_FOR_MODULES ScreenModel& Screen();

// Back to the state at program start (text screen blank, light grey on black).
void ResetScreen();

// The 8x14 glyph of a code-page-437 character: 14 rows, bit 7 the leftmost pixel.
PLX_FOR_MODULES const std::array<std::uint8_t, kCellHeight>& Glyph(std::uint8_t character);

// The RGB colour a pixel of the surface shows as (colour 0 as the current background).
std::uint32_t PixelColour(const ScreenModel& screen, int x, int y);

// The whole picture as a person sees it, 640x350 RGB: the surface in graphics mode,
// the text screen drawn with the same glyphs otherwise.
PLX_FOR_MODULES void RenderPicture(
    const ScreenModel& screen,
    std::array<std::array<std::uint32_t, kSurfaceWidth>, kSurfaceHeight>& out);

}  // namespace plx
