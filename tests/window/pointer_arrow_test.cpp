// The driver's arrow drawn into the picture.
#include "platform/window/pointer_arrow.h"

#include <gtest/gtest.h>

#include <memory>

namespace plx {
namespace {

constexpr std::uint32_t kBackground = 0x123456;  // not a colour of the arrow

std::unique_ptr<Picture> Blank() {
  auto picture = std::make_unique<Picture>();
  for (auto& row : *picture) row.fill(kBackground);
  return picture;
}

TEST(PointerArrow, TipOnThePointerPixelRimBlackFillWhite) {
  auto picture = Blank();
  DrawPointerArrow(*picture, 100, 50);
  EXPECT_EQ((*picture)[50][100], 0x000000u);  // the tip
  EXPECT_EQ((*picture)[50][101], kBackground);
  EXPECT_EQ((*picture)[49][100], kBackground);
  EXPECT_EQ((*picture)[50][99], kBackground);
  EXPECT_EQ((*picture)[55][101], 0xFFFFFFu);  // inside the head
  const char* const* rows = PointerArrowRows();
  int drawn = 0;
  for (int row = 0; row < kArrowHeight; ++row) {
    for (int column = 0; column < kArrowWidth; ++column) {
      const std::uint32_t expected = rows[row][column] == 'B'   ? 0x000000u
                                     : rows[row][column] == 'W' ? 0xFFFFFFu
                                                                : kBackground;
      ASSERT_EQ(
          (*picture)[static_cast<std::size_t>(50 + row)][static_cast<std::size_t>(100 + column)],
          expected)
          << row << "," << column;
      drawn += rows[row][column] != '.';
    }
  }
  EXPECT_GT(drawn, 60);
}

TEST(PointerArrow, ClippedAtTheEdgesOfTheSurface) {
  struct Case {
    int x, y;
  } cases[] = {{639, 349}, {635, 340}, {-5, -8}, {0, 349}, {639, 0}};
  for (const Case& c : cases) {
    auto picture = Blank();
    DrawPointerArrow(*picture, c.x, c.y);  // must not write outside the picture
    if (c.x >= 0 && c.y >= 0) {
      EXPECT_EQ((*picture)[static_cast<std::size_t>(c.y)][static_cast<std::size_t>(c.x)], 0u)
          << c.x << "," << c.y;
    }
  }
  // The part that is on the surface is still drawn: (-5, -8) shows rows 8.. of columns 5..
  auto picture = Blank();
  DrawPointerArrow(*picture, -5, -8);
  const char* const* rows = PointerArrowRows();
  EXPECT_EQ((*picture)[0][0], rows[8][5] == 'W' ? 0xFFFFFFu : rows[8][5] == 'B' ? 0u : kBackground);
}

}  // namespace
}  // namespace plx
