// The options of this run, read by the displays and the console services; parsing them
// (options.cpp) belongs to the program's frame.
#include "platform/options.h"

namespace plx {

namespace {
PlatformOptions optionsInForce;
}  // namespace

const PlatformOptions& Options() {
  return optionsInForce;
}

void SetOptions(const PlatformOptions& options) {
  optionsInForce = options;
}

}  // namespace plx
