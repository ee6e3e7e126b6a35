// A display shows the screen model to a person (terminal, window) or to a script
// (headless), and supplies the input, the clock and the date. One small interface;
// the console services and the mouse driver are the only callers.
#pragma once

#include <memory>
#include <string>

#include "platform/console/for_modules.h"

namespace plx {

// The pointing device as the driver reports it: buttons (bit 0 left, 1 right, 2 middle)
// and the position in the 640x350 pixel space.
struct PointerState {
  int buttons = 0;
  int x = 320;
  int y = 175;
};

class Display {
 public:
  virtual ~Display() = default;

  // Blocks until a key arrives; returns its code-page-437 character, 0 for an extended key.
  virtual int ReadKey() = 0;

  // Whether a pointing device is there (answers driver function 0).
  virtual bool PointerPresent() = 0;

  // The pointer for one poll of the driver: the oldest press or release no poll has
  // reported yet (each reaches a poll of its own, so a quick click is never lost), else
  // the pointer as it is. Keys typed before what it reports are dropped, never kept for a
  // later ReadKey: nothing reads the keyboard while the mouse loop polls (a headless
  // script's key there is the script's mistake). With nothing new, a display for people
  // sleeps until input, a resize or a signal comes; while a button is held it waits a
  // few milliseconds at most, so that a held button repeats at its pace.
  virtual PointerState PollPointer() = 0;

  // The driver's visibility counter changed (shown while it is 0). Shown again, after an
  // editor or a toggle: presses and releases that came while it was hidden are not
  // replayed, the next poll reports the buttons and the position as they are.
  virtual void PointerVisibility(bool shown) { (void)shown; }

  // Seconds since midnight, 0 <= t < 86400.
  virtual double SecondsSinceMidnight() = 0;

  // Called between clock readings of a timed wait: sleep briefly, keep the screen shown.
  virtual void WaitBriefly() = 0;

  // Today as "mm-dd-yyyy" (the console services take --date instead when it is given).
  virtual std::string CurrentDate() = 0;

  // Shows the screen model now (a display may also do it on its own before blocking).
  virtual void Present() = 0;

  // The program ends with this status: put the terminal back, write the files of a
  // headless run, close the window. Called once, on every way out.
  virtual void Close(int status) = 0;
};

// The display in use; the console services and the driver reach it through here.
Display& CurrentDisplay();
void UseDisplay(std::unique_ptr<Display> display);
bool HaveDisplay();

// The file the program edits, as a window's title names it. The main program says where
// it lies; it is asked for when a window opens. Empty while nobody has said.
void NameEditedFile(std::string (*editedFile)());
PLX_FOR_MODULES std::string EditedFile();

}  // namespace plx
