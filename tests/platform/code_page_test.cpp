// The one code-page table: every byte has its own Unicode character and comes back.
#include "platform/console/code_page.h"

#include <gtest/gtest.h>

namespace plx {
namespace {

// A full round trip also proves that no two bytes share a character, since the way back could give
// only one of them. The counter is an int because a std::uint8_t would wrap to 0 before reaching
// 256.
TEST(CodePage, EveryByteRoundTripsThroughUnicode) {
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t unicode = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
    EXPECT_EQ(UnicodeToCp437(unicode), byte) << "byte " << byte;
  }
}

// Fixed pairs are needed as well: a table with two characters swapped would still pass the round
// trip.
TEST(CodePage, CharactersWithAMeaningOnTheForm) {
  struct Case {
    int byte;
    char32_t unicode;
  };
  for (const Case& c : {Case{251, U'\u221A'}, Case{179, U'\u2502'}, Case{32, U' '}, Case{'A', U'A'},
                        Case{'~', U'~'}, Case{1, U'\u263A'}, Case{31, U'\u25BC'},
                        Case{127, U'\u2302'}, Case{219, U'\u2588'}, Case{255, U'\u00A0'}}) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(c.byte)), c.unicode) << c.byte;
    EXPECT_EQ(UnicodeToCp437(c.unicode), c.byte) << c.byte;
  }
}

TEST(CodePage, CharactersOutsideTheCodePageHaveNoByte) {
  // U+007F is in the list because byte 127 stands for U+2302, which leaves the control character
  // without a byte.
  for (char32_t c : {U'\u4E00', U'\u20AC', U'\U0001F600', U'\u007F'}) {
    EXPECT_EQ(UnicodeToCp437(c), -1) << static_cast<unsigned>(c);
  }
}

TEST(CodePage, TextBecomesUtf8WithNulAsABlank) {
  // The explicit length 5 keeps the NUL from ending the string. Byte 0 becomes a blank only here;
  // Cp437ToUnicode must keep 0 and 32 apart.
  EXPECT_EQ(Cp437ToUtf8(std::string("A\0\xFB\xB3\x01", 5)), "A \u221A\u2502\u263A");
  EXPECT_EQ(Cp437ToUtf8(""), "");
  EXPECT_EQ(Utf8(U'\u00E9'), "\xC3\xA9");
  EXPECT_EQ(Utf8(U'\u2502'), "\xE2\x94\x82");
  EXPECT_EQ(Utf8(U'\U0001F600'), "\xF0\x9F\x98\x80");
}

TEST(CodePage, Utf8IsDecodedOneCharacterAtATime) {
  struct Case {
    const char* what;
    std::string text;
    long character;    // -1: not a character
    // Moves on after a failure too, so a caller that loops over damaged text still advances: E2 94
    // before an A stops at 2, and the A is read next.
    std::size_t next;  // where the next character starts
  };
  // Literals are split before an A because it is a hex digit and would otherwise be taken into the
  // escape.
  const Case cases[] = {
      {"ASCII", "A", 'A', 1},
      {"two bytes", "\xC3\xA9x", 0xE9, 2},
      {"three bytes", "\xE2\x94\x82", 0x2502, 3},
      {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
      {"a continuation byte cannot start one",
       "\x80"
       "A",
       -1, 1},
      {"no lead byte above F7", "\xF8\x80\x80\x80", -1, 1},
      {"broken: the byte that breaks it is not taken",
       "\xE2\x94"
       "A",
       -1, 2},
      {"cut short at the end", "\xF0\x9F", -1, 2},
      {"an overlong slash", "\xC0\xAF", -1, 2},
      {"an overlong three-byte form", "\xE0\x80\xA2", -1, 3},
      {"a UTF-16 surrogate", "\xED\xA0\x80", -1, 3},
      {"past U+10FFFF", "\xF4\x90\x80\x80", -1, 4},
      {"U+10FFFF itself", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::size_t at = 0;
    EXPECT_EQ(DecodeUtf8(c.text, at), c.character);
    EXPECT_EQ(at, c.next);
  }
}

// Only the space counts as a blank. A NUL or tab at an end stays and also shields the spaces
// inside it.
TEST(CodePage, BlanksGoFromBothEndsOnly) {
  struct Case {
    std::string text;
    std::string trimmed;
  };
  const Case cases[] = {
      {"  two words  ", "two words"},
      {"     ", ""},
      {"", ""},
      {std::string("\0 a \0", 5), std::string("\0 a \0", 5)},
      {"\tTAB\t ", "\tTAB\t"},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimBlanks(c.text), c.trimmed) << "'" << c.text << "'";
}

}  // namespace
}  // namespace plx
