// Application control: start-up, the two endings, the timed pause, the program's
// directory, and the one command handler.
#pragma once

#include <string>

#include "platform/int16.h"

namespace plx {

inline constexpr int SaveCommand = 255;
inline constexpr int NextCommand = 254;
inline constexpr int BackCommand = 253;
inline constexpr int ClearCommand = 252;

// The form's colours and box height.
inline constexpr int kFormForeground = 1;
inline constexpr int kFormBackground = 7;
inline constexpr int kBoxHeight = 16;

void Pause(const float& seconds);
std::string ProgramDirectory();
[[noreturn]] void SetUpScreen();
[[noreturn]] void NormalEnd();
[[noreturn]] void FatalEnd(const Int16& code);
void CommandHandler(const Int16& code);

}  // namespace plx
