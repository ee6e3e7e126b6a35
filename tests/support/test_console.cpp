/*
 * Puts a display fed from queues in place of a real one, so tests supply keys and pointer events
 * and read back cells and pixels. ResetForTest clears the program's state and installs a new
 * TestDisplay; Gather then moves at most one queued event per call into plx::Input(), which is
 * separate from the test's own Input(). SleepingClock also records the waits and advances its
 * clock instead of sleeping.
 */
#include "support/test_console.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "control/control.h"
#include "interaction/mouse.h"
#include "platform/console/failure.h"
#include "platform/console/mouse_driver.h"
#include "platform/console/screen_model.h"
#include "screen/console_screen.h"
#include "screen/console_system.h"
#include "screen/form.h"
#include "store/program_values.h"

namespace plx::test {

namespace {
TestDisplay* inUse = nullptr;  // owned by the display slot; replaced by every ResetForTest
}  // namespace

void TestDisplay::Gather(Awaiting awaiting, int) {
  if (awaiting == Awaiting::kKey) {
    // A test that runs out of keys ends the way a used-up headless script does.
    if (keys.empty()) throw ProgramEnd{kExitScriptUsedUp};
    plx::Input().PushKey(keys.front());
    keys.pop_front();
  }
  if (awaiting == Awaiting::kPointer) {
    // Counted even when no event is queued, so idle polls show too.
    ++polls;
    if (!pointer.empty()) {
      plx::Input().PushPointer(pointer.front());
      pointer.pop_front();
    }
  }
}

void SleepingClock::Gather(Awaiting awaiting, int timeoutMs) {
  if (awaiting == Awaiting::kPointer) pointerWaits.push_back(timeoutMs);
  if (awaiting != Awaiting::kTime) {
    TestDisplay::Gather(awaiting, timeoutMs);
    return;
  }
  timedWaits.push_back(timeoutMs);
  // A timed wait always has its deadline, and a pause needs a few waits at most.
  if (timeoutMs < 0) throw std::runtime_error("a timed wait without a time limit");
  if (timedWaits.size() > 100) throw std::runtime_error("the wait did not end");
  double slept = timeoutMs / 1000.0;
  if (duringNextWait) {
    // The event arrives halfway through the wait: with 200 ms the clock moves on 0.1 s. The reset
    // delivers it only once.
    slept /= 2;
    plx::Input().PushPointer(*duringNextWait);
    duringNextWait.reset();
  }
  // Wraps at midnight: 86399.9 plus 0.2 becomes 0.1.
  clock = std::fmod(clock + slept, 86400);
}

double TestDisplay::SecondsSinceMidnight() {
  const double now = clock;
  // Each reading moves the clock on by a millisecond, so code that loops until a time is reached
  // gets there without real waiting.
  clock += 0.001;
  if (clock >= 86400) clock -= 86400;
  return now;
}

TestDisplay& ResetForTest(bool graphics) {
  ResetScreen();
  ResetProgramValues();
  // The values the other subsystems keep, as at program start.
  registerBlock = RegisterBlock{};
  dayNames = {};
  raisedDetail.clear();
  ResetMouseDriver();
  auto display = std::make_unique<TestDisplay>();
  // Taken before the move, which leaves display empty.
  inUse = display.get();
  UseDisplay(std::move(display));
  if (graphics) {
    EnterGraphicsMode();
    SetColours(1, 7);
  }
  return *inUse;
}

TestDisplay& Input() {
  if (inUse == nullptr) ResetForTest();
  return *inUse;
}

void QueueKeys(const std::string& keys) {
  // Through unsigned char, bytes above 127 become keys 128 to 255 and not negative numbers.
  for (char byte : keys) QueueKey(static_cast<unsigned char>(byte));
}

void QueueKey(int key) {
  Input().keys.push_back(key);
}

// Rows and columns count from 1, and columns off the screen are skipped: column 0 with length 3
// gives columns 1 and 2.
std::string CellText(int row, int column, int length) {
  std::string text;
  if (row < 1 || row > kScreenRows) return text;
  const auto& cells = Screen().CurrentCells()[static_cast<std::size_t>(row - 1)];
  for (int c = column; c < column + length && c <= kScreenColumns; ++c) {
    if (c >= 1) text += static_cast<char>(cells[static_cast<std::size_t>(c - 1)].character);
  }
  return text;
}

int CellCharacter(int row, int column) {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) return -1;
  return Screen()
      .CurrentCells()[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)]
      .character;
}

// Unlike cells, pixels count from 0; outside the surface the result is -1.
int PixelAt(int x, int y) {
  if (x < 0 || x >= kSurfaceWidth || y < 0 || y >= kSurfaceHeight) return -1;
  return Screen().pixels[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
}

}  // namespace plx::test
