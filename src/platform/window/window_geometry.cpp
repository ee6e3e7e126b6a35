/*
 * Places the 640x350 surface in a window and maps window points and picture rows back to it.
 * PlacePicture builds on LargestScale and PictureHeightAtScale1; WindowToSurface inverts its
 * rectangle. No state is kept, so a rectangle holds only for the window size it was computed from.
 */
#include "platform/window/window_geometry.h"

#include <algorithm>
#include <string>

#include "platform/console/screen_model.h"

namespace plx {

int PictureHeightAtScale1(bool crtAspect) {
  // 4:3 of the 640 columns: the monitors of the time drew the 350 lines that tall.
  return crtAspect ? kSurfaceWidth * 3 / 4 : kSurfaceHeight;
}

int LargestScale(int areaWidth, int areaHeight, bool crtAspect) {
  // Integer division drops any part scale: 1920x1080 gives min(3, 3) = 3 with square pixels, but
  // min(3, 2) = 2 at 4:3.
  const int byWidth = areaWidth / kSurfaceWidth;
  const int byHeight = areaHeight / PictureHeightAtScale1(crtAspect);
  return std::max(1, std::min(byWidth, byHeight));
}

PictureRect PlacePicture(int windowWidth, int windowHeight, bool crtAspect) {
  const int scale = LargestScale(windowWidth, windowHeight, crtAspect);
  PictureRect rect;
  rect.width = kSurfaceWidth * scale;
  rect.height = PictureHeightAtScale1(crtAspect) * scale;
  // Negative when the window is smaller than the picture: 600 columns give (600 - 640) / 2 = -20,
  // so drawing must clip.
  rect.x = (windowWidth - rect.width) / 2;
  rect.y = (windowHeight - rect.height) / 2;
  return rect;
}

void WindowToSurface(const PictureRect& picture, int windowX, int windowY, int& x, int& y) {
  const long dx = static_cast<long>(windowX) - picture.x;
  const long dy = static_cast<long>(windowY) - picture.y;
  // Floor division, so that points left of or above the picture clamp to 0.
  const long sx = dx < 0 ? -1 : dx * kSurfaceWidth / std::max(1, picture.width);
  const long sy = dy < 0 ? -1 : dy * kSurfaceHeight / std::max(1, picture.height);
  x = static_cast<int>(std::clamp(sx, 0L, static_cast<long>(kSurfaceWidth - 1)));
  y = static_cast<int>(std::clamp(sy, 0L, static_cast<long>(kSurfaceHeight - 1)));
}

int SurfaceRowOf(int pictureRow, int pictureHeight) {
  // At height 480, picture rows 0 and 1 both give 0, row 2 gives 1 and row 479 gives 349.
  const long row = static_cast<long>(pictureRow) * kSurfaceHeight / std::max(1, pictureHeight);
  return static_cast<int>(std::clamp(row, 0L, static_cast<long>(kSurfaceHeight - 1)));
}

WindowOptions WindowOptionsOf(const PlatformOptions& options) {
  WindowOptions window;
  const auto scale = options.displayOptions.find("--scale");
  if (scale != options.displayOptions.end()) window.scale = std::stoi(scale->second);
  const auto aspect = options.displayOptions.find("--aspect");
  // Any other value, or none, keeps square pixels.
  window.crtAspect = aspect != options.displayOptions.end() && aspect->second == "crt";
  return window;
}

}  // namespace plx
