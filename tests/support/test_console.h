// Unit-test support: a display whose keys, pointer and clock the test controls, and
// readers for the screen model.
#pragma once

#include <deque>
#include <string>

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
