// PNG files through libpng's simplified interface, which reports trouble by its result
// instead of a long jump, so nothing here has to live with setjmp. The whole of the
// pictures' module: it calls nothing of the program.
#include <png.h>

#include <vector>

#include "platform/console/picture_module.h"

namespace plx {

namespace {

constexpr std::size_t kRowBytes = kSurfaceWidth * 3;

png_image BlankImage() {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  return image;
}

std::string EncodePng(const Picture& picture, std::string& problem) {
  std::vector<png_byte> rgb(kRowBytes * kSurfaceHeight);
  std::size_t at = 0;
  for (const auto& row : picture) {
    for (std::uint32_t colour : row) {
      rgb[at++] = static_cast<png_byte>(colour >> 16);
      rgb[at++] = static_cast<png_byte>(colour >> 8);
      rgb[at++] = static_cast<png_byte>(colour);
    }
  }
  png_image image = BlankImage();
  image.width = kSurfaceWidth;
  image.height = kSurfaceHeight;
  image.format = PNG_FORMAT_RGB;
  // Asked for the size first, then written into a buffer of that size.
  png_alloc_size_t size = 0;
  std::string bytes;
  if (png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), kRowBytes, nullptr) != 0) {
    bytes.resize(size);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), kRowBytes, nullptr) ==
        0) {
      size = 0;
    }
  }
  if (size == 0) problem = image.message;
  bytes.resize(size);
  return bytes;
}

bool DecodePngFile(const std::string& path, Picture& picture) {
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

}  // namespace

}  // namespace plx

// What the program looks up in this module; the only name it exports.
extern "C" __attribute__((visibility("default")))
const plx::PictureModule plx_picture_module = {plx::EncodePng, plx::DecodePngFile};
