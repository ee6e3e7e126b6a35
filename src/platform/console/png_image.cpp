// PNG files through libpng's simplified interface, which reports trouble by its result
// instead of a long jump, so nothing here has to live with setjmp.
#include "platform/console/png_image.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/console/failure.h"

namespace plx {

namespace {

constexpr std::size_t kRowBytes = kSurfaceWidth * 3;

png_image BlankImage() {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  return image;
}

}  // namespace

void WritePng(const std::string& path, const Picture& picture) {
  std::vector<png_byte> rgb(kRowBytes * kSurfaceHeight);
  std::size_t at = 0;
  for (const auto& row : picture) {
    for (std::uint32_t colour : row) {
      rgb[at++] = static_cast<png_byte>(colour >> 16);
      rgb[at++] = static_cast<png_byte>(colour >> 8);
      rgb[at++] = static_cast<png_byte>(colour);
    }
  }
  // Opened here, not by libpng, so that a failure carries the operating system's reason.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) RaiseFromErrno(errno, path);
  png_image image = BlankImage();
  image.width = kSurfaceWidth;
  image.height = kSurfaceHeight;
  image.format = PNG_FORMAT_RGB;
  const bool written =
      png_image_write_to_stdio(&image, file, 0, rgb.data(), kRowBytes, nullptr) != 0;
  const int writeError = std::ferror(file) ? errno : 0;
  const bool closed = std::fclose(file) == 0;
  const int closeError = errno;
  if (!written) {
    if (writeError != 0) RaiseFromErrno(writeError, path);
    Raise(kDeviceIoError, path + ": " + image.message);
  }
  if (!closed) RaiseFromErrno(closeError, path);
}

bool ReadPng(const std::string& path, Picture& picture) {
  png_image image = BlankImage();
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
  if (image.width != kSurfaceWidth || image.height != kSurfaceHeight) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(kRowBytes * kSurfaceHeight);
  if (png_image_finish_read(&image, nullptr, rgb.data(), kRowBytes, nullptr) == 0) return false;
  std::size_t at = 0;
  for (auto& row : picture) {
    for (std::uint32_t& colour : row) {
      colour = static_cast<std::uint32_t>(rgb[at]) << 16 |
               static_cast<std::uint32_t>(rgb[at + 1]) << 8 | rgb[at + 2];
      at += 3;
    }
  }
  return true;
}

}  // namespace plx
