// PNG files of 640x350 pictures (headless --png, golden pictures in the tests).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/console/screen_model.h"

namespace plx {

using Picture = std::array<std::array<std::uint32_t, kSurfaceWidth>, kSurfaceHeight>;

// Raises the file failure codes when the file cannot be written / read.
void WritePng(const std::string& path, const Picture& picture);
// Returns false when the file is missing or not a 640x350 PNG.
bool ReadPng(const std::string& path, Picture& picture);

}  // namespace plx
