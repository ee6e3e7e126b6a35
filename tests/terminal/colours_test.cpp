// The form's colours at every depth a terminal has: the nearest of xterm's 256, and with
// sixteen colours or fewer nothing light drawn on light.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/terminal/terminal_colours.h"

namespace plx::terminal {
namespace {

TEST(Xterm256, NearestEntriesOfTheFormsColours) {
  const struct {
    int colour;
    int index;
    std::uint32_t rgb;
  } cases[] = {
      {7, 248, 0xa8a8a8}, {15, 231, 0xffffff}, {8, 240, 0x585858},
      {1, 19, 0x0000af},  {0, 16, 0x000000},   {4, 124, 0xaf0000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colour);
    EXPECT_EQ(Xterm256Colour(c.colour), c.index);
    EXPECT_EQ(Xterm256Rgb(c.index), c.rgb);
  }
}

TEST(Xterm256, EveryColourKeepsItsOwnEntry) {
  for (int a = 0; a < 16; ++a) {
    for (int b = a + 1; b < 16; ++b) {
      EXPECT_NE(Xterm256Colour(a), Xterm256Colour(b)) << a << " and " << b;
    }
  }
}

// The colour parameters of a full SGR sequence: the ANSI colour of the glyph (0-15, or
// nothing for the terminal's own) and whether bold is on.
struct Sgr {
  std::optional<int> foreground;
  std::optional<int> background;
  bool bold = false;
};

Sgr Parse(const std::string& sequence) {
  Sgr sgr;
  std::istringstream in(sequence.substr(2, sequence.size() - 3));
  for (std::string part; std::getline(in, part, ';');) {
    const int n = std::stoi(part);
    if (n == 1) sgr.bold = true;
    if (n >= 30 && n <= 37) sgr.foreground = n - 30;
    if (n >= 90 && n <= 97) sgr.foreground = n - 90 + 8;
    if (n >= 40 && n <= 47) sgr.background = n - 40;
    if (n >= 100 && n <= 107) sgr.background = n - 100 + 8;
  }
  // Eight colours: bold brightens the glyph.
  if (sgr.bold && sgr.foreground && *sgr.foreground < 8) sgr.foreground = *sgr.foreground + 8;
  return sgr;
}

bool Light(int ansi) {
  return ansi == 7 || ansi == 15;
}

TEST(FewColours, NoLightGlyphOnALightCellAtAnyDepth) {
  for (const ColourMode mode : {ColourMode::kAnsi8, ColourMode::kAnsi16}) {
    for (const int background : {7, 15}) {
      for (int foreground = 0; foreground < 16; ++foreground) {
        if (foreground == background) continue;  // nothing shows, as on the surface
        const std::string sgr =
            StyleChange(std::nullopt, Style{foreground, background, false}, mode);
        const Sgr parsed = Parse(sgr);
        SCOPED_TRACE(sgr);
        ASSERT_TRUE(parsed.foreground && parsed.background);
        EXPECT_TRUE(Light(*parsed.background));
        EXPECT_FALSE(Light(*parsed.foreground))
            << "colour " << foreground << " on " << background << " shows light";
      }
    }
  }
}

TEST(FewColours, LightAndDarkEdgesAndHotkeysStayApart) {
  for (const ColourMode mode : {ColourMode::kAnsi8, ColourMode::kAnsi16, ColourMode::kNone}) {
    SCOPED_TRACE(static_cast<int>(mode));
    const std::string text = StyleChange(std::nullopt, Style{1, 7, false}, mode);
    const std::string white = StyleChange(std::nullopt, Style{15, 7, false}, mode);
    const std::string dark = StyleChange(std::nullopt, Style{8, 7, false}, mode);
    const std::string background = StyleChange(std::nullopt, Style{7, 7, false}, mode);
    EXPECT_NE(white, dark) << "light and dark edges";
    EXPECT_NE(white, background) << "hotkeys, markers and light edges on the box";
    if (mode != ColourMode::kNone) {
      EXPECT_NE(white, text) << "hotkey letters among the caption";
      EXPECT_NE(dark, background);
    }
  }
}

}  // namespace
}  // namespace plx::terminal
