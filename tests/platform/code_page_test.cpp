// The one code-page table: every byte has its own Unicode character and comes back.
#include "platform/code_page.h"

#include <gtest/gtest.h>

namespace plx {
namespace {

TEST(CodePage, EveryByteRoundTripsThroughUnicode) {
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t unicode = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
    EXPECT_EQ(UnicodeToCp437(unicode), byte) << "byte " << byte;
  }
}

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
  for (char32_t c : {U'\u4E00', U'\u20AC', U'\U0001F600', U'\u007F'}) {
    EXPECT_EQ(UnicodeToCp437(c), -1) << static_cast<unsigned>(c);
  }
}

TEST(CodePage, TextBecomesUtf8WithNulAsABlank) {
  EXPECT_EQ(Cp437ToUtf8(std::string("A\0\xFB\xB3\x01", 5)), "A \u221A\u2502\u263A");
  EXPECT_EQ(Cp437ToUtf8(""), "");
  EXPECT_EQ(Utf8(U'\u00E9'), "\xC3\xA9");
  EXPECT_EQ(Utf8(U'\u2502'), "\xE2\x94\x82");
  EXPECT_EQ(Utf8(U'\U0001F600'), "\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace plx
