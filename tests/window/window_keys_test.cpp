// Window keys to ReadKey characters, as on the PC keyboard.
#include "platform/window/window_keys.h"

#include <gtest/gtest.h>

#include "screen/console_screen.h"

namespace plx {
namespace {

// Checks the two routes by which window input becomes ReadKey characters: KeyCharacter takes a key
// code with its modifiers, and TextCharacters takes typed UTF-8 text. The -1 rows hold the two
// apart: a plain letter must give nothing as a key, or it would arrive twice, once from each
// route. Each test runs a table of cases through one function.
struct KeyCase {
  const char* name;
  SDL_Keycode key;
  Uint16 modifiers;
  int character;  // -1: this key gives no character by itself (its text comes separately)
};

// Modifiers can change the result for one key: Tab alone is kTabKey, but with Shift or Alt it is
// kExtendedKey. Ctrl with a letter gives its place in the alphabet, so A is 1 and Z is 26, while
// Ctrl and Alt together give -1.
TEST(KeyCharacter, KeysGiveThePcCharacters) {
  const KeyCase cases[] = {
      {"Enter", SDLK_RETURN, KMOD_NONE, kEnterKey},
      {"keypad Enter", SDLK_KP_ENTER, KMOD_NUM, kEnterKey},
      {"Tab", SDLK_TAB, KMOD_NONE, kTabKey},
      {"Shift-Tab", SDLK_TAB, KMOD_LSHIFT, kExtendedKey},
      {"Backspace", SDLK_BACKSPACE, KMOD_NONE, kBackspaceKey},
      {"Esc", SDLK_ESCAPE, KMOD_NONE, kEscapeKey},
      {"Up", SDLK_UP, KMOD_NONE, kExtendedKey},
      {"Left with Ctrl", SDLK_LEFT, KMOD_LCTRL, kExtendedKey},
      {"Home", SDLK_HOME, KMOD_NONE, kExtendedKey},
      {"End", SDLK_END, KMOD_NONE, kExtendedKey},
      {"Page Down", SDLK_PAGEDOWN, KMOD_NONE, kExtendedKey},
      {"Insert", SDLK_INSERT, KMOD_NONE, kExtendedKey},
      {"Delete", SDLK_DELETE, KMOD_NONE, kExtendedKey},
      {"F1, told apart for the walk's keys", SDLK_F1, KMOD_NONE, kF1Key},
      {"F12", SDLK_F12, KMOD_NONE, kExtendedKey},
      {"keypad 8 without Num Lock", SDLK_KP_8, KMOD_NONE, kExtendedKey},
      {"keypad 8 with Num Lock", SDLK_KP_8, KMOD_NUM, -1},
      {"Ctrl-A", SDLK_a, KMOD_LCTRL, 1},
      {"Ctrl-Z", SDLK_z, KMOD_RCTRL, 26},
      {"Ctrl-Alt-A", SDLK_a, KMOD_LCTRL | KMOD_LALT, -1},
      {"Alt-x", SDLK_x, KMOD_LALT, kExtendedKey},
      {"right Alt-x", SDLK_x, KMOD_RALT, kExtendedKey},
      {"Alt-Enter is not Enter", SDLK_RETURN, KMOD_LALT, kExtendedKey},
      {"Alt-Tab is not Tab", SDLK_TAB, KMOD_LALT, kExtendedKey},
      {"AltGr-q types its character", SDLK_q, KMOD_MODE, -1},
      {"Alt alone", SDLK_LALT, KMOD_LALT, -1},
      {"a", SDLK_a, KMOD_NONE, -1},
      {"Shift-a", SDLK_a, KMOD_LSHIFT, -1},
      {"space", SDLK_SPACE, KMOD_NONE, -1},
      {"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, -1},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(KeyCharacter(c.key, c.modifiers), c.character) << c.name;
  }
}

// Bytes are joined into a code point before the lookup: C3 A9 is U+00E9, which code page 437 holds
// at 130. Characters without a place there and broken sequences add nothing, and the text after
// them still counts.
TEST(TextCharacters, TextBecomesCodePage437) {
  struct Case {
    const char* text;
    std::vector<int> characters;
  } cases[] = {
      {"a", {'a'}},
      {"Z9 #", {'Z', '9', ' ', '#'}},
      {"\xC3\xA9", {130}},               // é
      {"\xC3\xBC\xC3\x9F", {129, 225}},  // ü ß
      {"\xE2\x96\x91", {176}},           // ░, three bytes
      {"\xE2\x82\xAC", {}},              // € is not in code page 437
      {"\xF0\x9F\x98\x80x", {'x'}},      // an emoji is dropped, the rest kept
      {"\xC3", {}},                      // cut short
      {"\x80z", {'z'}},                  // a stray continuation byte
  };
  for (const Case& c : cases) {
    // A fresh vector for each case keeps one row's characters out of the next comparison.
    std::vector<int> characters;
    TextCharacters(c.text, characters);
    EXPECT_EQ(characters, c.characters) << c.text;
  }
}

}  // namespace
}  // namespace plx
