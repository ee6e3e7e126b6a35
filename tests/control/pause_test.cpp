#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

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

// Each timed wait sleeps in one wait to its deadline, across midnight too; input that comes
// meanwhile wakes it, and it sleeps again for what is left.
TEST(Pause, SleepsToItsDeadlineInOneWaitAcrossMidnightToo) {
  struct Case {
    const char* what;
    double start;
    float seconds;
    bool inputMeanwhile;
    double end;
    std::vector<int> waits;  // their time limits, ms
  } cases[] = {
      {"at noon", 43200, 1, false, 43201, {1000}},
      {"a check box's pause", 100, 0.3f, false, 100.3, {301}},  // 0.3 in single precision
      {"across midnight", 86399.5, 1, false, 0.5, {1000}},
      {"three seconds across midnight", 86399.9, 3, false, 2.9, {3000}},
      {"ending at midnight, which the clock never reads", 86399.5, 0.5f, false, 0.0, {500}},
      {"woken by input", 43200, 1, true, 43201, {1000, 500}},
      {"woken by input before midnight", 86399.5, 1, true, 0.5, {1000, 500}},
      {"no time at all", 100, 0, false, 100, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ResetForTest(false);
    auto display = std::make_unique<test::SleepingClock>();
    test::SleepingClock& clock = *display;
    clock.clock = c.start;
    if (c.inputMeanwhile) clock.duringNextWait = PointerState{0, 10, 10};
    UseDisplay(std::move(display));
    ASSERT_NO_THROW(Pause(c.seconds));
    EXPECT_NEAR(clock.clock, c.end, 0.0015);
    EXPECT_EQ(clock.timedWaits, c.waits);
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
