// The one code-page table: code page 437 to Unicode, and back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console/for_modules.h"

namespace plx {

// The Unicode character a code-page-437 byte shows as. Bytes 1-31 and 127 map to the
// IBM graphic characters (☺ ... ▼, ⌂); 0 maps to U+0000 (callers showing text use a blank).
PLX_FOR_MODULES char32_t Cp437ToUnicode(std::uint8_t byte);

// The code-page-437 byte for a Unicode character, or -1 when it has none.
PLX_FOR_MODULES int UnicodeToCp437(char32_t character);

// Upper and lower case as the editor knows them: only the letters A-Z and a-z change.
constexpr int UpperCaseLetter(int c) {
  return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
}
constexpr int LowerCaseLetter(int c) {
  return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}
std::string UpperCaseLetters(std::string text);

// The text without its leading and trailing blanks; any other character, NUL included,
// stays.
std::string TrimBlanks(const std::string& text);

// Decodes the UTF-8 character that starts at text[at] and moves at behind it. A byte that
// cannot start a character, a sequence broken or cut short, an overlong form, a surrogate
// or a value past U+10FFFF gives -1; at then stands behind the bytes taken.
PLX_FOR_MODULES long DecodeUtf8(std::string_view text, std::size_t& at);

// UTF-8 encoding of one character / of a code-page-437 text (NUL as a blank).
PLX_FOR_MODULES std::string Utf8(char32_t character);
PLX_FOR_MODULES std::string Cp437ToUtf8(const std::string& text);
// A code-page-437 text for a line of printed output: the control bytes 0-31 and 127 as
// \xNN, every other byte as the UTF-8 of its character.
std::string Cp437ToPrintableUtf8(const std::string& text);

}  // namespace plx
