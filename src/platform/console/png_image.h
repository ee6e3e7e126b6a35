// PNG files of 640x350 pictures (headless --png, golden pictures in the tests).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/console/screen_model.h"

namespace plx {

using Picture = std::array<std::array<std::uint32_t, kSurfaceWidth>, kSurfaceHeight>;

// The picture as the bytes of a PNG file.
std::string PngBytes(const Picture& picture);
// Writes them as an output file (output_file.h): throws OutputRefused when it cannot.
void WritePng(const std::string& path, const Picture& picture);
// Returns false when the file is missing or not a 640x350 PNG.
bool ReadPng(const std::string& path, Picture& picture);

}  // namespace plx
