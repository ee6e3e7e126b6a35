#include "platform/window/window_keys.h"

#include "platform/console/code_page.h"
#include "platform/console/console_codes.h"

namespace plx {
namespace {

bool IsKeypadNavigation(SDL_Keycode key) {
  switch (key) {
    case SDLK_KP_0:
    case SDLK_KP_1:
    case SDLK_KP_2:
    case SDLK_KP_3:
    case SDLK_KP_4:
    case SDLK_KP_5:
    case SDLK_KP_6:
    case SDLK_KP_7:
    case SDLK_KP_8:
    case SDLK_KP_9:
    case SDLK_KP_PERIOD:
      return true;
    default:
      return false;
  }
}

bool IsModifierKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool IsAltCombination(SDL_Keycode key, Uint16 modifiers) {
  // AltGr (Mode, or Ctrl with Alt on some desktops) types characters as usual.
  return (modifiers & KMOD_ALT) != 0 && (modifiers & (KMOD_CTRL | KMOD_GUI | KMOD_MODE)) == 0 &&
         !IsModifierKey(key);
}

int KeyCharacter(SDL_Keycode key, Uint16 modifiers) {
  if (IsAltCombination(key, modifiers)) return kExtendedKey;
  switch (key) {
    case SDLK_F1:
      return kF1Key;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return kEnterKey;
    case SDLK_TAB:
      // Shift-Tab is an extended key on the PC keyboard.
      return (modifiers & KMOD_SHIFT) ? kExtendedKey : kTabKey;
    case SDLK_BACKSPACE:
      return kBackspaceKey;
    case SDLK_ESCAPE:
      return kEscapeKey;
    case SDLK_UP:
    case SDLK_DOWN:
    case SDLK_LEFT:
    case SDLK_RIGHT:
    case SDLK_HOME:
    case SDLK_END:
    case SDLK_PAGEUP:
    case SDLK_PAGEDOWN:
    case SDLK_INSERT:
    case SDLK_DELETE:
    case SDLK_F2:
    case SDLK_F3:
    case SDLK_F4:
    case SDLK_F5:
    case SDLK_F6:
    case SDLK_F7:
    case SDLK_F8:
    case SDLK_F9:
    case SDLK_F10:
    case SDLK_F11:
    case SDLK_F12:
      return kExtendedKey;
    default:
      break;
  }
  // Without Num Lock the keypad is the cursor block; with it, the digits come as text.
  if (IsKeypadNavigation(key) && !(modifiers & KMOD_NUM)) return kExtendedKey;
  // Ctrl with a letter gives its control code (Ctrl-A 1 ... Ctrl-Z 26); no text comes then.
  if ((modifiers & KMOD_CTRL) && !(modifiers & (KMOD_ALT | KMOD_GUI)) && key >= SDLK_a &&
      key <= SDLK_z) {
    return static_cast<int>(key - SDLK_a) + 1;
  }
  return -1;
}

void TextCharacters(const char* utf8, std::vector<int>& characters) {
  const std::string_view text = utf8;
  std::size_t i = 0;
  while (i < text.size()) {
    const long codePoint = DecodeUtf8(text, i);
    if (codePoint <= 0) continue;
    const int character = UnicodeToCp437(static_cast<char32_t>(codePoint));
    // Control characters never come as text; a stray one is not a key either.
    if (character >= 32) characters.push_back(character);
  }
}

}  // namespace plx
