// The view on the terminal and the text screen: the modes switched with the view, one
// frame a change, the size notice and the status line.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/terminal/terminal_display.h"
#include "platform/terminal/terminal_signals.h"

namespace plx::terminal {

namespace {
// Private modes: mouse presses, releases and drags with SGR reports; SGR reports in
// pixels; bracketed paste (a paste comes between ESC [ 200 ~ and ESC [ 201 ~).
const char* const kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
const char* const kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
const char* const kPixelsOn = "\x1b[?1016h";
const char* const kPixelsOff = "\x1b[?1016l";
const char* const kPasteOn = "\x1b[?2004h";
const char* const kPasteOff = "\x1b[?2004l";
}  // namespace

// The modes the view switches on, each with its undo: the alternate screen, the cursor
// hidden, the frame's colours (set by the frames themselves), mouse reports, pixel reports
// and bracketed paste.
std::vector<ModeSwitch> TerminalDisplay::ViewModes() const {
  std::vector<ModeSwitch> modes = {
      {enterAlternate_, LeavingView()}, {cursorHidden_, cursorNormal_}, {"", sgr0_}};
  if (mouse_.xtermReports) modes.push_back({kMouseOn, kMouseOff});
  if (mouse_.pixelReports) modes.push_back({kPixelsOn, kPixelsOff});
  modes.push_back({kPasteOn, kPasteOff});
  return modes;
}

std::string TerminalDisplay::Switched(bool on) const {
  const std::vector<ModeSwitch> modes = ViewModes();
  std::string bytes;
  if (on) {
    for (const ModeSwitch& mode : modes) bytes += mode.on;
  } else {
    for (auto mode = modes.rbegin(); mode != modes.rend(); ++mode) bytes += mode->off;
  }
  return bytes;
}

// What puts the terminal back as it was: the view's modes off, then the text screen's
// colours, cursor and keypad.
std::string TerminalDisplay::RestoreBytes(bool viewShown) const {
  return (viewShown ? Switched(false) : std::string()) + sgr0_ + cursorNormal_ + keypadLocal_;
}

void TerminalDisplay::SyncText() {
  const ScreenModel& screen = Screen();
  const bool graphics = screen.graphicsMode;
  const int row = graphics ? screen.savedTextRow : screen.cursorRow;
  const int column = graphics ? screen.savedTextColumn : screen.cursorColumn;
  WriteOut(text_.Update(screen.textCells, row, column));
}

void TerminalDisplay::EnterView() {
  SyncText();
  SetEmergencyRestore(RestoreBytes(true));
  WriteOut(Switched(true));
  viewShown_ = true;
  frame_.Invalidate();
  DrawView();
}

void TerminalDisplay::LeaveView() {
  SetEmergencyRestore(RestoreBytes(false));
  WriteOut(Switched(false));
  viewShown_ = false;
  if (leaveAlternate_.empty()) {
    text_.Restart();
  }
  // Presses and releases in the view have no meaning on the text screen.
  PointerState released = Input().Latest();
  released.buttons = 0;
  Input().ResetPointer(released);
}

void TerminalDisplay::DrawView() {
  const ScreenModel& screen = Screen();
  if (redraw_) {
    frame_.Invalidate();
    redraw_ = false;
  }
  frame_.ClearWanted();
  if (TooSmall()) {
    DrawNotice();
  } else {
    DrawForm(screen);
    DrawStatus(screen);
  }
  std::string bytes = frame_.Frame();
  if (cursorHidden_.empty() && !TooSmall()) {
    // Parked on the form's first cell, which nothing writes to.
    bytes += frame_.CursorTo(placement_.top, placement_.left);
  }
  WriteOut(bytes);
  shownVersion_ = screen.version;
}

void TerminalDisplay::DrawForm(const ScreenModel& screen) {
  const ShownGrid& view = view_.Update(screen, edges_);
  for (int row = 0; row < placement_.formRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      const ShownCell& cell = view[row][column];
      FrameCell& shown = frame_.At(placement_.top + row, placement_.left + column);
      shown.glyph = cell.glyph;
      // A blank shows only its background: give it the current text colour, most likely
      // that of its neighbours, so that the terminal is not told to change colours.
      const bool blank = cell.glyph == U' ' && !cell.underline;
      shown.style =
          Style{blank ? screen.foreground : cell.foreground, cell.background, cell.underline};
    }
  }
}

void TerminalDisplay::WriteLine(int row, int column, const std::string& text) {
  const int width = std::min(static_cast<int>(text.size()), frame_.Columns() - column);
  for (int i = 0; i < width && row < frame_.Rows(); ++i) {
    frame_.At(row, column + i).glyph =
        static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
  }
}

void TerminalDisplay::DrawNotice() {
  const std::vector<std::string> lines = SizeNotice(frame_.Rows(), frame_.Columns());
  const int first = std::max(0, (frame_.Rows() - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int width = static_cast<int>(lines[i].size());
    WriteLine(first + static_cast<int>(i), std::max(0, (frame_.Columns() - width) / 2), lines[i]);
  }
}

// The status line where a row is free below the form; the hint to restart with /M there,
// or, without a free row, over the form's last row until the pointer moves.
void TerminalDisplay::DrawStatus(const ScreenModel& screen) {
  if (hint_.Shown()) {
    const int row =
        placement_.statusRow >= 0 ? placement_.statusRow : placement_.top + placement_.formRows - 1;
    for (int column = 0; column < kScreenColumns; ++column) {
      frame_.At(row, placement_.left + column) = FrameCell{};
    }
    WriteLine(row, placement_.left, kNoMouseHint);
    return;
  }
  if (placement_.statusRow < 0 || screen.shownSet <= 0) {
    return;
  }
  const bool mouse = mouseDecided_ && mouse_.present;
  WriteLine(placement_.statusRow, placement_.left,
            StatusLine(screen.shownSet, screen.setTotal, mouse, kScreenColumns));
}

}  // namespace plx::terminal
