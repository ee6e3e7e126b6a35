// Where the surface goes in the window, and the way back from the window to the surface.
#include "platform/window/window_geometry.h"

#include <gtest/gtest.h>

namespace plx {
namespace {

struct ScaleCase {
  int width, height;
  bool crt;
  int scale;
};

TEST(WindowScale, LargestWholeScaleThatFitsBothWays) {
  const ScaleCase cases[] = {
      {640, 350, false, 1},   {1279, 700, false, 1},  {1280, 699, false, 1},
      {1280, 700, false, 2},  {1920, 1040, false, 2}, {2560, 1400, false, 4},
      {3840, 2100, false, 6}, {100, 100, false, 1},  // never below 1
      {640, 479, true, 1},    {1280, 960, true, 2},   {1920, 1040, true, 2},
      {2560, 1400, true, 2},  {2560, 1440, true, 3},
  };
  for (const ScaleCase& c : cases) {
    EXPECT_EQ(LargestScale(c.width, c.height, c.crt), c.scale)
        << c.width << "x" << c.height << (c.crt ? " crt" : "");
  }
}

TEST(WindowScale, PictureIsCentredWithWholeBlocksOfPixels) {
  const PictureRect square = PlacePicture(1400, 800, false);
  EXPECT_EQ(square.width, 1280);
  EXPECT_EQ(square.height, 700);
  EXPECT_EQ(square.x, 60);
  EXPECT_EQ(square.y, 50);

  const PictureRect crt = PlacePicture(1280, 1000, true);
  EXPECT_EQ(crt.width, 1280);
  EXPECT_EQ(crt.height, 960);  // 4:3
  EXPECT_EQ(crt.x, 0);
  EXPECT_EQ(crt.y, 20);
}

TEST(WindowToSurface, ScalesBackAndClampsToTheSurface) {
  const PictureRect rect = PlacePicture(1400, 800, false);  // scale 2 at (60, 50)
  struct Case {
    int wx, wy, x, y;
  } cases[] = {
      {60, 50, 0, 0},
      {61, 51, 0, 0},
      {62, 52, 1, 1},
      {60 + 1279, 50 + 699, 639, 349},
      {60 + 2 * 320, 50 + 2 * 175, 320, 175},
      {0, 0, 0, 0},
      {59, 49, 0, 0},  // left of and above the picture
      {1399, 799, 639, 349},
      {-5, 400, 0, 175},  // beyond the edges
  };
  for (const Case& c : cases) {
    int x = -1;
    int y = -1;
    WindowToSurface(rect, c.wx, c.wy, x, y);
    EXPECT_EQ(x, c.x) << c.wx << "," << c.wy;
    EXPECT_EQ(y, c.y) << c.wx << "," << c.wy;
  }
}

TEST(WindowToSurface, CrtPictureMapsItsRowsToTheSameLinesItShows) {
  // The pointer must land on the line that is drawn under it.
  const PictureRect rect = PlacePicture(640, 480, true);
  for (int row = 0; row < rect.height; ++row) {
    int x = 0;
    int y = 0;
    WindowToSurface(rect, 0, row, x, y);
    ASSERT_EQ(y, SurfaceRowOf(row, rect.height)) << row;
  }
  EXPECT_EQ(SurfaceRowOf(0, 480), 0);
  EXPECT_EQ(SurfaceRowOf(479, 480), 349);
}

TEST(SurfaceRowOf, EveryLineShownAndInOrder) {
  // Stretching 350 lines to 480 rows drops none and never goes back.
  for (int height : {350, 480, 700, 960, 1440}) {
    int previous = -1;
    for (int row = 0; row < height; ++row) {
      const int line = SurfaceRowOf(row, height);
      ASSERT_TRUE(line == previous || line == previous + 1) << height << " row " << row;
      previous = line;
    }
    EXPECT_EQ(previous, 349) << height;
  }
}

}  // namespace
// The options as the window reads them from the command line's, checked by its entry.
TEST(WindowOptions, ScaleAndAspectFromTheCommandLine) {
  PlatformOptions given;
  EXPECT_EQ(WindowOptionsOf(given).scale, 0) << "the largest that fits";
  EXPECT_FALSE(WindowOptionsOf(given).crtAspect);
  given.displayOptions = {{"--scale", "3"}, {"--aspect", "crt"}};
  EXPECT_EQ(WindowOptionsOf(given).scale, 3);
  EXPECT_TRUE(WindowOptionsOf(given).crtAspect);
}

}  // namespace plx
