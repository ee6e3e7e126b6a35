// The options of this run, read by the displays and the console services, and the test
// for a plain number that the options and the headless script share; parsing the options
// (options.cpp) belongs to the program's frame.
#include "platform/console/options.h"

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

namespace plx {

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace plx
