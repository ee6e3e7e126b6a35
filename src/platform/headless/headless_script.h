// The headless display's script: one step a line (the language is in the top README).
// Read and checked whole before the run starts, so that a malformed line is reported
// before anything is shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plx {

struct Step {
  // kInterrupt: Ctrl-C, which asks to quit (a key read and a poll both take it).
  enum class Kind { kKey, kPress, kRelease, kMove, kWait, kSnapshot, kInterrupt };
  static Step Key(int line, int key) {
    Step step;
    step.line = line;
    step.key = key;
    return step;
  }
  static Step Release(int line) {
    Step step;
    step.kind = Kind::kRelease;
    step.line = line;
    return step;
  }
  Kind kind = Kind::kKey;
  int line = 0;  // of the script, for messages
  int key = 0;   // kKey: the key as the input queue holds it (console_codes.h)
  int x = 0;     // kPress, kMove: the pixel
  int y = 0;
  int buttons = 0;                // kPress: the mask
  std::int64_t milliseconds = 0;  // kWait
  std::string name;               // kSnapshot
};

// The steps of the script file at path, in order. A file that cannot be read, or a
// malformed line (named by its number), is a UsageError.
std::vector<Step> ReadScript(const std::string& path);

}  // namespace plx
