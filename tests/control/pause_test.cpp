#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <memory>
#include <stdexcept>
#include <string>

#include "control/control.h"
#include "platform/console/display.h"
#include "screen/console_system.h"
#include "support/test_console.h"

namespace plx {
namespace {

// A clock that gives up once a wait has gone on far longer than any pause asks for, so that
// a wait that would never end fails instead of hanging.
class BoundedClock : public test::TestDisplay {
 public:
  double SecondsSinceMidnight() override {
    if (++readings > kMostReadings) throw std::runtime_error("the wait did not end");
    return TestDisplay::SecondsSinceMidnight();
  }
  void Gather(Awaiting awaiting, int timeoutMs) override {
    if (awaiting == Awaiting::kTime) ++waits;
    TestDisplay::Gather(awaiting, timeoutMs);
  }
  static constexpr long kMostReadings = 100000;  // 100 virtual seconds
  long readings = 0;
  long waits = 0;
};

TEST(Pause, EndsTheGivenSecondsLaterAcrossMidnightToo) {
  struct Case {
    double start;
    float seconds;
    double end;
  } cases[] = {
      {43200, 1, 43201},
      {0, 0.3f, 0.3},
      {86399.5, 1, 0.5},  // half a second before midnight, half a second after
      {86399.9, 3, 2.9},
      {86399.5, 0.5f, 0.0},  // ends exactly at midnight, which the clock never reads
      {100, 0, 100},
  };
  for (const Case& c : cases) {
    test::ResetForTest(false);
    auto display = std::make_unique<BoundedClock>();
    BoundedClock& clock = *display;
    clock.clock = c.start;
    UseDisplay(std::move(display));
    EXPECT_NO_THROW(Pause(c.seconds)) << c.seconds << " s from " << c.start;
    EXPECT_NEAR(SecondsSinceMidnight(), c.end, 0.01) << c.seconds << " s from " << c.start;
    // Between readings the display may sleep: every reading that did not end the wait is
    // followed by one.
    EXPECT_GE(clock.waits, clock.readings - 4) << c.seconds << " s from " << c.start;
  }
}

TEST(ProgramDirectory, IsTheDirectoryOfTheRunningProgramWithoutASeparatorAtTheEnd) {
  test::ResetForTest(false);
  char exe[PATH_MAX] = {};
  ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  const std::string path = exe;
  const std::string directory = ProgramDirectory();
  ASSERT_FALSE(directory.empty());
  EXPECT_NE(directory.back(), '/');
  EXPECT_EQ(directory, path.substr(0, path.rfind('/')));
}

TEST(ProgramDirectory, TheEditedFileIsPlxCfgInIt) {
  test::ResetForTest(false);
  EXPECT_EQ(ConfigurationPath(), ProgramDirectory() + "/plx.cfg");
}

}  // namespace
}  // namespace plx
