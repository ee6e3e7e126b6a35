/*
 * Paints the arrow's opaque dots straight into a picture, clipping each one separately.
 */
#include "platform/window/pointer_arrow.h"

namespace plx {
namespace {

// Each row needs kArrowWidth characters, as the drawing loop indexes by column and looks for no
// terminator.
constexpr const char* kArrow[kArrowHeight] = {
    "B..........",  //
    "BB.........",  //
    "BWB........",  //
    "BWWB.......",  //
    "BWWWB......",  //
    "BWWWWB.....",  //
    "BWWWWWB....",  //
    "BWWWWWWB...",  //
    "BWWWWWWWB..",  //
    "BWWWWWWWWB.",  //
    "BWWWWWBBBBB",  //
    "BWWBWWB....",  //
    "BWB.BWWB...",  //
    "BB..BWWB...",  //
    "B....BWWB..",  //
    ".....BWWB..",  //
    "......BB...",  //
};

constexpr std::uint32_t kRim = kPalette[0];
constexpr std::uint32_t kFill = kPalette[15];

}  // namespace

const char* const* PointerArrowRows() {
  return kArrow;
}

void DrawPointerArrow(Picture& picture, int x, int y) {
  for (int row = 0; row < kArrowHeight; ++row) {
    const int py = y + row;
    if (py < 0 || py >= kSurfaceHeight) continue;
    for (int column = 0; column < kArrowWidth; ++column) {
      const int px = x + column;
      const char dot = kArrow[row][column];
      // At x = 635 on the 640-wide picture, columns 0 to 4 are drawn and the other six skipped; a
      // negative x loses the left part the same way.
      if (px < 0 || px >= kSurfaceWidth || dot == '.') continue;
      picture[static_cast<std::size_t>(py)][static_cast<std::size_t>(px)] =
          dot == 'B' ? kRim : kFill;
    }
  }
}

}  // namespace plx
