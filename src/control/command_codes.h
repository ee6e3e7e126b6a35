// The four commands a button or a hotkey raises; the command handler acts on them.
#pragma once

namespace plx {

inline constexpr int SaveCommand = 255;
inline constexpr int NextCommand = 254;
inline constexpr int BackCommand = 253;
inline constexpr int ClearCommand = 252;

}  // namespace plx
