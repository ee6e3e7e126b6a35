// Keys of the window to the characters ReadKey gives, as on the PC keyboard the editor
// was written for: typed text as code-page-437 characters, Enter 13, Tab 9, Backspace 8,
// Esc 27, Ctrl with a letter its control code (but Ctrl-C, which asks to quit, as in a
// terminal), F1 as the input queue tells it apart, and 0 for another extended key (arrows,
// function keys, Home, End, Page Up/Down, Insert, Delete, Shift-Tab, Alt with any key).
#pragma once

#include <SDL.h>

#include <vector>

namespace plx {

// The key a key press gives by itself as the input queue holds it, kInterruptKey for
// Ctrl-C, or -1 when it gives none here (printable keys arrive as text input instead;
// modifier keys give nothing).
int KeyCharacter(SDL_Keycode key, Uint16 modifiers);
inline constexpr int kInterruptKey = 3;

// Alt with a key: on the PC an extended key (character 0) whatever the key. The text
// input the desktop may also send for it is not typed.
bool IsAltCombination(SDL_Keycode key, Uint16 modifiers);

// The characters of a piece of text input (UTF-8); those code page 437 lacks are dropped.
void TextCharacters(const char* utf8, std::vector<int>& characters);

}  // namespace plx
