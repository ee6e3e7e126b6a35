// The terminal display: the editor in the terminal it was started from, locally or over
// SSH. The text screen is the terminal's own screen; graphics mode is a full-screen view
// of the 80x25 cells on the alternate screen. ncursesw gives the terminal's description,
// its modes and gpm's events. The keys are read and decoded here (terminal_input.h), as
// ncurses reads one byte a read() where a burst comes in one here; and the frames are
// composed here (terminal_frame.h), because ncurses puts the colours back to the
// terminal's own after every update, which costs more than the change itself when one
// character is typed. Its files, by subject:
// terminal_display.cpp (start-up, presenting, the end, the module's entry),
// terminal_view.cpp (the view and the text screen on the terminal, the modes switched
// with the view), terminal_reading.cpp (input, reports and signals into the input queue),
// terminal_mouse.h (where the pointer comes from, gpm).
#pragma once

#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "platform/console/display.h"
#include "platform/console/options.h"
#include "platform/console/screen_model.h"
#include "platform/console/status_line.h"
#include "platform/console/system_clock.h"
#include "platform/terminal/cell_view.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_colours.h"
#include "platform/terminal/terminal_frame.h"
#include "platform/terminal/terminal_input.h"
#include "platform/terminal/terminal_mouse.h"
#include "platform/terminal/text_screen_stream.h"
#include "platform/terminal/view_placement.h"

namespace plx::terminal {

inline constexpr int kInput = STDIN_FILENO;
inline constexpr int kOutput = STDOUT_FILENO;

// Writes all of it, unless the terminal is gone.
void WriteOut(const std::string& bytes);

// A mode of the terminal while the view is shown, and its undo.
struct ModeSwitch {
  std::string on;
  std::string off;
};

// The modes the editor reads the terminal in, from the terminal's own: keys one at a time
// as they come, without echo, CR as it is, the signal keys still signals, and line feeds
// written as they are (as ncurses' cbreak, noecho and program mode make them).
termios ProgramModes(termios modes);

class TerminalDisplay : public Display {
 public:
  explicit TerminalDisplay(const PlatformOptions& options);
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  bool PointerPresent() override;
  void Gather(Awaiting awaiting, int timeoutMs) override;
  bool PointerUncertain() override { return mouseDecided_ && mouse_.uncertain; }
  double SecondsSinceMidnight() override { return SystemSecondsSinceMidnight(); }
  std::string CurrentDate() override { return SystemDate(); }
  void Present() override;
  void Close(int status) override;

 private:
  // Start-up, in this order.
  void OpenTerminal();
  void UseProgramModes();
  bool OpenCursesForGpm();
  void DescribeTerminal();
  void PrepareFrames();
  void PrepareTextScreen();

  // Output (terminal_view.cpp).
  void EnterView();
  void LeaveView();
  void DrawView();
  void SyncText();
  // The modes the view switches on, in that order; they go off in the reverse order.
  std::vector<ModeSwitch> ViewModes() const;
  std::string Switched(bool on) const;
  std::string RestoreBytes(bool viewShown) const;
  // Back to the terminal's own screen; a terminal without an alternate screen is cleared,
  // so that the form does not stay behind.
  std::string LeavingView() const { return leaveAlternate_.empty() ? clear_ : leaveAlternate_; }
  bool TooSmall() const { return !placement_.fits; }
  void DrawForm(const ScreenModel& screen);
  void DrawNotice();
  void DrawStatus(const ScreenModel& screen);
  void DrawNoticeRow(const ScreenModel& screen);
  std::string Status(const ScreenModel& screen) const;
  std::string TitleBytes(const ScreenModel& screen);
  // The cursor where the person works (CursorToWork), shown, unless --hide-cursor.
  bool CursorFollows() const { return !options_.hideCursor && viewShown_ && !TooSmall(); }
  FormCell WorkCell() const;
  std::string CursorToWork();
  void WriteLine(int row, int column, const std::string& cp437);

  // Input (terminal_reading.cpp).
  void Pump(int timeoutMs);
  void ReadInput(std::vector<TerminalEvent>& events);
  bool GpmMouse() const;
  void TakeGpmEvents(std::vector<TerminalEvent>& events);
  void TakeEvents(const std::vector<TerminalEvent>& events);
  void TakeMouseReport(MouseReport report);
  void HandleSignals();
  void Resize();
  void Suspend();

  termios ownModes_{};
  termios programModes_{};
  SCREEN* screen_ = nullptr;  // only with gpm's mouse
  WINDOW* input_ = nullptr;   // a pad for gpm's events: reading from it never draws anything
  bool closed_ = false;

  ColourMode colours_ = ColourMode::kAnsi16;
  std::string sgr0_, cursorNormal_, cursorHidden_, keypadLocal_, enterAlternate_, leaveAlternate_,
      clear_;
  std::string steadyCursor_, cursorShapeReset_;  // the cursor's shape: a steady block, and back
  std::string titleStart_, titleEnd_;            // around a title's text
  const PlatformOptions options_;
  TerminalTraits traits_;
  EdgeStyle edges_ = EdgeStyle::kThinBlocks;
  FrameWriter frame_;
  Placement placement_;
  TextScreenStream text_;
  bool viewShown_ = false;  // the graphics view is on the terminal (alternate screen)
  bool redraw_ = false;     // the frame must be drawn again whatever the model says
  std::uint64_t shownVersion_ = 0;
  std::string shownStatus_;  // the status line as last drawn
  std::string shownTitle_;   // the terminal's title as last set; empty: its own
  bool cursorShown_ = false;
  Awaiting awaiting_ = Awaiting::kKey;  // what the last wait for a person was for
  bool pressed_ = false;                // a press has come: pressCell_ is where
  FormCell pressCell_;
  ScreenView view_;  // the cells as shown, redone row by row as the screen changes

  bool mouseDecided_ = false;  // the driver has asked: mouse_ says where the pointer comes from
  MouseSource mouse_;
  PointerGeometry geometry_;
  KeyDecoder decoder_;
};

}  // namespace plx::terminal
