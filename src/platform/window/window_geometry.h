// Where the 640x350 surface goes in the window: a whole-number scale for crisp square
// pixels, or a 4:3 picture for the CRT look, centred with black bars around it; and the
// way back from a point of the window to a pixel of the surface.
#pragma once

#include "platform/console/options.h"

namespace plx {

// The window's own options as the table of displays took them: --scale=N (1 to 16; 0, the
// default: the largest that fits the screen) and --aspect=crt.
struct WindowOptions {
  int scale = 0;
  bool crtAspect = false;
};
WindowOptions WindowOptionsOf(const PlatformOptions& options);

struct PictureRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The height of the picture at scale 1: 350 lines, or 480 when stretched to 4:3.
int PictureHeightAtScale1(bool crtAspect);

// The largest scale whose picture fits an area of the given size; at least 1.
int LargestScale(int areaWidth, int areaHeight, bool crtAspect);

// The picture in a window of the given size: the largest scale that fits, centred.
PictureRect PlacePicture(int windowWidth, int windowHeight, bool crtAspect);

// The surface pixel under a point of the window, clamped to 0..639, 0..349.
void WindowToSurface(const PictureRect& picture, int windowX, int windowY, int& x, int& y);

// The surface row (0..349) shown on a row of the picture (0..picture height - 1).
int SurfaceRowOf(int pictureRow, int pictureHeight);

}  // namespace plx
