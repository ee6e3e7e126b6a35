// The pictures' module, plx_cfg-picture.so: PNG through libpng, which only the runs that
// write or read a picture load (the headless --png and snapshots, the tests' golden
// pictures). png_image.h is how the rest of the platform uses it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console/png_image.h"

namespace plx {

inline constexpr std::uint32_t kPictureModuleInterface = 1;

struct PictureModule {
  // The picture as the bytes of a PNG file; empty, with libpng's `problem`, when it could
  // not be made.
  std::string (*pngBytes)(const Picture& picture, std::string& problem);
  // False when the file is missing or not a 640x350 PNG.
  bool (*readPng)(const std::string& path, Picture& picture);
  // Last, filled in where the module defines its entry: what it was built against, which
  // the program compares with its own before anything of the module is called.
  std::uint32_t interfaceVersion = kPictureModuleInterface;
  std::uint32_t entrySize = sizeof(PictureModule);
  std::uint32_t pictureSize = sizeof(Picture);

  bool BuiltLikeThisProgram() const {
    return interfaceVersion == kPictureModuleInterface && entrySize == sizeof(PictureModule) &&
           pictureSize == sizeof(Picture) && pngBytes != nullptr && readPng != nullptr;
  }
};

inline constexpr const char* kPictureModuleFile = "plx_cfg-picture.so";
inline constexpr const char* kPictureModuleSymbol = "plx_picture_module";

}  // namespace plx
