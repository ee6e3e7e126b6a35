// Reading plx.cfg at start-up and writing it on Save.
#pragma once

#include <string>

#include "platform/int16.h"

namespace plx {

inline constexpr const char* kConfigurationFile = "plx.cfg";

void LoadConfiguration();
[[noreturn]] void SaveConfiguration();

// The number conversion of the reader: blanks skipped, an optional sign, digits, an
// optional fraction rounded to the nearest whole number; no number gives 0.
Int16 ConvertNumber(const std::string& piece);

}  // namespace plx
