// The two interaction loops. Neither returns: they leave only by raising a command,
// and the command handler enters them again at their resume point.
#pragma once

namespace plx {

enum class LoopEntry {
  Start,   // first entry: draws the buttons, then runs
  Resume,  // after Next, Back, Clear: the mouse loop's poll, the keyboard walk's top
};

[[noreturn]] void MouseLoop(LoopEntry entry);
[[noreturn]] void KeyboardWalk(LoopEntry entry);

}  // namespace plx
