/*
 * Scales a picture into 32-bit pixels and shows it in the window. ShowPicture picks the target,
 * the window's surface or a temporary one that SDL converts; CopyScaled fills it from the top down
 * and calls BuildLine only when the source row changes. Each target row is written in full, so
 * nothing of an earlier frame remains.
 */
#include "platform/window/window_picture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace plx {

namespace {

// One picture row as window pixels: each surface pixel `scale` times, black elsewhere.
// The colour is mapped to the window's format once for each run of equal pixels.
void BuildLine(const SDL_PixelFormat& format,
               const std::array<std::uint32_t, kSurfaceWidth>& source, const PictureRect& place,
               Uint32 black, std::vector<Uint32>& line) {
  const int width = static_cast<int>(line.size());
  const int scale = std::max(1, place.width / kSurfaceWidth);
  std::fill(line.begin(), line.end(), black);
  Uint32 lastRgb = 0;
  Uint32 lastMapped = black;
  for (int column = 0; column < kSurfaceWidth; ++column) {
    const Uint32 rgb = source[static_cast<std::size_t>(column)];
    if (rgb != lastRgb || column == 0) {
      lastMapped = SDL_MapRGB(&format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                              static_cast<Uint8>(rgb));
      lastRgb = rgb;
    }
    const int start = place.x + column * scale;
    for (int k = 0; k < scale; ++k) {
      const int x = start + k;
      // A picture wider than the window starts at a negative x: at -20 and scale 1, the first 20
      // columns are dropped here.
      if (x >= 0 && x < width) line[static_cast<std::size_t>(x)] = lastMapped;
    }
  }
}

}  // namespace

void CopyScaled(const Picture& picture, const PictureRect& place, SDL_Surface& surface) {
  const SDL_PixelFormat& format = *surface.format;
  auto* base = static_cast<std::uint8_t*>(surface.pixels);
  const Uint32 black = SDL_MapRGB(&format, 0, 0, 0);
  // The pitch counts bytes and may include padding, so rows are stepped by it and not by the
  // width.
  const int pitchPixels = surface.pitch / 4;
  std::vector<Uint32> line(static_cast<std::size_t>(surface.w), black);
  // Matches no row, so the first visible row builds its line. Source rows never decrease on the
  // way down, so one kept line is enough: with square pixels at scale 2 it is built once and
  // copied twice.
  int lastSourceRow = -1;
  for (int y = 0; y < surface.h; ++y) {
    auto* out = reinterpret_cast<Uint32*>(base) + static_cast<std::ptrdiff_t>(y) * pitchPixels;
    const int pictureRow = y - place.y;
    if (pictureRow < 0 || pictureRow >= place.height) {
      std::fill(out, out + surface.w, black);
      continue;
    }
    const int sourceRow = SurfaceRowOf(pictureRow, place.height);
    if (sourceRow != lastSourceRow) {
      BuildLine(format, picture[static_cast<std::size_t>(sourceRow)], place, black, line);
      lastSourceRow = sourceRow;
    }
    std::memcpy(out, line.data(), line.size() * sizeof(Uint32));
  }
}

void ShowPicture(const Picture& picture, const PictureRect& place, SDL_Window& window) {
  SDL_Surface* surface = SDL_GetWindowSurface(&window);
  if (surface == nullptr) return;
  if (surface->format->BytesPerPixel == 4) {
    // Such a surface's pixels may be touched only while it is locked; if locking fails, the window
    // is not updated.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    CopyScaled(picture, place, *surface);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  } else {
    // A desktop of fewer colours: draw at 32 bits and let SDL convert.
    SDL_Surface* staging =
        SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
    if (staging == nullptr) return;
    CopyScaled(picture, place, *staging);
    SDL_BlitSurface(staging, nullptr, surface, nullptr);
    // Only the staging surface is freed; the window's own belongs to SDL.
    SDL_FreeSurface(staging);
  }
  SDL_UpdateWindowSurface(&window);
}

}  // namespace plx
