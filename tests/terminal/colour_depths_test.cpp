// The form readable at every colour depth, in a real terminal (a tmux pane): each cell
// the keyboard walk relies on (hotkey letters, focus markers, light and dark bevel edges)
// stands out from the box it is on by a visible margin of colour or by an attribute, and
// with 8 or 16 colours no glyph is light on light (xterm's 7 is #e5e5e5, its 15 #ffffff).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "terminal/tmux_session.h"

namespace plx::test {
namespace {

// One cell as the pane stores it. Colours: -1 the terminal's own, 0-255 indexed, or
// 0x1000000 + RGB.
struct PaneCell {
  char32_t glyph = U' ';
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
};

using PaneCells = std::vector<std::vector<PaneCell>>;

constexpr int kRgb = 0x1000000;

// Reads capture-pane -e: SGR sequences and characters, the state carried on.
PaneCells ParseCapture(const std::string& capture) {
  PaneCells rows;
  PaneCell state;
  std::istringstream lines(capture);
  for (std::string line; std::getline(lines, line);) {
    std::vector<PaneCell> row;
    const std::u32string text = FromUtf8(line);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == U'\x1b' && i + 1 < text.size() && text[i + 1] == U'[') {
        std::size_t end = i + 2;
        while (end < text.size() && text[end] != U'm') ++end;
        std::vector<int> numbers;
        std::string number;
        for (std::size_t k = i + 2; k <= end && k < text.size(); ++k) {
          if (text[k] == U';' || text[k] == U'm') {
            numbers.push_back(number.empty() ? 0 : std::stoi(number));
            number.clear();
          } else {
            number += static_cast<char>(text[k]);
          }
        }
        for (std::size_t n = 0; n < numbers.size(); ++n) {
          const int p = numbers[n];
          if (p == 0)
            state = PaneCell{};
          else if (p == 1)
            state.bold = true;
          else if (p == 4)
            state.underline = true;
          else if (p == 7)
            state.reverse = true;
          else if (p == 22)
            state.bold = false;
          else if (p == 24)
            state.underline = false;
          else if (p == 27)
            state.reverse = false;
          else if (p >= 30 && p <= 37)
            state.foreground = p - 30;
          else if (p >= 90 && p <= 97)
            state.foreground = p - 90 + 8;
          else if (p == 39)
            state.foreground = -1;
          else if (p >= 40 && p <= 47)
            state.background = p - 40;
          else if (p >= 100 && p <= 107)
            state.background = p - 100 + 8;
          else if (p == 49)
            state.background = -1;
          else if ((p == 38 || p == 48) && n + 2 < numbers.size() && numbers[n + 1] == 5) {
            (p == 38 ? state.foreground : state.background) = numbers[n + 2];
            n += 2;
          } else if ((p == 38 || p == 48) && n + 4 < numbers.size() && numbers[n + 1] == 2) {
            (p == 38 ? state.foreground : state.background) =
                kRgb + (numbers[n + 2] << 16) + (numbers[n + 3] << 8) + numbers[n + 4];
            n += 4;
          }
        }
        i = end;
        continue;
      }
      PaneCell cell = state;
      cell.glyph = text[i];
      row.push_back(cell);
    }
    rows.push_back(row);
  }
  return rows;
}

// xterm's default colours.
std::uint32_t XtermRgb(int colour, bool foreground) {
  static constexpr std::uint32_t kSixteen[16] = {
      0x000000, 0xcd0000, 0x00cd00, 0xcdcd00, 0x0000ee, 0xcd00cd, 0x00cdcd, 0xe5e5e5,
      0x7f7f7f, 0xff0000, 0x00ff00, 0xffff00, 0x5c5cff, 0xff00ff, 0x00ffff, 0xffffff};
  if (colour < 0) return foreground ? 0xe5e5e5 : 0x000000;  // its own: light grey on black
  if (colour >= kRgb) return static_cast<std::uint32_t>(colour - kRgb);
  if (colour < 16) return kSixteen[colour];
  if (colour >= 232) {
    const auto grey = static_cast<std::uint32_t>(8 + 10 * (colour - 232));
    return grey << 16 | grey << 8 | grey;
  }
  static constexpr std::uint32_t kLevels[6] = {0, 95, 135, 175, 215, 255};
  const int cube = colour - 16;
  return kLevels[cube / 36] << 16 | kLevels[cube / 6 % 6] << 8 | kLevels[cube % 6];
}

// What a person sees of a cell: the ink and the ground, as xterm draws them (bold makes
// the first eight colours bright, reverse swaps the two).
struct Seen {
  std::uint32_t ink;
  std::uint32_t ground;
  bool bold;
  bool underline;
};

Seen SeenOf(const PaneCell& cell) {
  int foreground = cell.foreground;
  if (cell.bold && foreground >= 0 && foreground < 8) foreground += 8;
  Seen seen{XtermRgb(foreground, true), XtermRgb(cell.background, false), cell.bold,
            cell.underline};
  if (cell.reverse) std::swap(seen.ink, seen.ground);
  return seen;
}

double Distance(std::uint32_t a, std::uint32_t b) {
  double sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double d =
        static_cast<double>((a >> shift) & 0xFF) - static_cast<double>((b >> shift) & 0xFF);
    sum += d * d;
  }
  return std::sqrt(sum);
}

