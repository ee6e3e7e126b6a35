// The one screen model, its glyphs, and the picture a person sees of it.
#include "platform/console/screen_model.h"

namespace plx {

// Made at build time from the console font (tools/make_font.cpp).
extern const std::array<std::array<std::uint8_t, kCellHeight>, 256> kGlyphTable;

namespace {

// Static storage: the model is a quarter of a megabyte, too big for a stack copy.
ScreenModel screenModel;

std::uint32_t Rgb(int colour) {
  return kPalette[static_cast<std::size_t>(colour & 15)];
}

// One cell drawn with its glyph into a picture.
void DrawCell(const Cell& cell, std::size_t row, std::size_t column,
              std::array<std::array<std::uint32_t, kSurfaceWidth>, kSurfaceHeight>& out) {
  const auto& glyph = Glyph(cell.character);
  const std::uint32_t ink = Rgb(cell.foreground);
  const std::uint32_t paper = Rgb(cell.background);
  for (std::size_t line = 0; line < kCellHeight; ++line) {
    auto& pixels = out[row * kCellHeight + line];
    for (std::size_t bit = 0; bit < kCellWidth; ++bit) {
      const bool set = (glyph[line] & (0x80u >> bit)) != 0;
      pixels[column * kCellWidth + bit] = set ? ink : paper;
    }
  }
}

}  // namespace

std::string FittedParts(const std::string& text, int width) {
  if (width <= 0) return {};
  std::string line = text;
  while (static_cast<int>(line.size()) > width) {
    const std::size_t last = line.rfind(kPartSeparator);
    if (last == std::string::npos) return line.substr(0, static_cast<std::size_t>(width));
    line.erase(last);
  }
  return line;
}

std::array<Cell, kScreenColumns> NoticeCells(const ScreenModel& screen) {
  const std::string text = FittedParts(screen.notice, kScreenColumns);
  const bool hint = screen.noticeStyle == ScreenModel::NoticeStyle::kHint;
  std::array<Cell, kScreenColumns> cells;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    cells[i].character = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
    cells[i].foreground = kNoticeForeground;
    cells[i].background = hint ? kHintBackground : kNoticeBackground;
  }
  return cells;
}

CellGrid ShownCells(const ScreenModel& screen, int lastRow) {
  CellGrid cells = screen.CurrentCells();
  if (screen.graphicsMode && !screen.notice.empty() && lastRow >= 1 && lastRow <= kScreenRows) {
    cells[static_cast<std::size_t>(lastRow - 1)] = NoticeCells(screen);
  }
  return cells;
}

ScreenModel& Screen() {
  return screenModel;
}

void ResetScreen() {
  ScreenModel& s = screenModel;
  s.graphicsMode = false;
  for (auto& row : s.pixels) row.fill(0);
  for (auto& row : s.graphicsCells) row.fill(Cell{});
  for (auto& row : s.textCells) row.fill(Cell{});
  s.cursorRow = s.cursorColumn = 1;
  s.foreground = 7;
  s.background = 0;
  s.savedTextRow = s.savedTextColumn = 1;
  s.savedTextForeground = 7;
  s.savedTextBackground = 0;
  s.shownSet = s.setTotal = 0;
  s.notice.clear();
  s.noticeStyle = ScreenModel::NoticeStyle::kAlert;
  s.Changed();  // never back to an old number: a display must see the reset
}

const std::array<std::uint8_t, kCellHeight>& Glyph(std::uint8_t character) {
  return kGlyphTable[character];
}

std::uint32_t PixelColour(const ScreenModel& screen, int x, int y) {
  if (x < 0 || x >= kSurfaceWidth || y < 0 || y >= kSurfaceHeight) return kPalette[0];
  const int colour = screen.pixels[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
  return Rgb(colour == 0 ? screen.background : colour);
}

void RenderPicture(const ScreenModel& screen,
                   std::array<std::array<std::uint32_t, kSurfaceWidth>, kSurfaceHeight>& out) {
  if (screen.graphicsMode) {
    // Colour 0 stands for whatever the background is now, as palette entry 0 did.
    std::array<std::uint32_t, 16> shown = kPalette;
    shown[0] = Rgb(screen.background);
    for (std::size_t y = 0; y < kSurfaceHeight; ++y) {
      for (std::size_t x = 0; x < kSurfaceWidth; ++x) out[y][x] = shown[screen.pixels[y][x] & 15u];
    }
    if (screen.notice.empty()) return;
    const auto notice = NoticeCells(screen);
    for (std::size_t column = 0; column < kScreenColumns; ++column) {
      DrawCell(notice[column], kScreenRows - 1, column, out);
    }
    return;
  }
  // The text screen keeps characters, not pixels: draw each cell with its glyph.
  for (std::size_t row = 0; row < kScreenRows; ++row) {
    for (std::size_t column = 0; column < kScreenColumns; ++column) {
      DrawCell(screen.textCells[row][column], row, column, out);
    }
  }
}

}  // namespace plx
