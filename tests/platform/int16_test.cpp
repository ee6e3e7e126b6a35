// Every number the program keeps is 16 bits: a result outside -32768..32767 raises 6.
#include "platform/console/int16.h"

#include <gtest/gtest.h>

#include <functional>

namespace plx {
namespace {

// Runs a table of small computations on Int16 and compares the value or the raised code. A lambda
// returns int, so a result that fits is converted on its way out, while one that does not throws
// before anything is returned. A second test looks at what a variable holds after a store has
// thrown.
struct Int16Case {
  const char* what;
  std::function<int()> compute;
  int expected;  // the value, or -1 with overflow set
  bool overflow;
};

const Int16Case kCases[] = {
    {"largest", [] { return Int16(32767); }, 32767, false},
    {"smallest", [] { return Int16(-32768); }, -32768, false},
    {"one past the largest", [] { return Int16(32768); }, -1, true},
    {"one below the smallest", [] { return Int16(-32769); }, -1, true},
    {"increment at the top",
     [] {
       Int16 n = 32767;
       return ++n;
     },
     -1, true},
    {"decrement at the bottom",
     [] {
       Int16 n = -32768;
       return --n;
     },
     -1, true},
    {"adding past the top",
     [] {
       Int16 n = 30000;
       n += 2768;
       return n;
     },
     -1, true},
    {"subtracting to the bottom",
     [] {
       Int16 n = -30000;
       // -30000 - 2768 is exactly -32768 and is kept; the same step upwards gives 32768, one too
       // many.
       n -= 2768;
       return n;
     },
     -32768, false},
    {"a product stored back",
     [] {
       Int16 n = 200;
       // 200 * 200 is 40000, so this statement raises and the return is not reached.
       n = n * n;
       return n;
     },
     -1, true},
    {"a product that fits",
     [] {
       Int16 n = 181;
       // 181 is the last number whose square fits: 182 * 182 is 33124.
       n = n * n;
       return n;
     },
     32761, false},
};

TEST(Int16, KeepsSixteenBitValuesAndRaisesOverflowOutsideThem) {
  for (const Int16Case& c : kCases) {
    SCOPED_TRACE(c.what);
    try {
      const int value = c.compute();
      EXPECT_FALSE(c.overflow) << "no overflow raised, got " << value;
      EXPECT_EQ(value, c.expected);
    } catch (const Raised& raised) {
      EXPECT_TRUE(c.overflow) << "raised " << raised.code;
      EXPECT_EQ(raised.code, kOverflow);
    }
  }
}

TEST(Int16, AFailedStoreLeavesTheOldValue) {
  Int16 n = 32000;
  EXPECT_THROW(n += 1000, Raised);
  EXPECT_EQ(n, 32000);
}

}  // namespace
}  // namespace plx
