// Keys of the window to the characters ReadKey gives, as on the PC keyboard the editor
// was written for: typed text as code-page-437 characters, Enter 13, Tab 9, Backspace 8,
// Esc 27, Ctrl with a letter its control code, and 0 for an extended key (arrows,
// function keys, Home, End, Page Up/Down, Insert, Delete, Shift-Tab, Alt with any key).
#pragma once

#include <SDL.h>

#include <vector>

namespace plx {

// The character a key press gives by itself, or -1 when it gives none here (printable
// keys arrive as text input instead; modifier keys give nothing).
int KeyCharacter(SDL_Keycode key, Uint16 modifiers);

// Alt with a key: on the PC an extended key (character 0) whatever the key. The text
// input the desktop may also send for it is not typed.
bool IsAltCombination(SDL_Keycode key, Uint16 modifiers);

// The characters of a piece of text input (UTF-8); those code page 437 lacks are dropped.
void TextCharacters(const char* utf8, std::vector<int>& characters);

}  // namespace plx
