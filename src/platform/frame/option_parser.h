// Reading the platform's options from the command line, and the --help text.
#pragma once

#include <string>

#include "platform/console/options.h"

namespace plx {

// Parses argv; throws UsageError for an unknown "--" option or a bad value. Relative
// paths are made absolute against the directory current at start; --dir must name an
// existing directory.
PlatformOptions ParseOptions(int argc, char** argv);

// The text of --help.
std::string UsageText();

}  // namespace plx
