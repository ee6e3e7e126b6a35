// Unit-test support: a display whose keys, pointer and clock the test controls, and
// readers for the screen model.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/console/display.h"

namespace plx::test {

// A source that pushes what the test queued: a key read one key (none left ends with
// ProgramEnd{3}), a poll the next pointer state (the last one stays).
class TestDisplay : public Display {
 public:
  std::deque<int> keys;
  std::deque<PointerState> pointer;
  bool present = true;  // a pointing device is there
  bool pointerShown = false;
  double clock = 43200;  // each clock reading adds one millisecond
  std::string date = "12-22-2026";
  int polls = 0;

  bool PointerPresent() override { return present; }
  void Gather(Awaiting awaiting, int timeoutMs) override;
  void PointerVisibility(bool shown) override { pointerShown = shown; }
  double SecondsSinceMidnight() override;
  std::string CurrentDate() override { return date; }
  void Present() override {}
  void Close(int) override {}
};

// A clock that stands still but while a timed wait sleeps: a wait moves it on by the time
// it asked for, as the real clock would have moved when the wait ended at its deadline.
// Input due in the middle of the next timed wait ends that wait early.
class SleepingClock : public TestDisplay {
 public:
  double SecondsSinceMidnight() override { return clock; }
  void Gather(Awaiting awaiting, int timeoutMs) override;
  std::vector<int> timedWaits;    // the time limits of the timed waits, in milliseconds
  std::vector<int> pointerWaits;  // and of the polls
  std::optional<PointerState> duringNextWait;
};

// A fresh start for one test: the screen, the program-wide values and the mouse driver as
// at program start, a new TestDisplay in use, and (by default) graphics mode entered with
// the form's colours (foreground 1 on background 7).
TestDisplay& ResetForTest(bool graphics = true);
TestDisplay& Input();  // the display ResetForTest put in use

void QueueKeys(const std::string& keys);  // one key per byte
void QueueKey(int key);

// The characters of the current screen's cells, row and column from 1 (raw bytes).
std::string CellText(int row, int column, int length);
int CellCharacter(int row, int column);
int PixelAt(int x, int y);  // colour number 0-15 of the surface

}  // namespace plx::test