// Two colours a person tells apart at a glance (xterm's 8 on 7 is about 177 apart).
constexpr double kVisibleMargin = 96;

bool Apart(const Seen& a, const Seen& b) {
  return Distance(a.ink, b.ink) >= kVisibleMargin || a.bold != b.bold || a.underline != b.underline;
}

struct Depth {
  const char* name;
  const char* term;
  bool fewColours;  // 8 or 16: the light-on-light rule holds
};

void PrintTo(const Depth& depth, std::ostream* out) {
  *out << depth.name;
}

class ColourDepths : public ::testing::TestWithParam<Depth> {};

TEST_P(ColourDepths, EveryDistinctionOfTheFormStaysVisible) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const Depth& depth = GetParam();
  TempDir dir;
  std::filesystem::copy_file(PLX_BINARY, dir.File("plx_cfg"));
  WriteFileBytes(dir.File("plx.cfg"), "D 1,0\r\nalpha\r\n\r\n\r\nC:\\A.BAT\r\n");
  TmuxSession pane(dir.path(), 80, 25,
                   "cd '" + dir.path() + "' && export TERM=" + depth.term +
                       " COLORTERM=; ./plx_cfg /M; exec sleep 100000");
  // The keyboard walk with its focus on the first box: hotkeys and markers on screen.
  ASSERT_TRUE(pane.WaitFor([](const Rows& rows) {
    return ToUtf8(rows[1]).find('>') != std::string::npos && rows[16].substr(0, 5) == U"alpha";
  })) << pane.ScreenText();
  const PaneCells cells = ParseCapture(pane.ScreenWithAttributes());
  ASSERT_GE(cells.size(), 24u);
  auto at = [&](int row, int column) -> const PaneCell& {  // from 1
    static const PaneCell blank;
    const auto& line = cells[static_cast<std::size_t>(row - 1)];
    return static_cast<std::size_t>(column - 1) < line.size()
               ? line[static_cast<std::size_t>(column - 1)]
               : blank;
  };
  int before = 0;
  int after = 0;
  for (int column = 1; column <= 10; ++column) {
    if (at(2, column).glyph == U'>') before = column;
    if (at(2, column).glyph == U'<') after = column;
  }
  ASSERT_GT(before, 0) << pane.ScreenText();
  ASSERT_GT(after, 0) << pane.ScreenText();
  const Seen box = SeenOf(at(4, 10));  // inside Sunday's box
  const struct {
    const char* what;
    int row, column;
  } marks[] = {
      {"hotkey S", 8, 71},  {"hotkey N", 10, 71},          {"hotkey B", 12, 71},
      {"hotkey C", 14, 71}, {"focus marker >", 2, before}, {"focus marker <", 2, after},
      {"light edge", 3, 4}, {"dark edge", 1, 5},           {"caption letter", 8, 72},
      {"label", 2, 8},
  };
  for (const auto& mark : marks) {
    SCOPED_TRACE(mark.what);
    const PaneCell& cell = at(mark.row, mark.column);
    ASSERT_NE(cell.glyph, U' ') << pane.ScreenText();
    const Seen seen = SeenOf(cell);
    EXPECT_GE(Distance(seen.ink, seen.ground), kVisibleMargin)
        << std::hex << seen.ink << " on " << seen.ground;
    EXPECT_EQ(seen.ground, box.ground) << "on the form's own ground";
    if (depth.fewColours && (cell.background == 7 || cell.background == 15)) {
      EXPECT_NE(cell.foreground, 7);
      EXPECT_NE(cell.foreground, 15);
    }
  }
  // The distinctions: a hotkey letter among its caption, the light edge from the dark.
  EXPECT_TRUE(Apart(SeenOf(at(8, 71)), SeenOf(at(8, 72)))) << "S of Save";
  EXPECT_TRUE(Apart(SeenOf(at(3, 4)), SeenOf(at(1, 5)))) << "light and dark edges";
  EXPECT_TRUE(Apart(SeenOf(at(2, before)), SeenOf(at(2, 8)))) << "marker and label";
  // In 8 and 16 colours anywhere on the screen: no light glyph on a light cell.
  if (depth.fewColours) {
    for (std::size_t r = 0; r < cells.size(); ++r) {
      for (std::size_t c = 0; c < cells[r].size(); ++c) {
        const PaneCell& cell = cells[r][c];
        if (cell.glyph == U' ' || (cell.background != 7 && cell.background != 15)) continue;
        int foreground = cell.foreground;
        if (cell.bold && foreground >= 0 && foreground < 8) foreground += 8;
        EXPECT_TRUE(foreground != 7 && foreground != 15) << "row " << r + 1 << " column " << c + 1;
      }
    }
  }
  pane.Keys({"C-c"});
}

INSTANTIATE_TEST_SUITE_P(Terminals, ColourDepths,
                         ::testing::Values(Depth{"Eight", "xterm", true},
                                           Depth{"Sixteen", "xterm-16color", true},
                                           Depth{"TwoHundredFiftySix", "xterm-256color", false},
                                           Depth{"NoColourVt100", "vt100", false}),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace plx::test
