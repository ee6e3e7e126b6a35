// The one escaping of bytes for standard error.
#include <gtest/gtest.h>

#include <string>

#include "platform/console/failure.h"

namespace plx {
namespace {

// Each case pairs raw bytes with the exact text Escaped must return, and its name labels the
// generated test.
struct EscapeCase {
  const char* name;
  std::string bytes;
  std::string shown;
};

// Without this, gtest would dump the struct's raw memory in failure messages.
void PrintTo(const EscapeCase& c, std::ostream* out) {
  *out << c.name;
}

// The literal is split before "c" because \x1bc would read as one hex escape; the explicit length
// 2 keeps the leading NUL, where conversion would otherwise stop.
const EscapeCase kEscapes[] = {
    {"PrintableAsciiStays", "plx.cfg line 1: \"12 ~\\\\\"", "plx.cfg line 1: \"12 ~\\\\\""},
    {"EscapeSequence",
     "\x1b]2;T\x07\x1b"
     "c",
     "\\x1B]2;T\\x07\\x1Bc"},
    {"LineEndsAndTab", "a\r\n\tb", "a\\x0D\\x0A\\x09b"},
    {"NulAndDelete", std::string("\0\x7f", 2), "\\x00\\x7F"},
    {"HighBytesOneByOne", "\xC3\xA9\x9B\xFF", "\\xC3\\xA9\\x9B\\xFF"},
    {"Nothing", "", ""},
};

class Escaping : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(Escaping, ShowsControlAndHighBytesAsHex) {
  EXPECT_EQ(Escaped(GetParam().bytes), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Saving, Escaping, ::testing::ValuesIn(kEscapes),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace plx
